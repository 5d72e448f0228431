// Frisket transforms: friskets moved, scaled and transformed point by point with the image
// they mask. Coordinates are 16.16 document pixels.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"

// Applies fn to every stored point of the frisket and its descendants: the polygon and the
// anchors and controls of the control records (a compound frisket only through its members).
template <typename Fn>
void for_each_frisket_point(frisket_shape* f, Fn fn);

// Moves every point and the bounds (moved, not recomputed).
void offset_frisket(frisket_shape* f, frisket_point offset);
// offset_frisket on every active plain frisket of the ring, at any depth.
void move_active_friskets(ring_node* ring, frisket_point offset);

// The nudge of the selected friskets: by frisket_drag_offset, bounds recomputed. Returns none.
extern frisket_point frisket_drag_offset;
frisket_shape* offset_selected_frisket(frisket_shape* f);

// Every point becomes destination + (p - origin) * scale per axis; top-level bounds recomputed.
void scale_frisket_ring(ring_node* ring, frisket_point origin, Fixed sx, Fixed sy, frisket_point destination);

// p' = M (p - centre) + translation, M = (a b; c d). Bounds are left to the caller.
struct frisket_transform_record {
  frisket_point centre;
  Fixed a, b, c, d;
  frisket_point translation;
};
extern frisket_transform_record frisket_transform;
void transform_frisket_ring(ring_node* ring);

// orient_frisket_tree(f, 0) as a per-frisket callback; returns none.
frisket_shape* orient_frisket(frisket_shape* f);

// --- Implementation of the point walk.

template <typename Fn>
void for_each_frisket_point(frisket_shape* f, Fn fn) {
  if (f->compound) {
    for_each_frisket(&f->children, [&](frisket_shape* m) { for_each_frisket_point(m, fn); });
    return;
  }
  if (f->last_point >= 1 && f->points) {
    const uint16_t token = lock_frisket_shape(f);
    frisket_point* p = frisket_points(f);
    for (int32_t i = 0; i <= f->last_point; i++) fn(p[i]);
    unlock_frisket_shape(f, token);
  }
  if (f->control_count >= 1 && f->controls) {
    const bool taken = take_frisket_controls(f);
    frisket_cpt* c = frisket_controls(f);
    for (int32_t i = 0; i < f->control_count; i++) {
      fn(c[i].anchor);
      fn(c[i].first_control);
      fn(c[i].second_control);
    }
    give_back_frisket_controls(f, taken);
  }
  for_each_frisket(&f->children, [&](frisket_shape* hole) { for_each_frisket_point(hole, fn); });
}
