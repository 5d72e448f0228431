#include "masks/shape_points.h"

#include <algorithm>

#include "imagestore/layers/layer_items.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

void deselect_points(shape_item* s) {
  if (s->points != nullptr) {
    shape_point* p = shape_points(s);
    for (int16_t i = 0; i <= int16_t(s->point_count); ++i) p[i].flags &= ~(point_selected | point_second_mark);
  }
  for_each_sub_shape(s, deselect_points);
}

}  // namespace

void deselect_all_shape_points(cruiser* item) {
  if (is_group(item)) {
    for (ring_node* node = item->children.next; node != &item->children; node = node->next)
      deselect_all_shape_points(cruiser_of(node));
  } else if (item->kind == cruiser_shape) {
    deselect_points(shape_of(item));
    invalidate_layer_item(item);
  }
}

void invalidate_layer_item(cruiser* item) {
  image_record* d = current_document;
  if (d == nullptr || d->window == nullptr || item->kind != cruiser_shape) return;
  shape_item* s = shape_of(item);
  Fixed b[4];
  shape_control_bounds(s, b);
  unite_fixed_bounds(b, s->fixed_bounds);
  if (fixed_bounds_empty(b)) return;
  const Fixed corners[4][2] = {{b[0], b[1]}, {b[0], b[3]}, {b[2], b[3]}, {b[2], b[1]}};
  Fixed w[4];
  empty_fixed_bounds(w);
  for (const auto& corner : corners) {
    Fixed mapped[2];
    image_to_window_fixed(d, corner, mapped);
    add_to_fixed_bounds(w, mapped[0], mapped[1]);
  }
  Rect r = {int16_t(w[1] >> 16), int16_t(w[0] >> 16), int16_t((int64_t(w[3]) + 65535) >> 16),
            int16_t((int64_t(w[2]) + 65535) >> 16)};
  InsetRect(&r, -4, -4);
  SetPort(static_cast<GrafPtr>(d->window));
  InvalRect(&r);
}
