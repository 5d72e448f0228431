// Flattening of cubic segments into polylines by adaptive subdivision, shared by the frisket
// outlines and the shape outlines.
//
// Two blocks made once and kept for the whole run hold the work: the output block (room for
// 775 points) and a nine-entry subdivision stack. Flattening never allocates and never nests.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"

constexpr int16_t flattened_point_room = 775;

// True when both path buffers exist (made on the first call); false when memory is short, with
// nothing kept.
bool alloc_path_buffers();
// Flattens the segment (start, first control, second control, end) at the flatness tolerance
// (16.16 pixels) into the output block: *points gets its first point (the segment's start) and
// the count comes back; the last point is the segment's end. A straight segment (each control
// on its anchor) gives 2 points, a curved one at least 3 and at most 513. 0 without path
// buffers.
int16_t flatten_cubic(const frisket_point bezier[4], Fixed tolerance, const frisket_point** points);

// A flattened point with its curve parameter t (0 at the segment's start, 1.0 at its end).
struct flat_point {
  Fixed x;
  Fixed y;
  Fixed t;
};
// The same polyline with t on every point, in the same output block.
int16_t flatten_cubic_t(const frisket_point bezier[4], Fixed tolerance, const flat_point** points);
