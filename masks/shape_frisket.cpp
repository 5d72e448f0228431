/*
 * Converts a shape into a new frisket. For the fill, the shape's point records are copied byte for
 * byte into frisket control records and the outline is flattened. Each sub-shape is converted the
 * same way and appended as a hole, and then the tree is oriented and bounded. The stroke case goes
 * to stroke_outline_frisket.
 */
#include "masks/shape_frisket.h"

#include <algorithm>
#include <cstring>

#include "masks/frisket_curves.h"
#include "masks/shape_geometry/stroke_outline.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

frisket_shape* fill_outline_frisket(shape_item* s) {
  frisket_shape* f = new_frisket_shape();
  if (f == nullptr) return nullptr;
  std::memcpy(f->name, s->header.name, size_t(std::min<uint8_t>(s->header.name[0], 31)) + 1);
  f->origin_tag = -1;
  f->flags = frisket_curve_outline | frisket_active | frisket_stale_polygon | frisket_selected;
  if (!(s->header.flags & shape_even_odd)) f->flags |= frisket_nonzero_winding;
  const int16_t n = int16_t(s->point_count);
  f->control_count = n;
  // One record more than the point count, because the last record holds a copy of the first to
  // close the outline.
  f->controls = n > 0 && s->points != nullptr ? NewHandle(Size(n + 1) * frisket_cpt_bytes) : nullptr;
  if (f->controls == nullptr) {
    debug_message("ShapeRen: Can't resize frisket cpts in shape_to_frisket");
    f->control_count = 0;
    free_frisket_shape(f);
    return nullptr;
  }
  const bool controls_taken = take_frisket_controls(f);
  const bool locked = lock_shape_points(s);
  const shape_point* p = shape_points(s);
  auto* c = frisket_controls(f);
  for (int16_t i = 0; i <= n; ++i) std::memcpy(&c[i], &p[i], frisket_cpt_bytes);
  c[n] = c[0];
  unlock_shape_points(s, locked);
  give_back_frisket_controls(f, controls_taken);
  flatten_frisket_shape(f);
  bool any_hole = false;
  for (ring_node* node = s->sub_shapes.next; node != &s->sub_shapes; node = node->next) {
    if (frisket_shape* hole = fill_outline_frisket(shape_of_node(node))) {
      ring_insert_after(f->children.prev, &hole->links);
      any_hole = true;
    }
  }
  if (any_hole) orient_frisket_tree(f, 0);
  frisket_shape_bounds(f);
  return f;
}

}  // namespace

frisket_shape* shape_to_frisket(shape_item* s, int32_t part) {
  // Only the low byte is compared: a part of 0x100 still gives the fill, and any nonzero low byte
  // gives the stroke.
  return (part & 0xFF) == frisket_of_fill ? fill_outline_frisket(s) : stroke_outline_frisket(s);
}
