/*
 * Computes shape extents and edits shape outlines in place. Bounds are 16.16 boxes (x0, y0, x1,
 * y1) that count as empty when inverted. shape_bounds fills them through the shared visitor walk,
 * flattening each outline in document coordinates and uniting each sub-shape's box into its
 * parent's. It then widens the top shape's box for its stroke and miter tips and rounds it outward
 * into the integer Rect. The point editors change every anchor and both controls, and they rewrite
 * the closing copy at index point_count from index 0.
 */
#include "masks/shape_geometry/shape_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "masks/shape_geometry/shape_visitor.h"
#include "masks/shape_undo.h"
#include "shell/fixed_math.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

constexpr Fixed bounds_tolerance = 65536;
constexpr Fixed orientation_tolerance = 4 << 16;

// Rounds to the nearest 16.16 value; the clamp comes first, so far coordinates saturate instead of
// overflowing the 32-bit result.
Fixed to_fixed(double v) { return Fixed(std::lround(std::clamp(v * 65536.0, -2147483648.0, 2147483647.0))); }
double to_pixels(Fixed v) { return v / 65536.0; }
bool same(frisket_point a, frisket_point b) { return a.x == b.x && a.y == b.y; }

void add_flat(shape_visitor* v, const flat_point& p) { add_to_fixed_bounds(v->shape->fixed_bounds, p.x, p.y); }

// The miter tip of the join at point i, added to bounds when it lies within the miter limit.
void add_miter_tip(const shape_item* s, const shape_point* p, int16_t i, Fixed bounds[4]) {
  // A join's directions come from the controls next to it. A control lying on the anchor gives no
  // direction, so a corner uses the control beyond it, and a smooth point has a tip only when both
  // its controls lie on the anchor.
  const int16_t n = int16_t(s->point_count);
  const shape_point& prev = p[i == 0 ? n - 1 : i - 1];
  const frisket_point at = p[i].anchor;
  const frisket_point in_control = prev.arriving, out_control = p[i].leaving;
  frisket_point from, to;
  if (p[i].flags & point_corner) {
    from = same(in_control, at) ? prev.leaving : in_control;
    to = same(out_control, at) ? p[i].arriving : out_control;
  } else {
    if (!same(in_control, at) || !same(out_control, at)) return;
    from = prev.leaving;
    to = p[i].arriving;
  }
  const double in_x = to_pixels(at.x - from.x), in_y = to_pixels(at.y - from.y);
  const double out_x = to_pixels(to.x - at.x), out_y = to_pixels(to.y - at.y);
  const double cross = in_x * out_y - in_y * out_x;
  if (cross == 0) return;
  const double in_length = std::hypot(in_x, in_y);
  // sqrt(t*t + 1) is the tip's distance from the anchor over half the width. For a right-angle
  // turn with in = (1, 0) and out = (0, 1): cross is 1, t is -1 and the ratio is 1.414. The tip
  // then lands at (w/2, -w/2) from the anchor, outside the turn.
  const double t = (in_x * out_x + in_y * out_y - in_length * std::hypot(out_x, out_y)) / cross;
  if (to_fixed(std::sqrt(t * t + 1)) > s->miter_limit) return;
  const double k = to_pixels(s->stroke_width / 2) / in_length;
  const Fixed vx = to_fixed(k * (t * in_x - in_y)), vy = to_fixed(k * (t * in_y + in_x));
  const int64_t sign = t > 0 ? 1 : -1;
  add_to_fixed_bounds(bounds, fixed_add(at.x, sign * vx), fixed_add(at.y, sign * vy));
}

