// The tile store: every raster of the program as 120 x 120 tiles of packed 32-bit pixels.
//
// All tile pixels live in one pool of tile buffers shared by every grid and handed out by
// least recent use. While memory suffices every tile stays in memory and no file exists; when
// the pool runs dry the store starts paging: it creates a scratch file, gives every tile a
// slot there, writes dirty tiles out and reads them back when they are needed again. The store
// also frees memory for everyone else (`ensure_memory`).
#pragma once

#include <cstdint>

#include "shell/rings.h"
#include "toolbox/types.h"

struct image_record;

constexpr int16_t tile_side = 120;
constexpr int32_t tile_pixel_count = tile_side * tile_side;        // 14,400
constexpr int32_t tile_pixel_bytes = tile_pixel_count * 4;         // 57,600
constexpr int32_t scratch_slot_bytes = 57'856;                     // 113 x 512
constexpr int32_t scratch_slots_per_growth = 11;

// Bit 31 of a slot position: the scratch file holds no valid copy of the tile.
constexpr uint32_t tile_no_copy = 0x8000'0000u;
constexpr uint32_t tile_offset_bits = 0x7FFF'FFFFu;

// One tile of a grid: its buffer (none: not in memory) and its place in the scratch file.
// Without a buffer and with tile_no_copy set, the tile reads as all zero.
struct tile_slot {
  Handle buffer;
  uint32_t position;
};

// A raster's grid of tiles, embedded in its owner record.
struct tile_grid {
  int16_t columns;  // (width + 119) / 120
  int16_t rows;     // (height + 119) / 120
  image_record* owner;
  tile_slot* slots;  // columns x rows, row by row; none after free_tile_grid
  uint8_t sparse;    // undo shadow grids: only slots holding a buffer count as tiles
};

enum : uint32_t { tile_free = 1, tile_pinned = 4, tile_dirty = 8 };

// A pool buffer: the header, then the tile's 14,400 pixels, top row first.
struct tile_buffer {
  hring_node links;  // the pool ring
  tile_slot* slot;   // the slot holding this buffer; none when free
  uint32_t flags;
  uint32_t stamp;  // least-recently-used stamp, compared signed; 0 in a free buffer
  tile_grid* owner;
  Rect rect;  // the tile in image pixels, always 120 x 120
  uint32_t pixels[tile_pixel_count];
};

// Every memory sum of the store counts a buffer as its whole block.
constexpr Size tile_buffer_bytes = sizeof(tile_buffer);

inline tile_buffer* tile_of(Handle buffer) { return reinterpret_cast<tile_buffer*>(*buffer); }
inline tile_slot* grid_slot(const tile_grid* grid, int16_t column, int16_t row) {
  return &grid->slots[int32_t(row) * grid->columns + column];
}

// --- Start and end.

// The pool may grow to half the buffers memory allowed at start (the rest purged now), or to
// all of them again.
void set_tile_pool_halved(bool halved);
// Sizes and fills the pool from free memory. Fewer than 8 buffers: message 67, and the program
// ends.
void init_tile_pool();
// Closes and deletes the scratch file and leaves paging; tiles in memory keep their pixels.
void close_tile_scratch_file();

// --- Grids.

// Mode 0: no tile is made; 1: every tile gets a buffer (contents undefined); 2: every tile gets
// a buffer cleared to 0. False (and the grid freed) when the slots or tiles cannot be had.
enum tile_fill_mode : int16_t { tiles_none = 0, tiles_undefined = 1, tiles_cleared = 2 };
bool make_tile_grid(tile_grid* grid, image_record* owner, int16_t width, int16_t height,
                    tile_fill_mode mode);
bool fill_tile_grid(tile_grid* grid, tile_fill_mode mode);
void free_tile_grid(tile_grid* grid);
// Gives every buffer of the grid back to the pool and frees its scratch slots.
void release_grid_tiles(tile_grid* grid);
// Every tile of the grid back to zero; its buffers become the next victims.
void clear_tile_grid(tile_grid* grid);
// After a grid record was copied to another place: points its buffers at it.
void set_tile_grid_owner(tile_grid* grid, image_record* owner);
int32_t count_grid_tiles(const tile_grid* grid);
// The tiles of everything that may need a scratch slot (grid may be none).
int32_t count_needed_tiles(const tile_grid* grid);

// --- Tiles.

// The tile's buffer, stamped as used, or none ("Tiles: bad argument to load_tile", "Tiles: Out
// of Tiles"). Valid until the next call that may take a victim.
Handle load_tile(tile_grid* grid, int16_t column, int16_t row);
// Frees up to n buffers at the tail of the pool before a run loads several tiles.
void prefree_tile_buffers(int32_t n);
// A new stamp for a buffer in use.
void stamp_tile(tile_buffer* tile);

// --- Write-back.

// Writes the least recently used dirty tile (paging only); false when none is dirty.
bool write_oldest_dirty_tile();
// Writes a large grid's dirty tiles in file order (paging only).
void write_dirty_tiles(tile_grid* grid);
// Writes the current document's dirty tiles and gives memory back down to the reserve.
void tiles_idle();
// After palette controls are rebuilt or a floating window is hidden: unless memory is plenty,
// compacts it and runs tiles_idle.
void tiles_idle_hook();

// --- Memory for everyone else.

// Makes bytes + 100,000 bytes free, releasing tile buffers; false when they cannot be had.
bool ensure_memory(Size bytes);
Size tile_free_bytes();
Size tile_free_bytes_for(const image_record* record);
// The buffers now in the pool, and half those that free memory allowed at start (at least the
// smaller of that number and 8).
int32_t tile_pool_count();
int32_t tile_pool_half_target();
// Release buffers; the bytes freed (a negative request is returned unchanged).
Size purge_tiles(Size bytes);
Size purge_tiles_for(const image_record* record, Size bytes);
Size release_tiles_for_acquire();
Size release_tiles_keeping_row();
// A resource of the current resource file loaded once memory for it was made; none when it is
// missing or memory cannot be had.
Handle get_resource_with_memory(ResType type, short id);
// Loads an emptied resource handle the same way; false for none or when memory cannot be had.
bool load_handle_with_memory(Handle resource);

// --- The store's state, for the event loop and the diagnostics.

// Set by a failed scratch-file read or write; the event loop shows message 75 and clears it.
extern bool tile_io_error_pending;
// While set, purges keep only one buffer (a caller's large temporary need).
extern bool tile_keep_one_buffer;

struct tile_pool_info {
  int32_t buffer_count;
  int32_t target;
  int32_t free_buffers;
  int32_t reserve;
  bool paging;
  int32_t slot_count;
};
tile_pool_info tile_pool_state();
