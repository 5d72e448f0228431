/*
 * Writes one dab into the target's tiles. paint_dab_tiles visits each tile under the dab, first
 * saves it for undo, then loads it, marks it dirty and hands it to row_proc. The walk_dab_rows
 * variants are such row_procs: each cuts the dab into runs with for_each_tile_run and fills one
 * span_run per run for span_proc, adding grain, wet-image or clone-scratch pointers by input kind.
 * The wet store runs the same loop over the document's wet grid and passes the image tile
 * alongside.
 */
#include "brush/pen_store.h"

#include <algorithm>

#include "brush/clone_source.h"
#include "brush/dab_tables.h"
#include "brush/pen_store_tiles.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "shell/messages.h"

using namespace pen_store_parts;

// Value-initialised, so every hook keeps its default until the undo store sets it: nothing is
// saved and clone rows come back as zeros.
pen_store_neighbours_record pen_store_neighbours = {};

namespace {

// Which pointers a walker fills beyond pixels and coverage. The choice is made at compile time, so
// each walker does only the work its inputs need.
enum class walk_inputs { coverage, grain, wet, clone, clone_grain };

constexpr bool reads_grain(walk_inputs inputs) {
  return inputs == walk_inputs::grain || inputs == walk_inputs::wet || inputs == walk_inputs::clone_grain;
}
constexpr bool reads_clone(walk_inputs inputs) {
  return inputs == walk_inputs::clone || inputs == walk_inputs::clone_grain;
}

// Hands each run of the dab inside one tile to span_proc.
template <walk_inputs inputs>
void walk_rows(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile, int16_t x0,
               int16_t y0, const image_record* target) {
  const grain_view grain = current_grain();
  const span_procedure span = span_proc;
  // Reused for every run. Fields an input kind never sets keep their zero value, so the coverage
  // walker's runs carry a null grain.
  span_run run{};
  for_each_tile_run<reads_clone(inputs), false>(
      dab, tile_pos, x0, y0, *target, [&](int32_t tile_row, int32_t column, const uint8_t* coverage, int16_t count) {
        const int32_t pixel = tile_row * tile_side + column;
        run.pixels = tile->pixels + pixel;
        run.coverage = coverage;
        run.count = count;
        if constexpr (reads_grain(inputs)) {
          // The grain wraps in both axes. For example, offset.v 10, y0 120 and tile_row 5 on a
          // 64-row grain give row 135 % 64 = 7. With no paper loaded, width and height are 1 and
          // stride is 0, so every run points at the flat row.
          const int32_t grain_row = (dab_values.grain_offset.v + y0 + tile_row) % grain.height;
          run.grain =
              grain.bytes + grain_row * grain.stride + (x0 + column + dab_values.grain_offset.h) % grain.width;
        }
        if constexpr (inputs == walk_inputs::wet) run.image = image_tile->pixels + pixel;
        // dab_scratch holds the clone rectangle from its top left, max_dab_width pixels a row.
        // With clone_rect.top 130, y0 120 and tile_row 15, the source row is 15 - 10 = 5.
        if constexpr (reads_clone(inputs))
          run.source = dab_scratch.pixels + (tile_row - (clone_rect.top - y0)) * max_dab_width +
                       (column - (clone_rect.left - x0));
        span(run);
      });
}

}  // namespace

void walk_dab_rows(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile, int16_t x0,
                   int16_t y0, image_record* target) {
  walk_rows<walk_inputs::coverage>(dab, tile_pos, tile, image_tile, x0, y0, target);
}

void walk_dab_rows_grain(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile,
                         int16_t x0, int16_t y0, image_record* target) {
  walk_rows<walk_inputs::grain>(dab, tile_pos, tile, image_tile, x0, y0, target);
}

void walk_dab_rows_wet(const dab_record* dab, Point tile_pos, tile_buffer* wet_tile, tile_buffer* image_tile,
                       int16_t x0, int16_t y0, image_record* target) {
  walk_rows<walk_inputs::wet>(dab, tile_pos, wet_tile, image_tile, x0, y0, target);
}

void walk_dab_rows_clone(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile,
                         int16_t x0, int16_t y0, image_record* target) {
  walk_rows<walk_inputs::clone>(dab, tile_pos, tile, image_tile, x0, y0, target);
}

void walk_dab_rows_clone_grain(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile,
                               int16_t x0, int16_t y0, image_record* target) {
  walk_rows<walk_inputs::clone_grain>(dab, tile_pos, tile, image_tile, x0, y0, target);
}

