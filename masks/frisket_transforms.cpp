/*
 * Moves, scales and maps friskets through an affine transform by rewriting every stored point
 * through for_each_frisket_point. The nudge and the matrix live in the two globals, which callers
 * set before calling offset_selected_frisket or transform_frisket_ring.
 */
#include "masks/frisket_transforms.h"

#include "toolbox/fixmath.h"

frisket_point frisket_drag_offset = {0, 0};
frisket_transform_record frisket_transform = {{0, 0}, 0x10000, 0, 0, 0x10000, {0, 0}};

void offset_frisket(frisket_shape* f, frisket_point offset) {
  for_each_frisket_point(f, [&](frisket_point& p) {
    p.x += offset.x;
    p.y += offset.y;
  });
  // The bounds are shifted together with the points rather than recomputed, which is exact for a
  // pure translation.
  f->bounds.min.first += offset.x;
  f->bounds.max.first += offset.x;
  f->bounds.min.second += offset.y;
  f->bounds.max.second += offset.y;
}

void move_active_friskets(ring_node* ring, frisket_point offset) {
  for_each_frisket(ring, [&](frisket_shape* f) {
    // A compound frisket's own flags are never tested: its members are searched, and each active
    // plain one is moved.
    if (f->compound)
      move_active_friskets(&f->children, offset);
    else if (f->flags & frisket_active)
      offset_frisket(f, offset);
  });
}

frisket_shape* offset_selected_frisket(frisket_shape* f) {
  f->flags &= uint16_t(~frisket_pending);
  offset_frisket(f, frisket_drag_offset);
  frisket_shape_bounds(f);
  return nullptr;
}

void scale_frisket_ring(ring_node* ring, frisket_point origin, Fixed sx, Fixed sy, frisket_point destination) {
  for_each_frisket(ring, [&](frisket_shape* f) {
    for_each_frisket_point(f, [&](frisket_point& p) {
      // With origin 0, sx = 0x20000 (2.0) and destination.x = 10<<16, a point at x = 3<<16 goes to
      // 10 + 6 = 16<<16.
      p.x = destination.x + FixMul(p.x - origin.x, sx);
      p.y = destination.y + FixMul(p.y - origin.y, sy);
    });
    frisket_shape_bounds(f);
  });
}

void transform_frisket_ring(ring_node* ring) {
  const frisket_transform_record& t = frisket_transform;
  for_each_frisket(ring, [&](frisket_shape* f) {
    for_each_frisket_point(f, [&](frisket_point& p) {
      const Fixed x = p.x - t.centre.x, y = p.y - t.centre.y;
      // The initial record (a = d = 0x10000, b = c = 0, centre and translation 0) leaves every
      // point where it was.
      p = {FixMul(t.a, x) + FixMul(t.b, y) + t.translation.x, FixMul(t.c, x) + FixMul(t.d, y) + t.translation.y};
    });
  });
}

frisket_shape* orient_frisket(frisket_shape* f) {
  orient_frisket_tree(f, 0);
  return nullptr;
}
