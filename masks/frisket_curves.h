// Frisket curves: the cubic control records from which a frisket's polygon is rebuilt.
//
// The polygon is rebuilt by flattening each segment at a quarter pixel; the curve point test
// and the control bounds work on the control records themselves; fit_frisket_curves turns a
// polygon (a traced or freehand outline) into control records.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "masks/shape_geometry/cubic_flattening.h"

constexpr Fixed frisket_flatness = 16384;  // a quarter pixel

// Rebuilds the polygon from the control records (each member of a compound frisket); leaves
// it as it was when the path buffers or the point storage cannot be had.
void flatten_frisket_shape(frisket_shape* f);
// Calls visit(start, end, piece number within its segment) for every flattened piece.
template <typename Visit>
void for_each_flattened_segment(frisket_shape* f, Visit visit);
// Even-odd test against the flattened control records; only for curve outlines.
bool frisket_curve_contains(frisket_shape* f, frisket_point p);
void frisket_control_bounds(frisket_shape* f, long_rect* r);
// Switches a frisket tree on (rebuilding stale polygons) or off.
void set_frisket_active(frisket_shape* f, uint16_t on);

// Replaces the control records by a fit to the polygon (recursive over children). Sets
// fit_frisket_failed when the fit points of any frisket cannot be had; the caller reports it.
void fit_frisket_curves(frisket_shape* f);
extern bool fit_frisket_failed;

// --- The segments of the control records, for the walkers above.

// The four points of segment i (the last closes on record 0).
void frisket_segment(const frisket_shape* f, int16_t i, frisket_point bezier[4]);

template <typename Visit>
void for_each_flattened_segment(frisket_shape* f, Visit visit) {
  if (f->control_count <= 0 || !alloc_path_buffers()) return;
  bool taken = take_frisket_controls(f);
  for (int16_t i = 0; i < f->control_count; i++) {
    frisket_point bezier[4];
    frisket_segment(f, i, bezier);
    const frisket_point* p;
    int16_t count = flatten_cubic(bezier, frisket_flatness, &p);
    for (int16_t k = 0; k + 1 < count; k++) visit(p[k], p[k + 1], k);
  }
  give_back_frisket_controls(f, taken);
}
