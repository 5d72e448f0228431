// The guides' lines over the view and their markers in the rulers.
#include "imagestore/rulers/guides.h"
#include "imagestore/rulers/rulers.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/shapes.h"

namespace {

// QuickDraw's patXor pen mode.
constexpr int16_t xor_mode = 10;
// Lets xor_guide draw the marker in the ruler strip. The line is clipped again inside
// draw_guide_line, and that clip is put back before the marker is drawn.
const Rect whole_plane = {-32767, -32767, 32767, 32767};

// Expands 0x00RRGGBB to 16-bit channels. Multiplying by 257 repeats the byte, so 0xFF becomes
// 0xFFFF and 0x80 becomes 0x8080.
RGBColor rgb_of(uint32_t colour) {
  return {uint16_t(((colour >> 16) & 0xFF) * 257), uint16_t(((colour >> 8) & 0xFF) * 257), uint16_t((colour & 0xFF) * 257)};
}

// The guide's coordinate along its ruler in the window.
int16_t window_coordinate(const image_record* image, const guide_node* guide, bool vertical) {
  Fixed at[2] = {0, 0};
  take_guide_position(guide, at, vertical);
  Point shown;
  image_to_window_point(image, at, &shown);
  return vertical ? shown.h : shown.v;
}

// Draws with the foreground in the guide's colour, giving the old one back afterwards.
template <typename Draw>
void in_guide_colour(const guide_node* guide, Draw draw) {
  RGBColor saved;
  GetForeColor(&saved);
  const RGBColor colour = rgb_of(guide->colour);
  RGBForeColor(&colour);
  draw();
  RGBForeColor(&saved);
}

}  // namespace

bool guide_xor_shown = false;

// The line runs across the whole image. For a vertical guide at x 50 it goes from (50, 0) to (50,
// height), clipped to the view and kept out of the ruler band when the rulers are shown. The
// previous clip comes back afterwards.
void draw_guide_line(image_record* image, const guide_node* guide, bool vertical) {
  RgnHandle saved_clip = NewRgn();
  if (saved_clip != nullptr) GetClip(saved_clip);
  Rect clip = image->view_rect;
  if (image->ruler != nullptr && image->ruler->shown) {
    clip.top = int16_t(clip.top + ruler_band);
    clip.left = int16_t(clip.left + ruler_band);
  }
  ClipRect(&clip);
  // Both ends start at the image's corners (0,0) and (width,height). take_guide_position then
  // overwrites the guide's own axis.
  Fixed from[2] = {0, 0}, to[2] = {Fixed(int32_t(image->width) << 16), Fixed(int32_t(image->height) << 16)};
  take_guide_position(guide, from, vertical);
  take_guide_position(guide, to, vertical);
  Point a, b;
  image_to_window_point(image, from, &a);
  image_to_window_point(image, to, &b);
  in_guide_colour(guide, [&] {
    MoveTo(a.h, a.v);
    LineTo(b.h, b.v);
  });
  if (saved_clip != nullptr) {
    SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
}

// A filled 8-pixel-wide triangle whose tip is 3 pixels in from the strip's bottom edge (vertical)
// or right edge (horizontal). Nothing is drawn when the polygon cannot be opened.
void draw_guide_marker(image_record* image, const guide_node* guide, bool vertical, const Rect& strip) {
  const int16_t at = window_coordinate(image, guide, vertical);
  PolyHandle triangle = OpenPoly();
  if (triangle == nullptr) return;
  if (vertical) {
    MoveTo(int16_t(at - 4), int16_t(strip.bottom - 8));
    LineTo(int16_t(at + 4), int16_t(strip.bottom - 8));
    LineTo(at, int16_t(strip.bottom - 3));
    LineTo(int16_t(at - 4), int16_t(strip.bottom - 8));
  } else {
    MoveTo(int16_t(strip.right - 8), int16_t(at - 4));
    LineTo(int16_t(strip.right - 3), at);
    LineTo(int16_t(strip.right - 8), int16_t(at + 4));
    LineTo(int16_t(strip.right - 8), int16_t(at - 4));
  }
  ClosePoly();
  in_guide_colour(guide, [&] { PaintPoly(triangle); });
  KillPoly(triangle);
}

// Drawing twice at one position erases, so the flag records whether the guide's image is currently
// on screen. The clip is left at the port rectangle, not at whatever clip was set before.
void xor_guide(image_record* image, const guide_node* guide, bool vertical, const Rect& strip) {
  GrafPtr port;
  GetPort(&port);
  ClipRect(&whole_plane);
  PenMode(xor_mode);
  draw_guide_line(image, guide, vertical);
  draw_guide_marker(image, guide, vertical, strip);
  PenNormal();
  guide_xor_shown = !guide_xor_shown;
  ClipRect(&port->portRect);
}

// Draws the lines only, not the ruler markers, clipped to the view. The caller's port is restored.
void draw_guides(image_record* image) {
  WindowPtr window = static_cast<WindowPtr>(image->window);
  if (window == nullptr || image->guides == nullptr || !image->guides->shown) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  ClipRect(&image->view_rect);
  for (int ring : {vertical_guides, horizontal_guides}) {
    ring_node* head = &image->guides->rings[ring];
    for (ring_node* node = head->next; node != head; node = node->next)
      draw_guide_line(image, guide_of(node), ring == vertical_guides);
  }
  ClipRect(&window->portRect);
  SetPort(saved);
}
