/*
 * Drives every walk over shape outlines. walk_shape_tree calls before, walks the shape's own
 * outline, then recurses into each sub-shape in ring order, calling after_child after each one and
 * after_children at the end. The outline walk locks the points and either hands each point to the
 * point procedure or flattens each segment and hands on the flattened points. Those points are
 * mapped to window coordinates unless visit_document is set or no document is known.
 */
#include "masks/shape_geometry/shape_visitor.h"

#include "imagestore/view/view_transform.h"

namespace {

frisket_point mapped(const shape_visitor* v, frisket_point p) {
  if ((v->flags & visit_document) || v->document == nullptr) return p;
  const Fixed from[2] = {p.x, p.y};
  Fixed to[2];
  image_to_window_fixed(v->document, from, to);
  return {to[0], to[1]};
}

// Walks the points or flattened segments of one outline; a nonzero result with visit_stop ends
// it early.
int16_t walk_points(shape_item* s, shape_visitor* v) {
  const bool stop = v->flags & visit_stop;
  const bool flatten = (v->flags & visit_flatten) != 0;
  const int16_t n = int16_t(s->point_count);
  shape_point* p = shape_points(s);
  if (flatten && v->first_flat_point) {
    const frisket_point a = mapped(v, p[0].anchor);
    const int16_t r = v->first_flat_point(v, {a.x, a.y, 0}, &p[0]);
    if (r != 0 && stop) return r;
  } else if (v->first_point) {
    v->first_point(v, s, &p[0]);
  }
  for (int16_t i = 0; i < n; ++i) {
    const int16_t prev = i == 0 ? int16_t(n - 1) : int16_t(i - 1);
    if ((v->flags & visit_points) && v->point) {
      // An open path's first point has no segment arriving at it.
      frisket_point* arriving = i == 0 && shape_is_open(s) ? nullptr : &p[prev].arriving;
      const int16_t r = v->point(v, &p[i], arriving);
      if (r != 0 && stop) return r;
    } else if (flatten && v->flat_point && starts_segment(p[i])) {
      const frisket_point b[4] = {mapped(v, p[i].anchor), mapped(v, p[i].leaving), mapped(v, p[i].arriving),
                                  mapped(v, p[i + 1].anchor)};
      const flat_point* flat;
      const int16_t count = flatten_cubic_t(b, v->tolerance, &flat);
      // k starts at 1 because the segment's first point is the previous segment's last, or the
      // outline's start that was already handed to first_flat_point.
      for (int16_t k = 1; k < count; ++k) {
        const int16_t r = v->flat_point(v, flat[k], &p[i]);
        if (r != 0 && stop) return r;
      }
    }
  }
  if (shape_is_open(s) && (v->flags & visit_close_open) && flatten && v->flat_point) {
    const frisket_point a = mapped(v, p[n].anchor);
    v->flat_point(v, {a.x, a.y, 65536}, &p[n]);
  }
  return 0;
}

int16_t walk_outline(shape_item* s, shape_visitor* v) {
  v->shape = s;
  const bool locked = lock_shape_points(s);
  int16_t r = 0;
  if (s->points != nullptr && s->point_count > 0) r = walk_points(s, v);
  unlock_shape_points(s, locked);
  if (r != 0) return r;
  v->shape = s;
  if (v->end == nullptr) return 0;
  const int16_t ended = v->end(v, s);
  // The result of end counts only under visit_stop; otherwise the walk goes on whatever end
  // returns.
  return (v->flags & visit_stop) ? ended : 0;
}

}  // namespace

void init_shape_visitor(shape_visitor* v, uint16_t flags) {
  *v = shape_visitor{};
  v->flags = flags;
  v->tolerance = 65536;
  v->document = current_document;
}

int16_t walk_shape_tree(shape_item* s, shape_visitor* v) {
  // Without visit_invert, a stop gives 1 and a finished walk gives 0; with it, a stop gives 0 and
  // a finished walk gives 1.
  const int16_t yes = (v->flags & visit_invert) ? 0 : 1;
  const int16_t no = int16_t(1 - yes);
  if (v->before) v->before(v, s);
  const int16_t r = walk_outline(s, v);
  if (r != 0 && (v->flags & visit_stop)) return yes;
  if (v->flags & visit_no_children) return no;
  for (ring_node* node = s->sub_shapes.next; node != &s->sub_shapes; node = node->next) {
    shape_item* child = shape_of_node(node);
    // A child that stops the walk gets no after_child call.
    if (walk_shape_tree(child, v) != 0 && (v->flags & visit_stop)) return yes;
    if (v->after_child) v->after_child(v, child, s);
  }
  if (v->after_children) v->after_children(v, s);
  return no;
}
