#include "brush/pen_store.h"

#include <algorithm>
#include <array>

#include "brush/brush_settings.h"
#include "brush/dab_records.h"
#include "brush/dab_values.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/current_colours.h"
#include "materials/paper.h"
#include "shell/messages.h"
#include "shell/random_numbers.h"
#include "toolbox/memory.h"

pen_store_neighbours_record pen_store_neighbours = {};

namespace {

constexpr char tile_missing[] = "PenStore: Tile pointer is null";

// The grain read before any paper is loaded: flat, and long enough for any run.
const std::array<uint8_t, 2 * tile_side> flat_grain = [] {
  std::array<uint8_t, 2 * tile_side> row{};
  row.fill(128);
  return row;
}();

// The paper grain as the walkers index it: rows of stride bytes, each repeating its start.
struct grain_view {
  const uint8_t* bytes;
  int32_t width;
  int32_t height;
  int32_t stride;
};

grain_view current_grain() {
  if (current_paper.grain == nullptr || *current_paper.grain == nullptr || current_paper.width <= 0 ||
      current_paper.height <= 0)
    return {flat_grain.data(), 1, 1, 0};
  return {reinterpret_cast<const uint8_t*>(*current_paper.grain), current_paper.width, current_paper.height,
          current_paper.stride};
}

// The dab rectangle of a dab placed at position.
Rect dab_rect(const dab_record& dab, Point position) {
  const int16_t top = int16_t(position.v - dab.origin_row);
  const int16_t left = int16_t(position.h - dab.origin_column);
  return {top, left, int16_t(top + dab.height), int16_t(left + dab.width)};
}

bool outside_image(const Rect& r, const image_record& target) {
  return r.top >= target.height || r.bottom < 0 || r.left >= target.width || r.right < 0;
}

// Common step of the stores: the grain offset of the dab, random with the random-grain flag.
void choose_grain_offset() {
  if (!(current_pen_method.stroke_flags & stroke_random_grain)) {
    dab_values.grain_offset = {0, 0};
    return;
  }
  const grain_view grain = current_grain();
  dab_values.grain_offset.h = int16_t((int32_t(random16()) * grain.width) >> 16);
  dab_values.grain_offset.v = int16_t((int32_t(random16()) * grain.height) >> 16);
}

// The tiles under the rectangle, clamped to the grid, visited row by row from the top.
template <typename Visit>
void for_each_dab_tile(const Rect& r, const tile_grid& grid, Visit visit) {
  const int16_t first_column = int16_t(std::max(0, r.left / tile_side));
  const int16_t last_column = int16_t(std::min((r.right - 1) / tile_side, grid.columns - 1));
  const int16_t first_row = int16_t(std::max(0, r.top / tile_side));
  const int16_t last_row = int16_t(std::min((r.bottom - 1) / tile_side, grid.rows - 1));
  for (int16_t row = first_row; row <= last_row; ++row)
    for (int16_t column = first_column; column <= last_column; ++column)
      if (!visit(column, row)) return;
}

// The dab of a handle, or none for an empty one.
const dab_record* dab_of(Handle dab) {
  return dab != nullptr && *dab != nullptr ? reinterpret_cast<const dab_record*>(*dab) : nullptr;
}

Point tile_position(const Rect& r, int16_t column, int16_t row) {
  return {int16_t(r.top - row * tile_side), int16_t(r.left - column * tile_side)};
}

enum class walk_inputs { coverage, grain, wet };

// Cuts the dab into runs inside one tile and hands each to span_proc.
template <walk_inputs inputs>
void walk_rows(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer* image_tile, int16_t x0,
               int16_t y0, const image_record* target) {
  if (tile_pos.h >= tile_side || tile_pos.h + dab->width <= 0 || tile_pos.v >= tile_side ||
      tile_pos.v + dab->height <= 0)
    return;
  const int32_t r0 = std::max<int32_t>(0, tile_pos.v);
  const int32_t r1 = std::min({tile_side - 1, tile_pos.v + dab->height - 1, target->height - 1 - y0});
  const int32_t c0 = std::max<int32_t>(0, tile_pos.h);
  const int32_t c1 = std::min({tile_side - 1, tile_pos.h + dab->width - 1, target->width - 1 - x0});
  if (r1 < r0 || c1 < c0) return;

  const grain_view grain = current_grain();
  int32_t grain_row = 0;
  if constexpr (inputs != walk_inputs::coverage) grain_row = (dab_values.grain_offset.v + y0 + r0) % grain.height;

  const span_procedure span = span_proc;
  const dab_row_entry* rows = dab_rows(dab);
  span_run run{};
  for (int32_t tile_row = r0; tile_row <= r1; ++tile_row) {
    const dab_row_entry& entry = rows[tile_row - tile_pos.v];
    uint32_t offset = entry.run_offset;
    for (int16_t k = 0; k < entry.run_count; ++k) {
      const dab_run* dab_run_here = dab_run_at(dab, offset);
      offset += uint32_t(dab_run_here->size);
      const int32_t s0 = dab_run_here->start_column;
      const int32_t length = dab_run_here->length;
      if (s0 > c1 - tile_pos.h || s0 + length <= c0 - tile_pos.h) continue;
      const int32_t first = std::max(0, c0 - tile_pos.h - s0);
      const int32_t last = std::min(length - 1, c1 - tile_pos.h - s0);
      const int32_t column = tile_pos.h + s0 + first;
      const int32_t pixel = tile_row * tile_side + column;
      run.pixels = tile->pixels + pixel;
      run.coverage = dab_run_coverage(dab_run_here) + first;
      run.count = int16_t(last - first + 1);
      if constexpr (inputs != walk_inputs::coverage)
        run.grain = grain.bytes + grain_row * grain.stride + (x0 + column + dab_values.grain_offset.h) % grain.width;
      if constexpr (inputs == walk_inputs::wet) run.image = image_tile->pixels + pixel;
      span(run);
    }
    if constexpr (inputs != walk_inputs::coverage)
      if (++grain_row == grain.height) grain_row = 0;
  }
}

// Keeps a dab's block in place while tiles are loaded under it.
struct locked_handle {
  explicit locked_handle(Handle h) : handle(h), state(HGetState(h)) { HLock(h); }
  ~locked_handle() { HSetState(handle, state); }
  Handle handle;
  SignedByte state;
};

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

void pen_store_plain(Handle dab, Point position, image_record* target) {
  const dab_record* record = dab_of(dab);
  if (record == nullptr || target == nullptr || row_proc == nullptr) return;
  choose_grain_offset();
  const Rect r = dab_rect(*record, position);
  if (outside_image(r, *target)) return;
  if (current_document) current_document->changed = 1;
  const locked_handle lock(dab);
  tile_grid* grid = &target->image_grid;
  for_each_dab_tile(r, *grid, [&](int16_t column, int16_t row) {
    if (dab_values.undo_on && pen_store_neighbours.save_tile_for_undo)
      pen_store_neighbours.save_tile_for_undo(target, column, row);
    const Handle tile = load_tile(grid, column, row);
    if (tile == nullptr) {
      debug_message(tile_missing);
      return false;
    }
    tile_of(tile)->flags |= tile_dirty;
    row_proc(record, tile_position(r, column, row), tile_of(tile), nullptr, int16_t(column * tile_side),
             int16_t(row * tile_side), target);
    return true;
  });
}

void pen_store_wet(Handle dab, Point position, image_record* target) {
  const dab_record* record = dab_of(dab);
  image_record* document = current_document;
  if (record == nullptr || target == nullptr || document == nullptr || row_proc == nullptr) return;
  choose_grain_offset();
  dab_values.wet_mark = current_pen_method.wet_passes > 0 ? 0 : 2;
  const Rect r = dab_rect(*record, position);
  if (outside_image(r, *target) || !document->wet_on) return;
  document->changed = 1;
  const locked_handle lock(dab);
  for_each_dab_tile(r, document->image_grid, [&](int16_t column, int16_t row) {
    const Handle image_tile = load_tile(&document->image_grid, column, row);
    if (image_tile == nullptr) {
      debug_message(tile_missing);
      return false;
    }
    // The image tile stays in memory while the wet tile is saved and loaded.
    tile_of(image_tile)->flags |= tile_pinned;
    if (pixel_neighbours.save_mask_tile_for_undo)
      pixel_neighbours.save_mask_tile_for_undo(document, column, row, dab_values.undo_on);
    const Handle wet_tile = load_tile(&document->wet_grid, column, row);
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
  if (color_ramp == nullptr) {
    color_ramp = reinterpret_cast<uint32_t*>(NewPtr(256 * sizeof(uint32_t)));
    if (color_ramp == nullptr) return;
  }
  for (int32_t i = 0; i < 256; ++i) {
    const uint32_t w = i == 255 ? 65535u : uint32_t(((i << 16) / 255) & 0xFFFF);
    color_ramp[i] = blend_pixels(current_colors.secondary, current_colors.primary, w) & pixel_colour_bits;
  }
}
