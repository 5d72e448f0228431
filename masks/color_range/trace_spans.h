// The scanline tracer of the colour selection: the boundary between each pair of rows is XORed
// into a ring of open spans; span ends drag open polylines down the pixel edges, and where two
// ends meet their polylines join, or close into a finished polygon.
#pragma once

#include <cstdint>

#include "masks/color_range/trace_vertex_pool.h"

// One end of an open polyline: where it stands, its newest vertices (oldest first) and the end
// at the polyline's other end. The polyline between partners A and B is A's ring read
// backwards, then B's ring read forwards.
struct span_end {
  Fixed x;
  Fixed y;
  ring_node vertices;
  span_end* partner;
};

// The inside pixels [left.x, right.x) of the previous row; the spans of a ring are sorted by x
// and never touch. An end's partner may sit in another span.
struct trace_span {
  ring_node links;
  span_end left;
  span_end right;
};
inline trace_span* span_of(ring_node* node) { return reinterpret_cast<trace_span*>(node); }

// A closed outline (an implicit edge runs from the last vertex back to the first).
struct trace_polygon {
  ring_node links;
  ring_node vertices;
};
inline trace_polygon* polygon_of(ring_node* node) { return reinterpret_cast<trace_polygon*>(node); }

struct span_tracer {
  ring_node spans;
  ring_node polygons;  // finished, in the order they closed
  Fixed y;             // the boundary line being applied
};

void begin_span_tracer(span_tracer& t);
// XORs the run [a, b) of changed pixels on line y into the spans (all 16.16); false without
// memory, which leaves the tracer to be ended.
bool apply_boundary_run(span_tracer& t, Fixed y, Fixed a, Fixed b);
// Gives up the open spans (their vertices to the pool); the finished polygons stay.
void end_span_tracer(span_tracer& t);
// Every polygon's vertices go back to the pool and the polygon is freed.
void free_polygons(span_tracer& t);
