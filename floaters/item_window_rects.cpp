// Window rectangles of layer items.
#include "floaters/item_window_rects.h"

#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "shell/rects.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// The outset for handles: reference floaters and non-image items get 4 pixels, plain image items
// 2.
constexpr int16_t handle_margin = 4;
constexpr int16_t plain_margin = 2;

int16_t margin_of(const cruiser* item) {
  // Every non-image kind takes the handle margin. An image item takes it only when its
  // reference_kind is non-zero.
  if (item->kind != cruiser_image) return handle_margin;
  return reinterpret_cast<const image_record*>(item)->reference_kind != 0 ? handle_margin : plain_margin;
}

// Each corner is mapped to the window in 16.16, and the box around all four is taken, so a turned
// view still gets a covering rectangle. Without a current document the corners are used as they
// are.
void bounds_to_window(const Rect& bounds, int16_t margin, Rect* rect) {
  image_record* view = current_document;
  long_rect area;
  empty_long_rect(&area);
  const Point corners[4] = {{bounds.top, bounds.left}, {bounds.top, bounds.right},
                            {bounds.bottom, bounds.left}, {bounds.bottom, bounds.right}};
  for (const Point& corner : corners) {
    Fixed window[2] = {Fixed(int32_t(corner.h) << 16), Fixed(int32_t(corner.v) << 16)};
    if (view != nullptr) image_point_to_window_fixed(view, &corner, window);
    long_rect_add_point({window[0], window[1]}, &area);
  }
  // Left and top are floored. Right and bottom are rounded up by adding 65535 before the shift, so
  // a right edge at 10.25 becomes 11.
  rect->left = int16_t(area.min.first >> 16);
  rect->top = int16_t(area.min.second >> 16);
  rect->right = int16_t((area.max.first + 65535) >> 16);
  rect->bottom = int16_t((area.max.second + 65535) >> 16);
  // A negative inset grows the rectangle by the margin on every side.
  inset_rect_by(rect, int16_t(-margin), int16_t(-margin));
}

void invalidate_bounds(image_record* document, const Rect& bounds, int16_t margin) {
  // The scene hook is called first, so it runs even when the document has no window.
  view_hooks.refresh_scene_rect(document, &bounds);
  if (document->window == nullptr) return;
  Rect rect;
  bounds_to_window(bounds, margin, &rect);
  SetPort(static_cast<GrafPtr>(document->window));
  InvalRect(&rect);
}

}  // namespace

void doc_rect_to_window(image_record*, cruiser* item, Rect* rect) {
  bounds_to_window(item->bounds, margin_of(item), rect);
}

void moved_item_rect_to_window(image_record*, cruiser* item, Rect* rect, int16_t dh, int16_t dv) {
  Rect bounds = item->bounds;
  offset_rect_by(&bounds, dh, dv);
  bounds_to_window(bounds, margin_of(item), rect);
}

void invalidate_doc_rect(image_record* document, cruiser* item) {
  if (item != nullptr) invalidate_bounds(document, item->bounds, margin_of(item));
}

void invalidate_moved_floater(image_record* document, cruiser* item, int16_t dh, int16_t dv) {
  if (item == nullptr) return;
  Rect bounds = item->bounds;
  offset_rect_by(&bounds, dh, dv);
  invalidate_bounds(document, bounds, margin_of(item));
}
