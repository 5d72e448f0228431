// Tile grids: making, filling, clearing and freeing a raster's grid, and counting tiles.
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/memory.h"

namespace {

int32_t slot_total(const tile_grid* grid) { return int32_t(grid->columns) * grid->rows; }

// Gives back to memory the buffers that a failed fill took: the pool shrinks by them.
void discard_grid_buffers(tile_grid* grid) {
  // discard_tile_buffer disposes each buffer and lowers pool.buffer_count, so these buffers leave
  // the pool instead of going back as free ones; each slot is left with no buffer and position 0.
  for (int32_t i = 0; i < slot_total(grid); ++i) {
    tile_slot* slot = &grid->slots[i];
    if (slot->buffer != nullptr) discard_tile_buffer(slot->buffer);
    *slot = tile_slot{nullptr, 0};
  }
}

// Without paging: every tile of modes 1 and 2 gets a buffer. False when the pool ran dry.
bool fill_in_memory(tile_grid* grid, tile_fill_mode mode) {
  // Slots are visited row by row, and each is marked tile_no_copy before a buffer is sought, so a
  // slot reached before a failure still records that no scratch copy exists. Only tiles_cleared
  // zeroes pixels here; a buffer reused from the pool is not cleared.
  for (int16_t row = 0; row < grid->rows; ++row) {
    for (int16_t column = 0; column < grid->columns; ++column) {
      grid_slot(grid, column, row)->position = tile_no_copy;
      if (mode == tiles_none) continue;
      Handle buffer = take_new_tile_buffer(grid, column, row);
      if (buffer == nullptr) return false;
      if (mode == tiles_cleared) std::memset(tile_of(buffer)->pixels, 0, tile_pixel_bytes);
    }
  }
  return true;
}

// With paging: every tile of modes 1 and 2 gets a scratch slot and no buffer; it reads as zero
// until written.
bool fill_in_scratch(tile_grid* grid, tile_fill_mode mode) {
  // alloc_scratch_slot keeps the tile_no_copy bit while adding the offset, so load_tile zeroes
  // these tiles instead of reading the file.
  for (int32_t i = 0; i < slot_total(grid); ++i) {
    grid->slots[i].position = tile_no_copy;
    if (mode != tiles_none && !alloc_scratch_slot(&grid->slots[i])) return false;
  }
  return true;
}

}  // namespace

bool make_tile_grid(tile_grid* grid, image_record* owner, int16_t width, int16_t height,
                    tile_fill_mode mode) {
  *grid = tile_grid{};
  grid->owner = owner;
  // Rounds up: a width of 2 * tile_side + 1 needs three columns.
  grid->columns = int16_t((int32_t(width) + tile_side - 1) / tile_side);
  grid->rows = int16_t((int32_t(height) + tile_side - 1) / tile_side);
  grid->slots = reinterpret_cast<tile_slot*>(NewPtrClear(Size(slot_total(grid)) * Size(sizeof(tile_slot))));
  if (grid->slots == nullptr) return false;
  return fill_tile_grid(grid, mode);
}

bool fill_tile_grid(tile_grid* grid, tile_fill_mode mode) {
  for (int32_t i = 0; i < slot_total(grid); ++i) grid->slots[i] = tile_slot{nullptr, 0};
  const bool paging_at_start = pool.paging;
  bool in_scratch = false;
  for (;;) {
    // With paging on, the file is grown to hold every tile counted, and each failure frees the
    // oldest undo record and counts again, since the count includes undo tiles. Without paging,
    // memory is tried once; a failed fill gives its buffers up and starts paging, with no undo
    // purge.
    const int32_t needed = count_needed_tiles(grid);
    if (pool.paging) {
      if (grow_tile_scratch_file(needed)) {
        in_scratch = true;
        break;
      }
    } else {
      if (fill_in_memory(grid, mode)) return true;
      discard_grid_buffers(grid);
      in_scratch = grow_tile_scratch_file(needed);  // creates the file: paging begins
      break;
    }
    if (!tile_neighbours.purge_oldest_undo()) break;
  }
  // When paging began in this call, virtualize_tiles gives every other tile in memory a slot so it
  // can be paged out; on failure a file made in this call is closed again.
  if (in_scratch && fill_in_scratch(grid, mode)) {
    if (!paging_at_start) virtualize_tiles(grid);
    return true;
  }
  if (!paging_at_start) close_tile_scratch_file();
  free_tile_grid(grid);
  return false;
}

