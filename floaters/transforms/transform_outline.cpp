/*
 * Draws and hit-tests a transform's outline in the document's window, mapping document points
 * through the view transform to 16.16 or whole window points. Handles are inverted boxes and the
 * polygon is drawn with an XOR pen, so a second identical call erases the first. The caller's port
 * is saved and restored around the drawing.
 */
#include "floaters/transforms/transform_outline.h"

#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "shell/program_state.h"
#include "toolbox/quickdraw.h"

namespace {

void window_fixed_of(image_record* document, double_point point, Fixed window_point[2]) {
  const Fixed image_point[2] = {fixed_from_double(point.x), fixed_from_double(point.y)};
  image_to_window_fixed(document, image_point, window_point);
}

Point window_point_of(image_record* document, double_point point) {
  const Fixed image_point[2] = {fixed_from_double(point.x), fixed_from_double(point.y)};
  Point where;
  image_to_window_point(document, image_point, &where);
  return where;
}

}  // namespace

void invert_handle_box(const Fixed window_point[2]) {
  // Adding 0x8000 before the shift rounds to the nearest pixel, so 10.5 becomes 11.
  const int32_t x = (window_point[0] + 0x8000) >> 16, y = (window_point[1] + 0x8000) >> 16;
  const Rect box = {int16_t(y - 2), int16_t(x - 2), int16_t(y + 3), int16_t(x + 3)};
  InvertRect(&box);
}

void draw_transform_outline(image_record* document, const double_point corners[4], const double_point* midpoints) {
  if (document == nullptr || document->window == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(static_cast<GrafPtr>(document->window));
  // Clipping to the view rect keeps the outline off the rest of the window; afterwards the clip is
  // opened wide rather than restored.
  ClipRect(&document->view_rect);
  Fixed window_point[2];
  for (int i = 0; i < 4; ++i) {
    window_fixed_of(document, corners[i], window_point);
    invert_handle_box(window_point);
  }
  for (int i = 0; midpoints != nullptr && i < 4; ++i) {
    window_fixed_of(document, midpoints[i], window_point);
    invert_handle_box(window_point);
  }
  PenMode(patXor);
  const Point first = window_point_of(document, corners[0]);
  MoveTo(first.h, first.v);
  // The fifth point, corner 4 & 3 = 0, closes the quadrilateral.
  for (int i = 1; i <= 4; ++i) {
    const Point p = window_point_of(document, corners[i & 3]);
    LineTo(p.h, p.v);
  }
  PenNormal();
  ClipRect(&wide_open_rect);
  SetPort(saved);
}

bool transform_handle_hit(image_record* document, double_point point, Point window_point) {
  const Point at = window_point_of(document, point);
  // This is the same box as invert_handle_box, taken from a whole window point: two pixels before
  // it, three after, exclusive.
  return window_point.h >= at.h - 2 && window_point.h < at.h + 3 && window_point.v >= at.v - 2 &&
         window_point.v < at.v + 3;
}
