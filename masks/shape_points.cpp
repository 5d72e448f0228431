/*
 * Keeps anchor-point selection marks on shape items and repaints the window areas those marks
 * affect. Each operation walks the circular child ring of a header or group and, recursively, each
 * shape's sub-shapes. A shape's point array holds point_count points plus a closing copy of point
 * 0 at index point_count, which the marking and reversing code rewrites so the copy matches point
 * 0. collect_selected_points writes into the global point_selection, whose count the caller zeroes
 * first. The invalidation routines map a shape's 16.16 image extent through the current document's
 * view into window pixels and invalidate it in that window's port.
 */
#include "masks/shape_points.h"

#include <algorithm>
#include <utility>

#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "shell/messages.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

point_selection_scratch point_selection = {};

namespace {

// Clearing uses both marks together; selecting sets point_selected but removes point_second_mark.
constexpr uint32_t point_marks = point_selected | point_second_mark;

// Calls visit for every shape item under owner, entering groups.
template <typename Visit>
void for_each_shape_under(cruiser* owner, Visit visit) {
  // The ring head is a sentinel inside owner, so the walk stops on returning to &owner->children;
  // an empty ring visits nothing.
  for (ring_node* node = owner->children.next; node != &owner->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (is_group(item)) for_each_shape_under(item, visit);
    else if (item->kind == cruiser_shape) visit(shape_of(item));
  }
}

void collect_from(shape_item* s) {
  if (s->points != nullptr) {
    const shape_point* p = shape_points(s);
    for (int16_t i = 0; i < int16_t(s->point_count); ++i) {
      if (!(p[i].flags & point_selected)) continue;
      // Only the first four hits are stored, but count keeps rising: six selected points leave
      // count 6 with first[0..3] filled.
      if (point_selection.count >= 0 && point_selection.count < 4) point_selection.first[point_selection.count] = {s, i};
      ++point_selection.count;
    }
  }
  // Sub-shapes are visited after the shape's own points, which fixes the order of first[].
  for_each_sub_shape(s, collect_from);
}

// Sets (or clears) the marks of the first n points and copies point 0 over point n.
void mark_points(shape_item* s, bool select) {
  if (s->points != nullptr && s->point_count > 0) {
    shape_point* p = shape_points(s);
    for (int16_t i = 0; i < int16_t(s->point_count); ++i)
      p[i].flags = select ? (p[i].flags | point_selected) & ~point_second_mark : p[i].flags & ~point_marks;
    // The loop stops before index point_count, so the closing copy is refreshed from point 0 here,
    // marks included.
    p[s->point_count] = p[0];
  }
  for_each_sub_shape(s, [select](shape_item* sub) { mark_points(sub, select); });
}

void mark_item_points(cruiser* item, bool select) {
  if (is_group(item)) {
    for (ring_node* node = item->children.next; node != &item->children; node = node->next)
      mark_item_points(cruiser_of(node), select);
  } else if (item->kind == cruiser_shape) {
    mark_points(shape_of(item), select);
    // Only shapes are invalidated here; a group gets its area repainted through each shape inside
    // it.
    invalidate_layer_item(item);
  }
}

void clear_all_marks(shape_item* s) {
  if (s->points != nullptr) {
    shape_point* p = shape_points(s);
    // Unlike mark_points, this loop runs through index point_count and clears the closing copy
    // directly.
    for (int16_t i = 0; i <= int16_t(s->point_count); ++i) p[i].flags &= ~point_marks;
  }
  for_each_sub_shape(s, clear_all_marks);
}

// The shape's 16.16 extent with its control points.
void extent_with_controls(shape_item* s, Fixed b[4]) {
  // The four values are left, top, right, bottom, as the corner tables below read them.
  shape_control_bounds(s, b);
  unite_fixed_bounds(b, s->fixed_bounds);
}

void set_port_to_document(image_record* d) { SetPort(static_cast<GrafPtr>(d->window)); }

}  // namespace

void collect_selected_points(cruiser* owner) {
  if (current_document == nullptr || owner == nullptr) {
    debug_message("ShapeSel: Big Problem!");
    return;
  }
  for_each_shape_under(owner, collect_from);
}

void select_all_shape_points(cruiser* item) { mark_item_points(item, true); }
void deselect_all_shape_points(cruiser* item) { mark_item_points(item, false); }

void deselect_all_points_in_ring(cruiser* owner) { for_each_shape_under(owner, clear_all_marks); }

bool shape_has_marked_point(const shape_item* s) {
  if (s->points != nullptr) {
    const shape_point* p = shape_points(s);
    for (int16_t i = 0; i <= int16_t(s->point_count); ++i)
      if (p[i].flags & point_marks) return true;
  }
  for (const ring_node* node = s->sub_shapes.next; node != &s->sub_shapes; node = node->next)
    if (shape_has_marked_point(reinterpret_cast<const shape_item*>(node))) return true;
  return false;
}

