// The pool of tile buffers: sizing at start, victims by least recent use, loading a tile.
#include <algorithm>
#include <cstring>

#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/system.h"

// The pool state used by the pool, grid, memory and scratch functions.
tile_pool pool = {};
tile_store_neighbours tile_neighbours = {};
// Set by a failed scratch read or write; nothing here clears it.
bool tile_io_error_pending = false;
// When set, purges keep one buffer instead of minimum_tile_buffers.
bool tile_keep_one_buffer = false;

namespace {

constexpr int32_t buffers_made_at_start = 30;
constexpr int32_t buffers_for_large_reserve = 80;
constexpr Size small_reserve = 200'000;
constexpr Size large_reserve = 500'000;
// Also sizes the stack array in prefree_tile_buffers.
constexpr int32_t most_prefreed_buffers = 273;
constexpr int16_t message_too_few_tiles = 67;

// The handle's block starts with its ring links.
hring_node* ring_links(Handle h) { return reinterpret_cast<hring_node*>(*h); }

// Inserting after the head's predecessor puts the buffer at the ring's end.
void append_to_pool(Handle buffer) { hring_insert_after(ring_links(pool.ring)->prev, buffer); }

Handle new_free_buffer() {
  // Cleared: a tile of a grid made with undefined pixels reads as zero until written, as it
  // does from the scratch file.
  Handle buffer = NewHandleClear(tile_buffer_bytes);
  if (buffer == nullptr) return nullptr;
  init_tile_header(tile_of(buffer));
  return buffer;
}

}  // namespace

void discard_tile_pool() {
  if (pool.ring == nullptr) return;
  // The scratch file is closed first, while the ring still holds the buffers whose slots the close
  // resets.
  close_tile_scratch_file();
  while (!hring_is_empty(pool.ring)) discard_tile_buffer(ring_links(pool.ring)->next);
  DisposeHandle(pool.ring);
  pool.ring = nullptr;
}

// Stamp 0 with tile_free makes the buffer an early choice of find_victim_tile.
void init_tile_header(tile_buffer* tile) {
  tile->slot = nullptr;
  tile->flags = tile_free;
  tile->stamp = 0;
  tile->owner = nullptr;
  tile->rect = Rect{0, 0, 0, 0};
}

// Starts at 1 from init_tile_pool, so stamp 0 stays for buffers not in use.
uint32_t next_tile_stamp() { return pool.stamp_counter++; }

void stamp_tile(tile_buffer* tile) { tile->stamp = next_tile_stamp(); }

void discard_tile_buffer(Handle buffer) {
  hring_remove(buffer);
  DisposeHandle(buffer);
  --pool.buffer_count;
}

int32_t count_free_buffers() {
  int32_t free_buffers = 0;
  for_each_tile_buffer([&](Handle, tile_buffer* tile) {
    if (tile->flags & tile_free) ++free_buffers;
    return true;
  });
  return free_buffers;
}

// With 100 possible tiles the half is 50; when the half falls below minimum_tile_buffers, the
// minimum is used unless fewer tiles are possible.
int32_t tile_pool_half_target() {
  const int32_t half = pool.tiles_possible / 2;
  return half < minimum_tile_buffers ? std::min(minimum_tile_buffers, pool.tiles_possible) : half;
}

int32_t tile_pool_count() { return pool.buffer_count; }

void init_tile_pool() {
  discard_tile_pool();
  pool = tile_pool{};
  pool.stamp_counter = 1;
  // Sizing uses free memory at the moment of the call.
  pool.tiles_possible = int32_t(std::min<Size>(FreeMem() / tile_buffer_bytes, INT32_MAX));
  const bool halved = tile_neighbours.half_pool_target();
  pool.target = halved ? tile_pool_half_target() : pool.tiles_possible;
  // 80 or more possible buffers raise the reserve from 200,000 to 500,000 bytes.
  pool.reserve = pool.tiles_possible >= buffers_for_large_reserve ? large_reserve : small_reserve;

  pool.ring = NewHandle(sizeof(hring_node));
  if (pool.ring != nullptr) {
    hring_init(pool.ring);
    // At most 30 buffers are made now; find_victim_tile(true) adds more up to the target as tiles
    // are needed. Buffers are then given back from the front until free memory reaches the
    // reserve.
    while (pool.buffer_count < buffers_made_at_start && pool.buffer_count < pool.target) {
      Handle buffer = new_free_buffer();
      if (buffer == nullptr) break;
      append_to_pool(buffer);
      ++pool.buffer_count;
    }
    while (FreeMem() < pool.reserve && !hring_is_empty(pool.ring))
      discard_tile_buffer(ring_links(pool.ring)->next);
  }
  // Fewer than minimum_tile_buffers ends the program after the message.
  if (pool.buffer_count < minimum_tile_buffers) {
    report_error(message_too_few_tiles);
    ExitToShell();
  }
}

void set_tile_pool_halved(bool halved) {
  if (halved) {
    pool.target = tile_pool_half_target();
    // Purges toward the new target; raising the target only runs tiles_idle, and new buffers come
    // later through find_victim_tile.
    purge_tiles(Size(pool.tiles_possible - pool.target) * tile_buffer_bytes);
  } else {
    pool.target = pool.tiles_possible;
    tiles_idle();
  }
}