// Every join of the shape and its sub-shapes; an open path's ends have none.
void add_miter_tips(shape_item* s, Fixed bounds[4]) {
  if (s->points != nullptr) {
    const bool locked = lock_shape_points(s);
    const shape_point* p = shape_points(s);
    const bool open = shape_is_open(s);
    // An open path's first and last points are ends rather than joins, so for an open path the
    // loop runs from 1 to point_count - 2.
    for (int16_t i = open ? 1 : 0; i < int16_t(s->point_count) - (open ? 1 : 0); ++i) add_miter_tip(s, p, i, bounds);
    unlock_shape_points(s, locked);
  }
  for_each_sub_shape(s, [&](shape_item* sub) { add_miter_tips(sub, bounds); });
}

template <typename Fn>
void for_each_outline_point(shape_item* s, Fn fn) {
  if (s->points != nullptr) {
    const bool locked = lock_shape_points(s);
    shape_point* p = shape_points(s);
    for (int16_t i = 0; i <= int16_t(s->point_count); ++i) fn(p[i]);
    unlock_shape_points(s, locked);
  }
}

Rect rect_of_fixed(const Fixed b[4]) {
  // Rect order is top, left, bottom, right. The low corner is floored by the arithmetic shift and
  // the high corner is rounded up, so x from 2.5 to 7.25 gives left 2 and right 8.
  return {int16_t(b[1] >> 16), int16_t(b[0] >> 16), int16_t((int64_t(b[3]) + 65535) >> 16),
          int16_t((int64_t(b[2]) + 65535) >> 16)};
}

}  // namespace

void empty_fixed_bounds(Fixed b[4]) {
  // Inverted so that the first point added becomes both corners.
  b[0] = b[1] = std::numeric_limits<Fixed>::max();
  b[2] = b[3] = std::numeric_limits<Fixed>::min();
}

void add_to_fixed_bounds(Fixed b[4], Fixed x, Fixed y) {
  b[0] = std::min(b[0], x);
  b[1] = std::min(b[1], y);
  b[2] = std::max(b[2], x);
  b[3] = std::max(b[3], y);
}

void unite_fixed_bounds(Fixed b[4], const Fixed other[4]) {
  // An empty box's corners are the extreme sentinels; adding them would spread b over the whole
  // range.
  if (fixed_bounds_empty(other)) return;
  add_to_fixed_bounds(b, other[0], other[1]);
  add_to_fixed_bounds(b, other[2], other[3]);
}

void shape_bounds(shape_item* s) {
  shape_visitor v;
  init_shape_visitor(&v, visit_flatten | visit_document);
  v.tolerance = bounds_tolerance;
  v.before = [](shape_visitor*, shape_item* shape) { empty_fixed_bounds(shape->fixed_bounds); };
  v.first_flat_point = [](shape_visitor* v, const flat_point& p, shape_point*) -> int16_t {
    add_flat(v, p);
    return 0;
  };
  v.flat_point = v.first_flat_point;
  // Runs after each child's own walk has filled its box, so a parent's box takes in every level
  // below it.
  v.after_child = [](shape_visitor*, shape_item* child, shape_item* parent) {
    unite_fixed_bounds(parent->fixed_bounds, child->fixed_bounds);
  };
  walk_shape_tree(s, &v);
  Fixed* b = s->fixed_bounds;
  if (s->point_count == 1 && s->points != nullptr) {
    const shape_point& only = shape_points(s)[0];
    add_to_fixed_bounds(b, only.anchor.x, only.anchor.y);
    add_to_fixed_bounds(b, only.leaving.x, only.leaving.y);
  }
  // When nothing was added, the box becomes all zeros instead of staying inverted.
  if (fixed_bounds_empty(b)) {
    std::fill(b, b + 4, 0);
  } else if (s->header.flags & shape_stroked) {
    Fixed half = s->stroke_width / 2;
    // For a stroke width of 4 the half is 2, so an open path with square caps grows by 3 on each
    // side.
    if (shape_is_open(s) && cap_of(s) == cap_square) half += half / 2;
    Fixed grown[4] = {fixed_add(b[0], -int64_t(half)), fixed_add(b[1], -int64_t(half)), fixed_add(b[2], half),
                      fixed_add(b[3], half)};
    if (join_of(s) == join_miter) add_miter_tips(s, grown);
    std::copy(grown, grown + 4, b);
  }
  s->header.bounds = rect_of_fixed(b);
}