void free_tile_grid(tile_grid* grid) {
  // Null slots mark a freed grid, so a second call does nothing.
  if (grid->slots == nullptr) return;
  release_grid_tiles(grid);
  DisposePtr(reinterpret_cast<Ptr>(grid->slots));
  grid->slots = nullptr;
}

void release_grid_tiles(tile_grid* grid) {
  for (int32_t i = 0; i < slot_total(grid); ++i) {
    tile_slot* slot = &grid->slots[i];
    if (slot->buffer != nullptr) {
      // Each buffer is reset to free with stamp 0 and moved right after the ring's head, where
      // find_victim_tile, which stops at the first stamp-0 buffer it meets, reaches it early.
      init_tile_header(tile_of(slot->buffer));
      hring_remove(slot->buffer);
      hring_insert_after(pool.ring, slot->buffer);
      slot->buffer = nullptr;
    }
    if (slot->position & tile_offset_bits) free_scratch_slot(slot->position);
    slot->position = tile_no_copy;
  }
}

void clear_tile_grid(tile_grid* grid) {
  for (int32_t i = 0; i < slot_total(grid); ++i) {
    tile_slot* slot = &grid->slots[i];
    if (slot->buffer != nullptr) {
      tile_buffer* tile = tile_of(slot->buffer);
      std::memset(tile->pixels, 0, tile_pixel_bytes);
      tile->flags &= ~tile_dirty;
      // Not dirty, so paging this tile out writes nothing, and the tile_no_copy bit set below
      // makes its next load give zeros instead of the older scratch copy; stamp 1 puts it among
      // the first victims.
      tile->stamp = 1;
    }
    slot->position |= tile_no_copy;
  }
}

void set_tile_grid_owner(tile_grid* grid, image_record* owner) {
  grid->owner = owner;
  // Buffers point at the grid, not at the record.
  for (int32_t i = 0; i < slot_total(grid); ++i)
    if (grid->slots[i].buffer != nullptr) tile_of(grid->slots[i].buffer)->owner = grid;
}

int32_t count_grid_tiles(const tile_grid* grid) {
  if (grid->slots == nullptr) return 0;
  // A dense grid counts every slot, since each may need a scratch slot; a sparse one counts only
  // tiles in memory.
  if (!grid->sparse) return slot_total(grid);
  int32_t count = 0;
  for (int32_t i = 0; i < slot_total(grid); ++i)
    if (grid->slots[i].buffer != nullptr) ++count;
  return count;
}

int32_t count_needed_tiles(const tile_grid* grid) {
  const image_record* owner = grid ? grid->owner : nullptr;
  int32_t total = 0;
  bool grid_counted = false;
  // grid_counted keeps the given grid from being added twice when it is one of the owner's grids
  // or one that count_more_tiles reports.
  auto add = [&](const tile_grid* counted) {
    total += count_grid_tiles(counted);
    if (counted == grid) grid_counted = true;
  };
  if (owner != nullptr) {
    add(&owner->image_grid);
    if (owner->wet_on) add(&owner->wet_grid);
    if (owner->third_on) add(&owner->third_grid);
  }
  total += tile_neighbours.count_more_tiles(owner, grid, &grid_counted);
  if (grid != nullptr && !grid_counted) total += count_grid_tiles(grid);
  return total;
}
