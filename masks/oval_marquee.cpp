/*
 * Draws and erases an XOR oval over the current document's view. A file-level flag and rectangle
 * remember the oval on screen, so each call first redraws it to erase it and then may draw a new
 * one. The oval is a polyline of points on the ellipse inscribed in the rectangle, mapped from
 * image to window coordinates.
 */
#include "masks/oval_marquee.h"

#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/fixmath.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/records.h"
#include "toolbox/windows.h"

namespace {

constexpr Fixed angle_step = 8235;  // 51 points round a turn of 411776
constexpr Fixed whole_turn = 411776;

bool shown = false;
Rect shown_rect;

Point window_point_of(image_record* document, Fixed x, Fixed y) {
  const Fixed at[2] = {x, y};
  Point window;
  image_to_window_point(document, at, &window);
  return window;
}

// The polygon of the oval inscribed in r, the far edges a window pixel in.
void draw_oval(image_record* document, const Rect& r) {
  const Fixed z = zoom_factor(document);
  const Fixed left = Fixed(int32_t(r.left) << 16), top = Fixed(int32_t(r.top) << 16);
  // With left 10, right 20 and a zoom factor of 1.0: rx = (20 - 1 - 10) / 2 = 4.5 and cx = 10 +
  // 4.5 = 14.5.
  const Fixed rx = ((Fixed(int32_t(r.right) << 16) - z) - left) / 2;
  const Fixed ry = ((Fixed(int32_t(r.bottom) << 16) - z) - top) / 2;
  const Fixed cx = left + rx, cy = top + ry;
  for (Fixed a = 0; a < whole_turn; a += angle_step) {
    // FracCos and FracSin return 2.30 fractions; shifting right by 14 turns them into 16.16 Fixed
    // values for FixMul.
    const Fixed cos_a = FracCos(a) >> 14, sin_a = FracSin(a) >> 14;
    const Point p = window_point_of(document, cx + FixMul(rx, cos_a), cy + FixMul(ry, sin_a));
    if (a == 0)
      MoveTo(p.h, p.v);
    else
      LineTo(p.h, p.v);
  }
}

}  // namespace

void xor_oval_marquee(const Rect* r, uint8_t erase_only) {
  image_record* document = current_document;
  if (document == nullptr || document->window == nullptr) return;
  GrafPtr port = static_cast<GrafPtr>(document->window);
  SetPort(port);
  ClipRect(&document->view_rect);
  PenNormal();
  PenMode(patXor);
  if (shown) draw_oval(document, shown_rect);
  shown = false;
  if (!erase_only) {
    shown_rect = *r;
    draw_oval(document, shown_rect);
    shown = true;
  }
  PenNormal();
  ClipRect(&port->portRect);
}

bool oval_marquee_shown() { return shown; }