void invalidate_layer_item(cruiser* item) {
  image_record* d = current_document;
  if (d == nullptr || d->window == nullptr || item->kind != cruiser_shape) return;
  shape_item* s = shape_of(item);
  Fixed b[4];
  extent_with_controls(s, b);
  if (fixed_bounds_empty(b)) return;
  // Mapping all four corners and taking their bounds covers the extent whatever the view does to
  // corner order.
  const Fixed corners[4][2] = {{b[0], b[1]}, {b[0], b[3]}, {b[2], b[3]}, {b[2], b[1]}};
  Fixed w[4];
  empty_fixed_bounds(w);
  for (const auto& corner : corners) {
    Fixed mapped[2];
    image_to_window_fixed(d, corner, mapped);
    add_to_fixed_bounds(w, mapped[0], mapped[1]);
  }
  // Left and top are floored by the shift; right and bottom are rounded up in 64 bits so adding
  // 65535 cannot overflow. A right edge of 10.25 (671744) gives 11; a left edge of -1.5 gives -2.
  Rect r = {int16_t(w[1] >> 16), int16_t(w[0] >> 16), int16_t((int64_t(w[3]) + 65535) >> 16),
            int16_t((int64_t(w[2]) + 65535) >> 16)};
  InsetRect(&r, -4, -4);
  // InvalRect acts on the current port, so the document window must be made current first.
  set_port_to_document(d);
  InvalRect(&r);
}

bool shape_handles_rect(shape_item* s, Rect* out) {
  // True means "no rectangle"; *out is written only on the false path.
  if (s->point_count == 0 || s->points == nullptr) return true;
  shape_bounds(s);
  Fixed b[4];
  extent_with_controls(s, b);
  if (fixed_bounds_empty(b) || current_document == nullptr) return true;
  const Fixed corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
  // An inverted rectangle, so the first mapped corner replaces every side.
  Rect r = {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
  for (const auto& corner : corners) {
    Point w;
    image_to_window_point(current_document, corner, &w);
    r = {std::min(r.top, w.v), std::min(r.left, w.h), std::max(r.bottom, w.v), std::max(r.right, w.h)};
  }
  InsetRect(&r, -4, -4);
  *out = r;
  return false;
}

void invalidate_shape_handles(cruiser* owner) {
  image_record* d = current_document;
  if (d == nullptr || d->window == nullptr) return;
  // The port is set once for all InvalRect calls of this level; recursive calls set it again.
  set_port_to_document(d);
  for (ring_node* node = owner->children.next; node != &owner->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (is_group(item)) {
      // A selected group is repainted by its whole document bounds instead of shape by shape.
      if (item->selected) layer_neighbours.invalidate_doc_rect(d, item->bounds);
      else invalidate_shape_handles(item);
    } else if (item->kind == cruiser_shape) {
      Rect r;
      if (!shape_handles_rect(shape_of(item), &r)) InvalRect(&r);
    }
  }
}

bool near_handle(frisket_point p, frisket_point h) {
  // Three window pixels scaled by the zoom factor; without a document 3 * 65536 means three whole
  // units. A zoom factor of 32768 gives r = 98304.
  const int64_t r = current_document != nullptr ? 3 * int64_t(zoom_factor(current_document)) : 3 * 65536;
  // 64-bit sums keep handles near the Fixed limits from wrapping; the test is strict on every
  // side.
  return int64_t(h.x) - r < p.x && p.x < int64_t(h.x) + r && int64_t(h.y) - r < p.y && p.y < int64_t(h.y) + r;
}

void reverse_open_path(shape_item* s) {
  const int16_t n = int16_t(s->point_count);
  if (n < 2 || s->points == nullptr) return;
  shape_point* p = shape_points(s);
  // Only the n real points are reversed; the closing copy is rebuilt at the end.
  std::reverse(p, p + n);
  // After the swap, the segment from i to i + 1 is the old segment from i + 1 to i run backwards:
  // its controls are the old ones of that segment, swapped.
  for (int16_t i = 0; i + 1 < n; ++i) {
    // p[i + 1] is read before it is written in the next iteration, so the forward order is
    // required.
    const frisket_point leaving = p[i + 1].arriving, arriving = p[i + 1].leaving;
    p[i].leaving = leaving;
    p[i].arriving = arriving;
  }
  p[0].flags = (p[0].flags & ~point_segment_mask) | point_segment;
  p[n - 1].flags &= ~point_segment_mask;
  // The last point's leaving control is the mirror of the control next to it through its anchor:
  // anchor x 10 and p[n - 2].arriving x 8 give 12.
  p[n - 1].leaving = {Fixed(2 * int64_t(p[n - 1].anchor.x) - p[n - 2].arriving.x),
                      Fixed(2 * int64_t(p[n - 1].anchor.y) - p[n - 2].arriving.y)};
  p[n] = p[0];
}