void pen_store_parts::paint_dab_tiles(const dab_record* record, const Rect& dab, const Rect& area,
                                      image_record* target) {
  tile_grid* grid = &target->image_grid;
  for_each_dab_tile(area, *grid, [&](int16_t column, int16_t row) {
    // Saved before the tile is loaded and painted, so the undo record holds the tile as it was
    // before the dab.
    if (dab_values.undo_on) pen_store_neighbours.save_tile_for_undo(target, column, row);
    const Handle tile = load_tile(grid, column, row);
    if (tile == nullptr) {
      debug_message(tile_missing);
      // Returning false stops for_each_dab_tile, so the tiles after this one get no paint from
      // this dab.
      return false;
    }
    // Marked dirty before it is painted.
    tile_of(tile)->flags |= tile_dirty;
    // The plain walk passes no image tile. (column, row) times tile_side is the tile's origin in
    // the image.
    row_proc(record, tile_position(dab, column, row), tile_of(tile), nullptr, int16_t(column * tile_side),
             int16_t(row * tile_side), target);
    return true;
  });
}

void pen_store_parts::draw_dab_clone_cursor(Point position) {
  if (clone_cursor_wanted() && !dab_values.replaying)
    draw_clone_cursor(int16_t(position.h + clone_offset.h), int16_t(position.v + clone_offset.v));
}

void pen_store_plain(Handle dab, Point position, image_record* target) {
  const dab_record* record = dab_of(dab);
  if (record == nullptr || target == nullptr || row_proc == nullptr) return;
  if (current_pen_method.clone_color) take_pending_clone_offset(position, false);
  choose_grain_offset();
  const Rect r = dab_rect(*record, position);
  if (outside_image(r, *target)) return;
  if (current_pen_method.clone_color) draw_dab_clone_cursor(position);
  // The document is flagged as changed only once the dab is known to reach the image.
  if (current_document) current_document->changed = 1;
  // Keeps the dab block in place while tiles are loaded; its earlier state comes back when the
  // scope ends.
  const locked_handle lock(dab);
  paint_dab_tiles(record, r, r, target);
}

void pen_store_wet(Handle dab, Point position, image_record* target) {
  const dab_record* record = dab_of(dab);
  image_record* document = current_document;
  if (record == nullptr || target == nullptr || document == nullptr || row_proc == nullptr) return;
  if (current_pen_method.clone_color) take_pending_clone_offset(position, false);
  choose_grain_offset();
  dab_values.wet_mark = current_pen_method.wet_passes > 0 ? 0 : 2;
  const Rect r = dab_rect(*record, position);
  // The grain offset and wet_mark are already set even when the wet layer is off and nothing is
  // painted.
  if (outside_image(r, *target) || !document->wet_on) return;
  if (current_pen_method.clone_color) draw_dab_clone_cursor(position);
  document->changed = 1;
  // The stroke's undo record holds wet-layer tiles, so that undoing it restores the wet layer
  // and leaves the image alone.
  if (!target->undo_off && dab_values.undo_on)
    if (undo_record* newest = newest_undo_record(document)) newest->wet_record = 1;
  const locked_handle lock(dab);
  for_each_dab_tile(r, document->image_grid, [&](int16_t column, int16_t row) {
    const Handle image_tile = load_tile(&document->image_grid, column, row);
    if (image_tile == nullptr) {
      debug_message(tile_missing);
      return false;
    }
    // The image tile stays in memory while the wet tile is saved and loaded.
    tile_of(image_tile)->flags |= tile_pinned;
    // The save runs while the image tile is pinned, and undo_on is handed on to it rather than
    // tested here.
    pixel_neighbours.save_mask_tile_for_undo(document, column, row, dab_values.undo_on);
    const Handle wet_tile = load_tile(&document->wet_grid, column, row);
    // Unpinned once the wet tile is loaded; the image tile is still passed to row_proc below.
    tile_of(image_tile)->flags &= ~tile_pinned;
    if (wet_tile == nullptr) {
      debug_message(tile_missing);
      return false;
    }
    tile_of(wet_tile)->flags |= tile_dirty;
    row_proc(record, tile_position(r, column, row), tile_of(wet_tile), tile_of(image_tile),
             int16_t(column * tile_side), int16_t(row * tile_side), target);
    return true;
  });
}

void build_color_ramp() {
  // Made on first use. If NewPtr fails, the ramp stays null and nothing is filled.
  if (color_ramp == nullptr) {
    color_ramp = reinterpret_cast<uint32_t*>(NewPtr(256 * sizeof(uint32_t)));
    if (color_ramp == nullptr) return;
  }
  for (int32_t i = 0; i < 256; ++i) {
    // Weight (i << 16) / 255 maps 0..254 onto 0..65279; for example, i = 128 gives 32896. At i =
    // 255 the formula yields 65536, which the mask would turn into 0, so 65535 is used instead.
    const uint32_t w = i == 255 ? 65535u : uint32_t(((i << 16) / 255) & 0xFFFF);
    // The mask byte is cleared, so entries carry colour bits only.
    color_ramp[i] = blend_pixels(current_colors.secondary, current_colors.primary, w) & pixel_colour_bits;
  }
}