void shape_control_bounds(shape_item* s, Fixed b[4]) {
  empty_fixed_bounds(b);
  shape_visitor v;
  init_shape_visitor(&v, visit_points);
  v.context = b;
  // Each point adds its anchor, its leaving control and the arriving control handed in by the
  // walk.
  v.point = [](shape_visitor* v, shape_point* p, frisket_point* arriving) -> int16_t {
    auto* bounds = static_cast<Fixed*>(v->context);
    if (arriving) add_to_fixed_bounds(bounds, arriving->x, arriving->y);
    add_to_fixed_bounds(bounds, p->anchor.x, p->anchor.y);
    add_to_fixed_bounds(bounds, p->leaving.x, p->leaving.y);
    return 0;
  };
  walk_shape_tree(s, &v);
}

void segment_control_bounds(const shape_point& p, const shape_point& next, Fixed b[4]) {
  empty_fixed_bounds(b);
  add_to_fixed_bounds(b, p.anchor.x, p.anchor.y);
  add_to_fixed_bounds(b, p.leaving.x, p.leaving.y);
  add_to_fixed_bounds(b, p.arriving.x, p.arriving.y);
  add_to_fixed_bounds(b, next.anchor.x, next.anchor.y);
}

void move_shape(shape_item* s, Fixed dx, Fixed dy) {
  shape_visitor v;
  init_shape_visitor(&v, visit_points);
  const frisket_point offset = {dx, dy};
  // The offset travels through the visitor's context because the procedures are plain function
  // pointers.
  v.context = const_cast<frisket_point*>(&offset);
  v.point = [](shape_visitor* v, shape_point* p, frisket_point* arriving) -> int16_t {
    const frisket_point d = *static_cast<frisket_point*>(v->context);
    for (frisket_point* q : {&p->anchor, &p->leaving, arriving}) {
      if (q == nullptr) continue;
      q->x += d.x;
      q->y += d.y;
    }
    return 0;
  };
  v.end = [](shape_visitor*, shape_item* shape) -> int16_t {
    // For a closed outline, the closing copy at point_count is rewritten from the moved first
    // point.
    if (!shape_is_open(shape) && shape->points != nullptr) shape_points(shape)[shape->point_count] = shape_points(shape)[0];
    return 0;
  };
  walk_shape_tree(s, &v);
  s->fixed_bounds[0] += dx;
  s->fixed_bounds[1] += dy;
  s->fixed_bounds[2] += dx;
  s->fixed_bounds[3] += dy;
}

namespace {

void transform_points(shape_item* s, shape_point_procedure procedure) {
  // Saved before any point changes, once for each shape of the tree.
  save_shape_geometry_for_undo(&s->header);
  if (s->points != nullptr) {
    const bool locked = lock_shape_points(s);
    shape_point* p = shape_points(s);
    for (int16_t i = 0; i < int16_t(s->point_count); ++i) {
      procedure(&p[i].anchor);
      procedure(&p[i].leaving);
      procedure(&p[i].arriving);
    }
    p[s->point_count] = p[0];
    unlock_shape_points(s, locked);
  }
  for_each_sub_shape(s, [&](shape_item* sub) { transform_points(sub, procedure); });
}

}  // namespace

void transform_shape_tree(cruiser* item, shape_point_procedure procedure) {
  // A group is marked changed, and its bounds are recomputed only after all its children are
  // transformed. Items that are neither groups nor shapes are left as they are.
  if (is_group(item)) {
    note_cruiser_changed(item);
    for (ring_node* node = item->children.next; node != &item->children; node = node->next)
      transform_shape_tree(cruiser_of(node), procedure);
    group_bounds(item);
  } else if (item->kind == cruiser_shape) {
    transform_points(shape_of(item), procedure);
    shape_bounds(shape_of(item));
  }
}

