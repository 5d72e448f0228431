// The colour tracer's memory: vertices come from blocks of 100 on a free ring, and every
// allocation of the tracer is retried once after a tile buffer's worth of tiles is released.
#pragma once

#include "shell/rings.h"
#include "toolbox/types.h"

// One corner of a traced outline, in 16.16 document pixels (always whole pixels).
struct trace_vertex {
  ring_node links;  // in an end's or a polygon's ring, or on the free ring
  Fixed x;
  Fixed y;
};
inline trace_vertex* vertex_of(ring_node* node) { return reinterpret_cast<trace_vertex*>(node); }

constexpr int32_t vertices_per_block = 100;
constexpr Size tracer_purge_bytes = 57632;

// A cleared block, retried once after purging tiles; none when the retry fails too.
Ptr tracer_alloc(Size bytes);

// Starts the pool with one block; false without memory.
bool init_vertex_pool();
// A vertex at (x, y) off the free ring, a new block when it is empty; none without memory.
trace_vertex* take_vertex(Fixed x, Fixed y);
// The vertex leaves its ring for the free ring.
void release_vertex(trace_vertex* v);
// Every vertex of the ring goes back to the free ring.
void release_vertex_ring(ring_node* ring);
// Frees every block: every vertex taken must be given up before.
void free_vertex_pool();
