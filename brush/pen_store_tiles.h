// What the pen stores share: the dab's rectangle, the tiles under it, the paper grain as the
// walkers read it, and the grain offset of a dab. Used by the stores only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/dab_records.h"
#include "brush/dab_values.h"
#include "imagestore/image/image_record.h"
#include "materials/paper.h"
#include "shell/random_numbers.h"
#include "toolbox/memory.h"

namespace pen_store_parts {

inline constexpr char tile_missing[] = "PenStore: Tile pointer is null";

// The grain read before any paper is loaded: flat, and long enough for any run.
inline const std::array<uint8_t, 2 * tile_side> flat_grain = [] {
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

inline grain_view current_grain() {
  if (current_paper.grain == nullptr || *current_paper.grain == nullptr || current_paper.width <= 0 ||
      current_paper.height <= 0)
    return {flat_grain.data(), 1, 1, 0};
  return {reinterpret_cast<const uint8_t*>(*current_paper.grain), current_paper.width, current_paper.height,
          current_paper.stride};
}

// The dab rectangle of a dab placed at position.
inline Rect dab_rect(const dab_record& dab, Point position) {
  const int16_t top = int16_t(position.v - dab.origin_row);
  const int16_t left = int16_t(position.h - dab.origin_column);
  return {top, left, int16_t(top + dab.height), int16_t(left + dab.width)};
}

inline bool outside_image(const Rect& r, const image_record& target) {
  return r.top >= target.height || r.bottom < 0 || r.left >= target.width || r.right < 0;
}

// The grain offset of the dab, random with the random-grain flag.
inline void choose_grain_offset() {
  if (!(current_pen_method.stroke_flags & stroke_random_grain)) {
    dab_values.grain_offset = {0, 0};
    return;
  }
  const grain_view grain = current_grain();
  dab_values.grain_offset.h = int16_t((int32_t(random16()) * grain.width) >> 16);
  dab_values.grain_offset.v = int16_t((int32_t(random16()) * grain.height) >> 16);
}

// The tiles under the rectangle, clamped to the grid, visited row by row from the top, until
// visit answers false.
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
inline const dab_record* dab_of(Handle dab) {
  return dab != nullptr && *dab != nullptr ? reinterpret_cast<const dab_record*>(*dab) : nullptr;
}

inline Point tile_position(const Rect& r, int16_t column, int16_t row) {
  return {int16_t(r.top - row * tile_side), int16_t(r.left - column * tile_side)};
}

// Cuts the dab into runs inside one tile (tile_pos: the dab's top left relative to the tile's;
// (x0, y0) the tile's origin in the image) and the target, and with clone_clip inside
// clone_rect, and calls visit(tile row, tile column of the first pixel, its coverage, count) for
// each, the rows from the top or, with bottom_up, from the bottom.
template <bool clone_clip, bool bottom_up, typename Visit>
void for_each_tile_run(const dab_record* dab, Point tile_pos, int16_t x0, int16_t y0, const image_record& target,
                       Visit visit) {
  if (tile_pos.h >= tile_side || tile_pos.h + dab->width <= 0 || tile_pos.v >= tile_side ||
      tile_pos.v + dab->height <= 0)
    return;
  int32_t r0 = std::max<int32_t>(0, tile_pos.v);
  int32_t r1 = std::min({tile_side - 1, tile_pos.v + dab->height - 1, target.height - 1 - y0});
  int32_t c0 = std::max<int32_t>(0, tile_pos.h);
  int32_t c1 = std::min({tile_side - 1, tile_pos.h + dab->width - 1, target.width - 1 - x0});
  if constexpr (clone_clip) {
    r0 = std::max<int32_t>(r0, clone_rect.top - y0);
    r1 = std::min<int32_t>(r1, clone_rect.bottom - 1 - y0);
    c0 = std::max<int32_t>(c0, clone_rect.left - x0);
    c1 = std::min<int32_t>(c1, clone_rect.right - 1 - x0);
  }
  if (r1 < r0 || c1 < c0) return;
  const dab_row_entry* rows = dab_rows(dab);
  const int32_t step = bottom_up ? -1 : 1;
  for (int32_t tile_row = bottom_up ? r1 : r0; bottom_up ? tile_row >= r0 : tile_row <= r1; tile_row += step) {
    const dab_row_entry& entry = rows[tile_row - tile_pos.v];
    uint32_t offset = entry.run_offset;
    for (int16_t k = 0; k < entry.run_count; ++k) {
      const dab_run* run = dab_run_at(dab, offset);
      offset += uint32_t(run->size);
      const int32_t s0 = run->start_column;
      const int32_t length = run->length;
      if (s0 > c1 - tile_pos.h || s0 + length <= c0 - tile_pos.h) continue;
      const int32_t first = std::max(0, c0 - tile_pos.h - s0);
      const int32_t last = std::min(length - 1, c1 - tile_pos.h - s0);
      visit(tile_row, tile_pos.h + s0 + first, dab_run_coverage(run) + first, int16_t(last - first + 1));
    }
  }
}

// Keeps a dab's block in place while tiles are loaded under it.
struct locked_handle {
  explicit locked_handle(Handle h) : handle(h), state(HGetState(h)) { HLock(h); }
  ~locked_handle() { HSetState(handle, state); }
  Handle handle;
  SignedByte state;
};

// Saves each tile of the target under area for undo, loads it and hands it to row_proc with
// the dab placed at dab's top left. A tile that cannot be loaded ends the dab with the message.
void paint_dab_tiles(const dab_record* record, const Rect& dab, const Rect& area, image_record* target);

// The source cross at the dab's source point, unless a recorded stroke is replayed or the
// preference is off.
void draw_dab_clone_cursor(Point position);

}  // namespace pen_store_parts
