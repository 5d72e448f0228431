/*
 * Keeps every vertex block on one ring and the unused vertices on a free ring. take_vertex takes
 * from the free ring's front, adding a block when the ring is empty, and release_vertex appends to
 * its back. Freeing the pool disposes whole blocks, so vertices linked elsewhere must be released
 * first.
 */
#include "masks/color_range/trace_vertex_pool.h"

#include "imagestore/tiles/tile_store.h"
#include "toolbox/memory.h"

namespace {

struct vertex_block {
  ring_node links;
  trace_vertex vertices[vertices_per_block];
};

// Self-linked heads: both rings are empty before any block exists.
ring_node block_ring = {&block_ring, &block_ring};
ring_node free_vertices = {&free_vertices, &free_vertices};

bool add_vertex_block() {
  auto* block = reinterpret_cast<vertex_block*>(tracer_alloc(sizeof(vertex_block)));
  if (!block) return false;
  ring_insert_after(block_ring.prev, &block->links);
  for (trace_vertex& v : block->vertices) ring_insert_after(free_vertices.prev, &v.links);
  return true;
}

}  // namespace

// One retry only, after purging tracer_purge_bytes of tiles.
Ptr tracer_alloc(Size bytes) {
  if (Ptr p = NewPtrClear(bytes)) return p;
  purge_tiles(tracer_purge_bytes);
  return NewPtrClear(bytes);
}

bool init_vertex_pool() {
  // Any earlier pool is discarded before the first block is added.
  free_vertex_pool();
  return add_vertex_block();
}

trace_vertex* take_vertex(Fixed x, Fixed y) {
  if (ring_is_empty(&free_vertices) && !add_vertex_block()) return nullptr;
  trace_vertex* v = vertex_of(free_vertices.next);
  ring_remove(&v->links);
  v->x = x;
  v->y = y;
  return v;
}

void release_vertex(trace_vertex* v) {
  ring_remove(&v->links);
  ring_insert_after(free_vertices.prev, &v->links);
}

void release_vertex_ring(ring_node* ring) {
  while (!ring_is_empty(ring)) release_vertex(vertex_of(ring->next));
}

void free_vertex_pool() {
  while (!ring_is_empty(&block_ring)) {
    ring_node* block = block_ring.next;
    ring_remove(block);
    DisposePtr(reinterpret_cast<Ptr>(block));
  }
  ring_init(&free_vertices);
}
