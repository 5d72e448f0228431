// Pixel runs cut at tile borders, each piece copied to or from its tile.
#include "imagestore/pixels/pixel_rows.h"

#include <algorithm>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "shell/messages.h"

pixel_run_neighbours pixel_neighbours = {};

namespace {

enum class run_axis { row, column };

// A piece of a run inside one tile: the tile, the index of its first pixel among the tile's
// pixels, its length and where it starts in the caller's buffer.
struct run_piece {
  int16_t column;
  int16_t row;
  int32_t first;
  int32_t length;
  int32_t offset;
};

template <run_axis axis>
constexpr int32_t pixel_step = axis == run_axis::row ? 1 : tile_side;

template <run_axis axis>
bool run_inside(const tile_grid* grid, int16_t y, int16_t x, int16_t count) {
  const int32_t along = axis == run_axis::row ? x : y, across = axis == run_axis::row ? y : x;
  const int32_t along_tiles = axis == run_axis::row ? grid->columns : grid->rows;
  const int32_t across_tiles = axis == run_axis::row ? grid->rows : grid->columns;
  if (grid->slots != nullptr && count >= 1 && along >= 0 && along + count <= along_tiles * tile_side &&
      across >= 0 && across < across_tiles * tile_side)
    return true;
  debug_message("Tiles: bad argument to load_tile");
  return false;
}

// Calls piece(run_piece) for each tile of the run, first to last.
template <run_axis axis, typename Fn>
void cut_run(int16_t y, int16_t x, int16_t count, Fn piece) {
  const int32_t along = axis == run_axis::row ? x : y, across = axis == run_axis::row ? y : x;
  const int32_t last = along + count - 1;
  const int16_t fixed_tile = int16_t(across / tile_side);
  const int32_t fixed_place = across % tile_side;
  int32_t offset = 0;
  for (int32_t tile = along / tile_side; tile <= last / tile_side; ++tile) {
    const int32_t start = tile == along / tile_side ? along % tile_side : 0;
    const int32_t end = tile == last / tile_side ? last % tile_side : tile_side - 1;
    run_piece p;
    p.column = axis == run_axis::row ? int16_t(tile) : fixed_tile;
    p.row = axis == run_axis::row ? fixed_tile : int16_t(tile);
    p.first = axis == run_axis::row ? fixed_place * tile_side + start : start * tile_side + fixed_place;
    p.length = end - start + 1;
    p.offset = offset;
    piece(p);
    offset += p.length;
  }
}

// Before a run over several tiles: frees a buffer for each tile it must bring in.
template <run_axis axis>
void prefree_for_run(tile_grid* grid, int16_t y, int16_t x, int16_t count) {
  const int32_t along = axis == run_axis::row ? x : y;
  if (along / tile_side == (along + count - 1) / tile_side) return;
  int32_t missing = 0;
  cut_run<axis>(y, x, count, [&](const run_piece& p) {
    if (grid_slot(grid, p.column, p.row)->buffer == nullptr) ++missing;
  });
  prefree_tile_buffers(missing);
}

template <run_axis axis>
void copy_from_tile(uint32_t* out, const uint32_t* pixels, int32_t length) {
  if constexpr (axis == run_axis::row) {
    std::memcpy(out, pixels, size_t(length) * 4);
  } else {
    for (int32_t i = 0; i < length; ++i) out[i] = pixels[i * tile_side];
  }
}

// Reads a run: a tile in memory is stamped, one with a copy is brought in, and a row piece of
// a tile without a copy (or one that cannot be loaded) reads as zero.
template <run_axis axis>
void read_run(tile_grid* grid, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  if (!run_inside<axis>(grid, y, x, count)) {
    if (count > 0) std::memset(buffer, 0, size_t(count) * 4);
    return;
  }
  prefree_for_run<axis>(grid, y, x, count);
  cut_run<axis>(y, x, count, [&](const run_piece& p) {
    tile_slot* slot = grid_slot(grid, p.column, p.row);
    Handle buffer_handle = slot->buffer;
    if (buffer_handle != nullptr) {
      stamp_tile(tile_of(buffer_handle));
    } else if (axis == run_axis::column || !(slot->position & tile_no_copy)) {
      // Columns bring every tile in, so that those without a copy come in as zero.
      buffer_handle = load_tile(grid, p.column, p.row);
    }
    if (buffer_handle == nullptr)
      std::memset(buffer + p.offset, 0, size_t(p.length) * 4);
    else
      copy_from_tile<axis>(buffer + p.offset, tile_of(buffer_handle)->pixels + p.first, p.length);
  });
}

enum class store_kind { whole, keep_mask };

template <run_axis axis, store_kind kind>
void store_into_tile(uint32_t* pixels, const uint32_t* in, int32_t length) {
  constexpr int32_t step = pixel_step<axis>;
  if constexpr (kind == store_kind::whole && axis == run_axis::row) {
    std::memcpy(pixels, in, size_t(length) * 4);
  } else {
    for (int32_t i = 0; i < length; ++i) {
      uint32_t& pixel = pixels[i * step];
      pixel = kind == store_kind::whole ? in[i] : (in[i] & pixel_colour_bits) | (pixel & pixel_mask_bits);
    }
  }
}

// Writes a run; before_piece(slot, piece) runs ahead of each piece's write.
template <run_axis axis, store_kind kind, typename Before>
void write_run(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer, Before before_piece) {
  if (!run_inside<axis>(grid, y, x, count)) return;
  cut_run<axis>(y, x, count, [&](const run_piece& p) {
    tile_slot* slot = grid_slot(grid, p.column, p.row);
    before_piece(slot, p);
    Handle buffer_handle = slot->buffer;
    if (buffer_handle != nullptr)
      stamp_tile(tile_of(buffer_handle));
    else
      buffer_handle = load_tile(grid, p.column, p.row);
    if (buffer_handle == nullptr) return;
    tile_buffer* tile = tile_of(buffer_handle);
    tile->flags |= tile_dirty;
    store_into_tile<axis, kind>(tile->pixels + p.first, buffer + p.offset, p.length);
  });
}

constexpr auto nothing_before = [](tile_slot*, const run_piece&) {};

}  // namespace

