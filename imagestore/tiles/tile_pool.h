// The tile store's one state and the steps its files share; not for use outside the store.
#pragma once

#include <cstdint>

#include "imagestore/tiles/tile_store.h"

struct tile_pool {
  Handle ring;  // head of the pool ring of buffer handles
  int32_t buffer_count;
  int32_t target;          // the count the pool may grow to
  int32_t tiles_possible;  // free memory at start / tile_buffer_bytes
  Size reserve;            // free memory the pool never eats into
  uint32_t stamp_counter;
  bool paging;  // the scratch file exists
};

extern tile_pool pool;

constexpr int32_t minimum_tile_buffers = 8;

// Frees every buffer of the pool, which must hold no tiles, and closes the scratch file; a
// later init_tile_pool starts afresh.
void discard_tile_pool();

// A buffer reset to free: no slot, flags free, stamp 0, no owner, empty rectangle.
void init_tile_header(tile_buffer* tile);
uint32_t next_tile_stamp();
// The lowest-stamped unpinned buffer, paged out when it holds a tile, moved to the tail of the
// ring; with grow, a new buffer while the pool is below its target. None when there is none.
Handle find_victim_tile(bool grow);
// A victim set up as the fresh tile of the grid's (column, row).
Handle take_new_tile_buffer(tile_grid* grid, int16_t column, int16_t row);
// Writes a dirty tile to its scratch slot and detaches it; false when it has no slot.
bool page_out_tile(tile_buffer* tile);
// Unlinks and frees a buffer of the pool.
void discard_tile_buffer(Handle buffer);
int32_t count_free_buffers();

// The scratch file.
bool grow_tile_scratch_file(int32_t slots_wanted);
bool alloc_scratch_slot(tile_slot* slot);
void free_scratch_slot(uint32_t position);
// Every buffer that holds a tile without a scratch slot gets one; grid may be none.
bool virtualize_tiles(const tile_grid* grid);
// A failed transfer sets tile_io_error_pending; a failed read leaves the pixels zero.
bool write_tile_to_scratch(const tile_buffer* tile, uint32_t position);
void read_tile_from_scratch(tile_buffer* tile, uint32_t position);
// The scratch slots in use by the file, slot 0 included; 0 without paging.
int32_t scratch_slot_count();

// Walks the pool ring from head to tail: fn(handle, tile) -> false stops the walk.
template <typename Fn>
void for_each_tile_buffer(Fn fn) {
  Handle h = reinterpret_cast<hring_node*>(*pool.ring)->next;
  while (h != pool.ring) {
    Handle next = tile_of(h)->links.next;
    if (!fn(h, tile_of(h))) return;
    h = next;
  }
}