// The buffer is detached from its slot but its header is left as it was; find_victim_tile resets
// it afterwards.
bool page_out_tile(tile_buffer* tile) {
  tile_slot* slot = tile->slot;
  if ((slot->position & tile_offset_bits) == 0) {
    debug_message("Tiles: buffer not virtualized");
    return false;
  }
  if (tile->flags & tile_dirty) {
    // A tile whose copy could not be written stays in memory: its pixels exist nowhere else.
    if (!write_tile_to_scratch(tile, slot->position)) return false;
    slot->position &= ~tile_no_copy;
    tile->flags &= ~tile_dirty;
  }
  slot->buffer = nullptr;
  return true;
}

Handle find_victim_tile(bool grow) {
  Handle candidate = nullptr;
  int32_t lowest = 0;
  // Pinned buffers are skipped; the scan keeps the lowest stamp and stops at the first stamp-0
  // buffer.
  for_each_tile_buffer([&](Handle h, tile_buffer* tile) {
    if (tile->flags & tile_pinned) return true;
    if (candidate == nullptr || int32_t(tile->stamp) < lowest) {
      candidate = h;
      lowest = int32_t(tile->stamp);
    }
    return tile->stamp != 0;
  });
  // A new buffer is made only when no stamp-0 buffer was found, the pool is below its target and
  // free memory is above the reserve; it is used in place of any victim.
  if (grow && (candidate == nullptr || lowest != 0) && pool.buffer_count < pool.target &&
      FreeMem() > pool.reserve) {
    Handle buffer = new_free_buffer();
    if (buffer != nullptr) {
      append_to_pool(buffer);
      ++pool.buffer_count;
      return buffer;
    }
  }
  if (candidate == nullptr) return nullptr;
  tile_buffer* tile = tile_of(candidate);
  if (!(tile->flags & tile_free)) {
    // Without a scratch file a tile in memory has no other home and is never given up.
    if (!pool.paging || !page_out_tile(tile)) return nullptr;
    init_tile_header(tile);
  }
  hring_remove(candidate);
  // The chosen buffer moves to the ring's end.
  append_to_pool(candidate);
  return candidate;
}

Handle take_new_tile_buffer(tile_grid* grid, int16_t column, int16_t row) {
  Handle buffer = find_victim_tile(true);
  if (buffer == nullptr) return nullptr;
  tile_slot* slot = grid_slot(grid, column, row);
  tile_buffer* tile = tile_of(buffer);
  slot->buffer = buffer;
  tile->slot = slot;
  tile->flags = 0;
  // A fresh stamp makes the new tile the most recently used.
  tile->stamp = next_tile_stamp();
  tile->owner = grid;
  // The last tile row of a 32,767-pixel image reaches past what a Rect can hold.
  const int32_t top = int32_t(row) * tile_side, left = int32_t(column) * tile_side;
  tile->rect = Rect{int16_t(top), int16_t(left), int16_t(std::min(top + tile_side, INT16_MAX)),
                    int16_t(std::min(left + tile_side, INT16_MAX))};
  return buffer;
}

Handle load_tile(tile_grid* grid, int16_t column, int16_t row) {
  if (grid->slots == nullptr || column < 0 || column >= grid->columns || row < 0 ||
      row >= grid->rows) {
    debug_message("Tiles: bad argument to load_tile");
    return nullptr;
  }
  tile_slot* slot = grid_slot(grid, column, row);
  if (slot->buffer != nullptr) {
    // A hit only refreshes the stamp.
    stamp_tile(tile_of(slot->buffer));
    return slot->buffer;
  }
  Handle buffer = take_new_tile_buffer(grid, column, row);
  if (buffer == nullptr) {
    debug_message("Tiles: Out of Tiles");
    return nullptr;
  }
  // While paging every tile in memory has a scratch slot, so that it can be paged out again;
  // a tile of a grid made without tiles gets its slot here.
  if (pool.paging && (slot->position & tile_offset_bits) == 0) alloc_scratch_slot(slot);
  tile_buffer* tile = tile_of(buffer);
  // A slot never written reads as zeros; otherwise its copy is read, and a failed read also leaves
  // zeros.
  if (slot->position & tile_no_copy)
    std::memset(tile->pixels, 0, tile_pixel_bytes);
  else
    read_tile_from_scratch(tile, slot->position);
  return buffer;
}

void prefree_tile_buffers(int32_t n) {
  // n is limited so the pool keeps minimum_tile_buffers and the taken array is not exceeded; below
  // 2 nothing is done.
  if (pool.buffer_count - n < minimum_tile_buffers) n = pool.buffer_count - minimum_tile_buffers;
  n = std::min(n, most_prefreed_buffers);
  if (n < 2) return;
  Handle taken[most_prefreed_buffers];
  int32_t count = 0;
  while (count < n) {
    Handle buffer = find_victim_tile(true);
    if (buffer == nullptr) break;
    // Pinning keeps the next find_victim_tile call from choosing this buffer again; all are
    // unpinned at the end, left free at the ring's end.
    tile_of(buffer)->flags |= tile_pinned;
    taken[count++] = buffer;
  }
  for (int32_t i = 0; i < count; ++i) tile_of(taken[i])->flags &= ~tile_pinned;
}

// The free count is 0 when the pool has no ring.
tile_pool_info tile_pool_state() {
  return tile_pool_info{pool.buffer_count, pool.target, pool.ring ? count_free_buffers() : 0,
                        int32_t(pool.reserve), pool.paging, scratch_slot_count()};
}
