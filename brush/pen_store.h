// The pen store: writes one dab into the tiles of the target image. A store finds the 120 x 120
// tiles the dab covers, saves each once for undo, loads it and hands it to the walker in
// row_proc, which cuts the dab into runs inside the tile and calls span_proc once per run.
#pragma once

#include <cstdint>

#include "brush/brush_methods.h"
#include "shell/procedure_tables.h"
#include "toolbox/types.h"

// What the pen store asks of the undo store, which is built after it. Unset: nothing is saved.
struct pen_store_neighbours_record {
  // Copies the tile of the target's image grid into the stroke's open undo record, the first
  // time in the record only.
  void (*save_tile_for_undo)(image_record* target, int16_t column, int16_t row) = does_nothing;
  // count pixels of the clone source composited with its layers, at (row, column) plus the
  // clone offset, wrapped as the source wraps. Unset: zeros, and cloning paints nothing (the
  // clone store asks still_default).
  void (*fetch_clone_row)(int16_t row, int16_t column, int16_t count, uint32_t* buffer) =
      [](int16_t, int16_t, int16_t count, uint32_t* buffer) {
        for (int16_t i = 0; i < count; ++i) buffer[i] = 0;
      };
  // The Window menu names the clone source.
  void (*rebuild_window_menu)() = does_nothing;
};
extern pen_store_neighbours_record pen_store_neighbours;

// The stores (store_procedure): the plain store of most methods, the clone store, which fetches
// the dab's source pixels into the scratch block first, the wet store of the wet methods, which
// paints the current document's wet layer, and the move store of the smears, which pulls pixels
// along the stroke and writes them itself.
void pen_store_plain(Handle dab, Point position, image_record* target);
void pen_store_clone(Handle dab, Point position, image_record* target);
void pen_store_wet(Handle dab, Point position, image_record* target);
void pen_store_move(Handle dab, Point position, image_record* target);

// The walkers (row_procedure): runs with coverage alone, with the paper grain under them, with
// the clone source's pixels (and the grain), the wet layer's runs with the image pixels and
// grain under them, and the displaced clone, which samples the source itself.
void walk_dab_rows(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile, int16_t x0,
                   int16_t y0, image_record* target);
void walk_dab_rows_grain(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile,
                         int16_t x0, int16_t y0, image_record* target);
void walk_dab_rows_clone(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile,
                         int16_t x0, int16_t y0, image_record* target);
void walk_dab_rows_clone_grain(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile,
                               int16_t x0, int16_t y0, image_record* target);
void walk_dab_rows_clone_displaced(const dab_record* dab, Point tile_pos, tile_buffer* tile,
                                   tile_buffer* image_tile, int16_t x0, int16_t y0, image_record* target);
void walk_dab_rows_wet(const dab_record* dab, Point tile_pos, tile_buffer* wet_tile, tile_buffer* image_tile,
                       int16_t x0, int16_t y0, image_record* target);

// Refills color_ramp from the secondary (entry 0) to the primary colour (entry 255), making it
// on first use; the ramp stays absent when its block cannot be had.
void build_color_ramp();
