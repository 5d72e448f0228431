/*
 * Mirrors pixel rows in an image's tile grid, one row or one pair of rows at a time, through
 * buffers taken from run_memory. mirror_rows reverses each row of a rectangle left to right, and
 * exchange_row_pairs swaps rows from the outer edges inward. Both take a byte mask, and only the
 * bytes it selects move. The public entry points choose that mask: colour_bytes for a selection,
 * so the mask byte stays put, and all ones for a floater, so the whole pixel moves.
 */
#include "effects/flips/flip_rows.h"

#include <algorithm>

#include "effects/run_memory.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_list = 1;
constexpr int16_t horizontal_message = 48, vertical_message = 49;
// Selects the low three bytes of each 32-bit pixel; the fourth byte of every pixel is left where
// it was.
constexpr uint32_t colour_bytes = 0x00FFFFFFu;

void begin_flip_progress(bool horizontal) {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  Str255 text;
  GetIndString(text, message_list, horizontal ? horizontal_message : vertical_message);
  begin_progress(text);
}

// The pixels of a row mirrored, all four bytes or only the colour.
void mirror_row(uint32_t* row, int16_t width, uint32_t moved) {
  // i and j meet in the middle: for width 5 the pairs are (0,4) and (1,3), and pixel 2 stays. Each
  // step keeps a's bytes outside moved and takes b's bytes inside it.
  for (int16_t i = 0, j = int16_t(width - 1); i < j; ++i, --j) {
    const uint32_t a = row[i], b = row[j];
    row[i] = (a & ~moved) | (b & moved);
    row[j] = (b & ~moved) | (a & moved);
  }
}

// The bytes of the two rows exchanged, all four or only the colour.
void exchange_rows(uint32_t* upper, uint32_t* lower, int16_t width, uint32_t moved) {
  for (int16_t i = 0; i < width; ++i) {
    const uint32_t a = upper[i], b = lower[i];
    upper[i] = (a & ~moved) | (b & moved);
    lower[i] = (b & ~moved) | (a & moved);
  }
}

flip_status mirror_rows(image_record* image, const Rect& rect, uint32_t moved) {
  const int16_t width = int16_t(rect.right - rect.left), height = int16_t(rect.bottom - rect.top);
  if (width <= 0 || height <= 0) return flip_status::done;
  run_memory memory;
  uint32_t* row = memory.take<uint32_t>(width);
  // Checked before any row is touched, so no_memory means the image is unchanged.
  if (memory.short_of_memory()) return flip_status::no_memory;
  begin_flip_progress(true);
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    read_pixel_row(&image->image_grid, y, rect.left, width, row);
    mirror_row(row, width, moved);
    write_pixel_row(&image->image_grid, y, rect.left, width, row);
    if (rows_cancelled_and_undone(y - rect.top, height)) return flip_status::cancelled;
  }
  end_progress();
  return flip_status::done;
}

flip_status exchange_row_pairs(image_record* image, const Rect& rect, uint32_t moved) {
  const int16_t width = int16_t(rect.right - rect.left), height = int16_t(rect.bottom - rect.top);
  // A single row has no partner, so a height of 1 is already done.
  if (width <= 0 || height <= 1) return flip_status::done;
  run_memory memory;
  uint32_t* upper = memory.take<uint32_t>(width);
  uint32_t* lower = memory.take<uint32_t>(width);
  if (memory.short_of_memory()) return flip_status::no_memory;
  begin_flip_progress(false);
  // For height 5 the pairs are rows (0,4) and (1,3), and the middle row 2 is not touched; progress
  // counts against height / 2 = 2 pairs.
  for (int16_t y = rect.top, y2 = int16_t(rect.bottom - 1); y < y2; ++y, --y2) {
    read_pixel_row(&image->image_grid, y, rect.left, width, upper);
    read_pixel_row(&image->image_grid, y2, rect.left, width, lower);
    exchange_rows(upper, lower, width, moved);
    write_pixel_row(&image->image_grid, y, rect.left, width, upper);
    write_pixel_row(&image->image_grid, y2, rect.left, width, lower);
    if (rows_cancelled_and_undone(y - rect.top, height / 2)) return flip_status::cancelled;
  }
  end_progress();
  return flip_status::done;
}

}  // namespace

flip_status flip_rows_rgb(image_record* image, const Rect& rect) { return mirror_rows(image, rect, colour_bytes); }

flip_status flip_rows_vertical_rgb(image_record* image, const Rect& rect) {
  return exchange_row_pairs(image, rect, colour_bytes);
}

flip_status flip_floater_rows(image_record* floater, bool horizontal) {
  // Rect fields run top, left, bottom, right, so this covers the whole floater from its origin.
  const Rect whole{0, 0, floater->height, floater->width};
  return horizontal ? mirror_rows(floater, whole, ~0u) : exchange_row_pairs(floater, whole, ~0u);
}
