// Curve fitting of a freehand outline: the captured points cleaned, then fitted with cubic
// segments into a path shape.
//
// The fit works on a table with one entry a point. Each point gets a tangent (the mean of the
// directions to and from its neighbours), a turn (how far the tangent turns to the next point)
// and a smoothness ((t . t')^32: 1 where the outline runs straight on, near 0 at a corner).
// Segment ends fall at inflections, at extrema of x or y and at the last point, never nearer
// than 20 pixels to the previous end. A segment that turns by more than a quarter turn, or whose
// trial curve passes more than 5 pixels from a point, is split at its middle entry.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "masks/shape_items.h"

struct fit_entry {
  double x, y;  // pixels
  double pressure;
  double smoothness;
  double turn;
  double in_x, in_y;  // the direction arriving at the point; the tangent once fitted
  double out_x, out_y;
};
static_assert(sizeof(fit_entry) == 72);

constexpr double fit_least_segment = 20.0;  // pixels between segment ends
constexpr double fit_greatest_error = 5.0;  // pixels across the trial curve
constexpr Fixed fit_same_point = 4096;      // 1/16 pixel

// Removes, in place, each point that its successor lies within 1/16 pixel of (never the last),
// then the middle point of every three that lie exactly on one line; the pressures go with their
// points. The number of points left.
int16_t clean_captured_points(frisket_point* points, Fixed* pressures, int16_t count);

// Fits entries 0 .. m - 1 (x, y and pressure filled; a closed outline's table has room for
// entry m, which becomes a copy of entry 0) and appends the segments to the path's points: an
// open outline ends with an anchor of its own and gets the open flag. False, with the path's
// points as they came, when the point block cannot grow.
bool fit_outline_entries(fit_entry* table, int16_t m, bool closed, shape_item* path);

// The whole fit of a capture in the current document: the points cleaned, an outline whose ends
// lie within 4 window pixels of each other closed, and a new path shape appended to the
// document's layer ring, its bounds computed and its area invalidated. None when fewer than two
// points are left or memory is short (then the out-of-memory message was shown when the path's
// points could not grow).
shape_item* fit_captured_outline(frisket_point* points, Fixed* pressures, int16_t count);
