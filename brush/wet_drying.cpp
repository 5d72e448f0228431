/*
 * Dries the wet layer into the canvas. Every made tile of the wet layer is walked: its canvas tile
 * is saved for undo when asked, and its paint is blended into the canvas. Then, under an undo step
 * whose kind keeps a second shadow, the wet grid is swapped into that record before the layer is
 * hidden and cleared.
 */
#include "brush/wet_drying.h"

#include <utility>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/row_blends.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"

namespace {

constexpr int16_t dry_menu_name = 65;

// A tile counts as made when its slot holds a buffer or its position lacks the no-copy flag; every
// other wet tile is skipped.
bool tile_made(const tile_grid* grid, int16_t column, int16_t row) {
  const tile_slot* slot = grid_slot(grid, column, row);
  return slot->buffer != nullptr || !(slot->position & tile_no_copy);
}

}  // namespace

bool dry_wet_layer(image_record* image, wet_dry_mode mode) {
  if (!image->wet_on || !image->wet_shown || !image->wet_grid.slots) return true;
  if (mode == wet_dry_own_undo && !begin_undo(image, undo_dry_wet, dry_menu_name)) return false;
  // The undo step is the caller's (or the one just opened), never whatever the last stroke left.
  const bool save = mode != wet_dry_plain;
  tile_grid* wet = &image->wet_grid;
  for (int16_t row = 0; row < wet->rows; ++row)
    for (int16_t column = 0; column < wet->columns; ++column) {
      if (!tile_made(wet, column, row)) continue;
      save_tile_for_undo(image, column, row, save);
      Handle canvas = load_tile(&image->image_grid, column, row);
      Handle paint = load_tile(wet, column, row);
      if (!canvas || !paint) continue;
      canvas = load_tile(&image->image_grid, column, row);
      tile_of(canvas)->flags |= tile_dirty;
      blend_row_by_curve(tile_of(canvas)->pixels, tile_of(paint)->pixels, int16_t(tile_pixel_count), 1);
    }
  // The swap comes before the clear, so the record keeps the paint and the grid then cleared is
  // the one the record held.
  if (save) {
    undo_record* record = newest_undo_record(image);
    if (record && kind_has_second_shadow(record->kind)) {
      std::swap(image->wet_grid, record->second_shadow);
      set_tile_grid_owner(&image->wet_grid, image);
      set_tile_grid_owner(&record->second_shadow, record->document);
      record->mask_only = 1;  // undo gives the layer its paint back
    }
  }
  image->wet_shown = 0;
  clear_tile_grid(&image->wet_grid);
  return true;
}
