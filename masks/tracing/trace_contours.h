// Marching squares over the mask byte at the level 128: each cell of four pixel centres gives
// up to two segments, segments are joined into contours by exact equality of their ends, and a
// contour that closes is simplified and becomes one member frisket of the trace's compound.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "masks/tracing/trace_pools.h"

// The level: a mask byte below it is inside the outlines.
constexpr uint8_t trace_level = 128;

struct trace_point {
  Fixed x;
  Fixed y;
  bool operator==(const trace_point&) const = default;
};

// The state of one trace: the compound frisket that receives the closed contours, the open
// contours, and whether points, contours or point storage ran out.
struct contour_tracer {
  frisket_shape* compound;
  ring_node open;
  bool ran_out;
};

// Empties the ring of open contours and clears the ran-out flag.
void begin_contours(contour_tracer& t, frisket_shape* compound);
// The segments of one cell whose top-left corner is (x, y) and whose corners hold the mask bytes
// tl, tr, bl, br.
void add_cell_edges(contour_tracer& t, Fixed x, Fixed y, uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br);
void add_trace_segment(contour_tracer& t, trace_point a, trace_point b);
// Gives up every contour still open.
void end_contours(contour_tracer& t);

// Removes the points of the runs of at most ten points that lie within half a pixel of their
// chord, in nine passes.
void simplify_contour(trace_edgelist* list);

// The name counter of traced friskets, never reset; and the formats of their names (items of
// string list 1 with one "%d").
extern int16_t traced_name_counter;
constexpr int16_t traced_member_name = 297;
constexpr int16_t traced_compound_name = 302;
void next_traced_name(int16_t format_item, Str63 name);