void read_pixel_row(tile_grid* grid, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  read_run<run_axis::row>(grid, y, x, count, buffer);
}

void write_pixel_row(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer) {
  write_run<run_axis::row, store_kind::whole>(grid, y, x, count, buffer, nothing_before);
}

void write_pixel_row_rgb(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer) {
  write_run<run_axis::row, store_kind::keep_mask>(grid, y, x, count, buffer, nothing_before);
}

void read_pixel_column(tile_grid* grid, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  read_run<run_axis::column>(grid, y, x, count, buffer);
}

void write_pixel_column(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer) {
  write_run<run_axis::column, store_kind::whole>(grid, y, x, count, buffer, nothing_before);
}

void read_saved_pixel_row(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  bool covers_wet_layer = false;
  tile_grid* shadow = pixel_neighbours.newest_undo_shadow(record, &covers_wet_layer);
  tile_grid* live = covers_wet_layer ? &record->wet_grid : &record->image_grid;
  if (shadow == nullptr) {
    read_pixel_row(live, y, x, count, buffer);
    return;
  }
  if (!run_inside<run_axis::row>(live, y, x, count) || !run_inside<run_axis::row>(shadow, y, x, count)) {
    if (count > 0) std::memset(buffer, 0, size_t(count) * 4);
    return;
  }
  cut_run<run_axis::row>(y, x, count, [&](const run_piece& p) {
    // A tile saved in the undo record comes from there; any other is as it was, live.
    tile_grid* source = (grid_slot(shadow, p.column, p.row)->position & tile_no_copy) ? live : shadow;
    Handle buffer_handle = load_tile(source, p.column, p.row);
    if (buffer_handle == nullptr)
      std::memset(buffer + p.offset, 0, size_t(p.length) * 4);
    else
      copy_from_tile<run_axis::row>(buffer + p.offset, tile_of(buffer_handle)->pixels + p.first, p.length);
  });
}

void write_mask_row_saving_undo(tile_grid* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer) {
  write_run<run_axis::row, store_kind::whole>(grid, y, x, count, buffer, [&](tile_slot* slot, const run_piece& p) {
    if (slot->buffer == nullptr || (slot->position & tile_no_copy))
      pixel_neighbours.save_mask_tile_for_undo(grid->owner, p.column, p.row, true);
  });
}

void copy_longs(uint32_t* destination, const uint32_t* source, uint16_t count) {
  std::memmove(destination, source, size_t(count) * 4);
}

void copy_longs_long(uint32_t* destination, const uint32_t* source, int32_t count) {
  if (count > 0) std::memmove(destination, source, size_t(count) * 4);
}

void fill_longs(uint32_t* destination, uint16_t count, uint32_t value) {
  std::fill_n(destination, count, value);
}

void fill_longs_long(uint32_t* destination, int32_t count, uint32_t value) {
  if (count > 0) std::fill_n(destination, count, value);
}

void subsample_tile(const uint32_t* pixels, uint32_t* out, int16_t step, const uint32_t* upcoming) {
  // The rows read are far apart in a large view: each row's cache lines are asked for some rows
  // ahead of their use, and the upcoming tile's lines one tile ahead, so that the memory is
  // fetched while earlier rows are copied.
  constexpr int32_t pixels_a_line = 16, rows_ahead = 8;
  const auto prefetch_row = [](const uint32_t* row) {
    for (int32_t column = 0; column < tile_side; column += pixels_a_line) __builtin_prefetch(row + column);
  };
  for (int32_t row = 0; row < rows_ahead * step && row < tile_side; row += step) prefetch_row(pixels + row * tile_side);
  for (int32_t row = 0; row < tile_side; row += step) {
    if (row + rows_ahead * step < tile_side) prefetch_row(pixels + (row + rows_ahead * step) * tile_side);
    if (upcoming != nullptr) prefetch_row(upcoming + row * tile_side);
    const uint32_t* source = pixels + row * tile_side;
    for (int32_t column = 0; column < tile_side; column += step) *out++ = source[column];
  }
}

int32_t count_rect_tiles(const image_record* record, const Rect* rect) {
  Rect r = rect ? *rect : Rect{0, 0, record->height, record->width};
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, record->height);
  r.right = std::min(r.right, record->width);
  const int32_t c0 = r.left / tile_side, c1 = (r.right - 1) / tile_side + 1;
  const int32_t r0 = r.top / tile_side, r1 = (r.bottom - 1) / tile_side + 1;
  return (c1 - c0 + 1) * (r1 - r0 + 1);
}

void clamp_mask_bounds(image_record* record) {
  Rect& bounds = record->edit_bounds;
  bounds.top = std::max<int16_t>(bounds.top, 0);
  bounds.left = std::max<int16_t>(bounds.left, 0);
  bounds.bottom = std::min(bounds.bottom, record->height);
  bounds.right = std::min(bounds.right, record->width);
}
