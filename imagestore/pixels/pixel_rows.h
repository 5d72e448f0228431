// Pixel runs: the one ordinary way to read and write the pixels of a tile grid.
//
// A run is (grid, y, x, count, buffer): count packed pixels from (x, y) rightward for rows,
// downward for columns. It may cross tile borders; it must lie inside the grid (the last tile
// row and column, beyond the image's edge, included). Tiles that were never made read as zero
// without taking a buffer. A run outside the grid is refused with the load_tile diagnostic: a
// reader gets zeros, a writer changes nothing.
#pragma once

#include <cstdint>

#include "imagestore/tiles/tile_store.h"
#include "shell/procedure_tables.h"

struct image_record;

void read_pixel_row(tile_grid* grid, int16_t y, int16_t x, int16_t count, uint32_t* buffer);
void write_pixel_row(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer);
// Writes blue, green and red; each tile pixel keeps its mask byte.
void write_pixel_row_rgb(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer);
void read_pixel_column(tile_grid* grid, int16_t y, int16_t x, int16_t count, uint32_t* buffer);
void write_pixel_column(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer);

// The row of the record's image (or wet layer) as it was before the operation that its newest
// undo record belongs to.
void read_saved_pixel_row(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer);
// A row of the wet layer's grid; each tile is saved into the newest undo record before it
// changes.
void write_mask_row_saving_undo(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer);

// What the pixel runs ask of the undo store, which is built after them. Unset: there is no
// undo record, so the saved row is the live one and nothing is saved.
struct pixel_run_neighbours {
  // The first shadow grid of the record's newest undo record, and whether that record covers
  // the wet layer; none when there is no undo record.
  tile_grid* (*newest_undo_shadow)(image_record* record, bool* covers_wet_layer) = answers_none<tile_grid>;
  void (*save_mask_tile_for_undo)(image_record* record, int16_t column, int16_t row, bool make_valid) = does_nothing;
};
extern pixel_run_neighbours pixel_neighbours;

// --- Blocks of 32-bit pixels.

// count pixels; the areas may overlap.
void copy_longs(uint32_t* destination, const uint32_t* source, uint16_t count);
void copy_longs_long(uint32_t* destination, const uint32_t* source, int32_t count);
void fill_longs(uint32_t* destination, uint16_t count, uint32_t value);
void fill_longs_long(uint32_t* destination, int32_t count, uint32_t value);

// Every step-th pixel of every step-th row of a tile: (120 / step)^2 pixels, row by row. step
// divides 120. The pixels of the tile to be subsampled next (or none) are fetched on the way.
void subsample_tile(const uint32_t* pixels, uint32_t* out, int16_t step, const uint32_t* upcoming = nullptr);

// The tiles a rectangle of the record's image touches, counted with one more tile column and
// one more tile row (the whole image when rect is none).
int32_t count_rect_tiles(const image_record* record, const Rect* rect);
// Holds the record's edit_bounds inside the image.
void clamp_mask_bounds(image_record* record);
