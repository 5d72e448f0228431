// The pooled points and contours of the mask tracer: points come from blocks of 1,000 and
// contours from blocks of 100, so that following a contour allocates nothing per point. The
// blocks live until the end of one trace.
#pragma once

#include <cstdint>

#include "shell/rings.h"
#include "toolbox/types.h"

// One point of a contour being built, in 16.16 document pixels.
struct trace_edge {
  ring_node links;  // in its contour, or in the free pool
  Fixed x;
  Fixed y;
};

// One open contour: its points run from the head (first) to the tail (last).
struct trace_edgelist {
  ring_node links;  // in the ring of open contours, or in the free pool
  int16_t count;
  ring_node points;
};

inline trace_edge* edge_of(ring_node* node) { return reinterpret_cast<trace_edge*>(node); }
inline trace_edgelist* edgelist_of(ring_node* node) { return reinterpret_cast<trace_edgelist*>(node); }

constexpr int32_t edges_per_block = 1000;
constexpr int32_t edgelists_per_block = 100;

// A point or an empty contour from its pool; none (after a diagnostic) when no block can be had.
trace_edge* alloc_edge();
trace_edgelist* alloc_edgelist();
void free_edge(trace_edge* e);
// The contour goes back to its pool, and its points to theirs.
void free_edgelist(trace_edgelist* list);
// Frees every block of both pools, which are then empty.
void dispose_trace_pools();