void scale_shape_points(shape_item* s, Fixed factor) {
  const auto scale = [&](shape_item* shape) {
    if (shape->points == nullptr) return;
    const bool locked = lock_shape_points(shape);
    shape_point* p = shape_points(shape);
    for (int16_t i = 0; i < int16_t(shape->point_count); ++i)
      for (frisket_point* q : {&p[i].anchor, &p[i].leaving, &p[i].arriving}) {
        q->x = fixed_mul(q->x, factor);
        q->y = fixed_mul(q->y, factor);
      }
    p[shape->point_count] = p[0];
    unlock_shape_points(shape, locked);
    shape_bounds(shape);
  };
  scale(s);
  for_each_sub_shape(s, [&](shape_item* sub) { scale_shape_points(sub, factor); });
}

bool selected_items_bounds(Rect* bounds) {
  // Static so that the lambda, which captures nothing, can reach them; found is cleared on every
  // call.
  static Rect united;
  static bool found;
  found = false;
  for_each_selected_layer([](cruiser* item) {
    const Rect r = item->kind == cruiser_shape ? rect_of_fixed(shape_of(item)->fixed_bounds) : item->bounds;
    if (found) {
      UnionRect(&united, &r, &united);
    } else {
      united = r;
      found = true;
    }
  });
  if (found) *bounds = united;
  return found;
}

void reverse_shape_points(shape_item* s) {
  const int16_t n = int16_t(s->point_count);
  if (n < 2 || s->points == nullptr || shape_is_open(s)) return;
  const bool locked = lock_shape_points(s);
  shape_point* p = shape_points(s);
  // After the array is reversed, the segment from p[i] to p[i + 1] is the old one run backward.
  // Its controls are stored on p[i + 1] and swap roles, so the old arriving control now leaves
  // p[i].
  std::reverse(p, p + n);
  // The first point's controls are kept before the loop overwrites them, because they close the
  // last segment back to p[0].
  const shape_point first = p[0];
  for (int16_t i = 0; i < n - 1; ++i) {
    const frisket_point leaving = p[i + 1].arriving, arriving = p[i + 1].leaving;
    p[i].leaving = leaving;
    p[i].arriving = arriving;
  }
  p[n - 1].leaving = first.arriving;
  p[n - 1].arriving = first.leaving;
  p[n] = p[0];
  unlock_shape_points(s, locked);
}

bool shape_is_clockwise(shape_item* s) {
  struct area_sum {
    double sum;
    Fixed first_y;
    flat_point last;
  } state{};
  shape_visitor v;
  // Only the outline itself is walked, flattened in document coordinates at a coarse 4-pixel
  // flatness.
  init_shape_visitor(&v, visit_flatten | visit_document | visit_no_children);
  v.tolerance = orientation_tolerance;
  v.context = &state;
  v.first_flat_point = [](shape_visitor* v, const flat_point& p, shape_point*) -> int16_t {
    auto* a = static_cast<area_sum*>(v->context);
    a->first_y = p.y;
    a->last = p;
    return 0;
  };
  v.flat_point = [](shape_visitor* v, const flat_point& p, shape_point*) -> int16_t {
    auto* a = static_cast<area_sum*>(v->context);
    // Trapezoid rule: each flattened edge adds its x change times the sum of its end heights,
    // measured from the first y. The square (0,0), (1,0), (1,1), (0,1) adds 0, 0, -2 and 0, a sum
    // of -2, so it counts as clockwise.
    a->sum += (to_pixels(a->last.y - a->first_y) + to_pixels(p.y - a->first_y)) * to_pixels(p.x - a->last.x);
    a->last = p;
    return 0;
  };
  walk_shape_tree(s, &v);
  return state.sum <= 0;
}
