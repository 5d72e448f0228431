/*
 * Hands out contour points and open contours from two pools of fixed-size items cut from
 * memory-manager blocks. Each block's first ring_node links it into its pool's block ring, and the
 * rest of the block is sliced into items on the free ring. Taking an item pops the head of the
 * free ring and freeing one appends it to the tail, so no memory goes back until
 * dispose_trace_pools frees every block and empties both rings.
 */
#include "masks/tracing/trace_pools.h"

#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

// A block's own links come first, then its items.
struct trace_pool {
  ring_node free_items;
  ring_node blocks;
};

// The rings point at themselves from static initialisation, so both pools start empty without a
// call to reset_pool.
trace_pool edge_pool{{&edge_pool.free_items, &edge_pool.free_items}, {&edge_pool.blocks, &edge_pool.blocks}};
trace_pool edgelist_pool{{&edgelist_pool.free_items, &edgelist_pool.free_items},
                         {&edgelist_pool.blocks, &edgelist_pool.blocks}};

void reset_pool(trace_pool& pool) {
  ring_init(&pool.free_items);
  ring_init(&pool.blocks);
}

// A block of count items of item_size bytes, its items put on the free ring; false when the
// block cannot be had even after the tile store made room.
bool grow_pool(trace_pool& pool, Size item_size, int32_t count) {
  // The block's own links come first. For points that is sizeof(ring_node) plus 1,000 times
  // sizeof(trace_edge).
  const Size bytes = Size(sizeof(ring_node)) + item_size * count;
  Ptr block = NewPtr(bytes);
  // One retry, after ensure_memory has been asked to make room for exactly this many bytes.
  if (!block && ensure_memory(bytes)) block = NewPtr(bytes);
  if (!block) return false;
  // Items start just after the links, which is why item begins at block + sizeof(ring_node).
  ring_insert_after(pool.blocks.prev, reinterpret_cast<ring_node*>(block));
  Ptr item = block + sizeof(ring_node);
  for (int32_t i = 0; i < count; i++, item += item_size)
    ring_insert_after(pool.free_items.prev, reinterpret_cast<ring_node*>(item));
  return true;
}

ring_node* take_item(trace_pool& pool, Size item_size, int32_t count, const char* diagnostic) {
  // The pool grows only when its free ring is empty. If growing fails, the diagnostic is shown and
  // no item is returned.
  if (ring_is_empty(&pool.free_items) && !grow_pool(pool, item_size, count)) {
    debug_message(diagnostic);
    return nullptr;
  }
  ring_node* item = pool.free_items.next;
  ring_remove(item);
  return item;
}

void dispose_pool(trace_pool& pool) {
  // The next link is read first because the node lies inside the block being freed.
  for (ring_node* node = pool.blocks.next; node != &pool.blocks;) {
    ring_node* next = node->next;
    DisposePtr(reinterpret_cast<Ptr>(node));
    node = next;
  }
  reset_pool(pool);
}

}  // namespace

trace_edge* alloc_edge() {
  return edge_of(take_item(edge_pool, sizeof(trace_edge), edges_per_block, "Out of memory in alloc_edge"));
}

trace_edgelist* alloc_edgelist() {
  ring_node* node = take_item(edgelist_pool, sizeof(trace_edgelist), edgelists_per_block,
                              "Out of memory in alloc_edgelist");
  if (!node) return nullptr;
  trace_edgelist* list = edgelist_of(node);
  // Items fresh from grow_pool hold raw memory, so count and the point ring are set on every take.
  list->count = 0;
  ring_init(&list->points);
  return list;
}

void free_edge(trace_edge* e) { ring_insert_after(edge_pool.free_items.prev, &e->links); }

void free_edgelist(trace_edgelist* list) {
  // The next link is saved because free_edge relinks the node into the free ring.
  for (ring_node* node = list->points.next; node != &list->points;) {
    ring_node* next = node->next;
    free_edge(edge_of(node));
    node = next;
  }
  ring_init(&list->points);
  list->count = 0;
  ring_insert_after(edgelist_pool.free_items.prev, &list->links);
}

void dispose_trace_pools() {
  dispose_pool(edge_pool);
  dispose_pool(edgelist_pool);
}
