/*
 * Reads a run of an image row as if the image repeated across the plane. Without wrap, the run is
 * clipped and the parts off the image take the paper colour. With wrap, the start point is folded
 * into the image by the wrap kind, and the run is read in segments split at each right edge.
 */
#include "scene3d/painting/wrapped_image_rows.h"

#include <algorithm>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"

namespace {

// These are the values of image->wrap_kind; any other kind leaves destination unwritten.
enum : int16_t { wrap_tiled = 1, wrap_rows_shifted = 2, wrap_columns_shifted = 3 };

// Folds the remainder into 0..period-1, negative values included: wrapped(-3, 10) is 7.
int32_t wrapped(int32_t value, int32_t period) {
  const int32_t r = value % period;
  return r < 0 ? r + period : r;
}

// Divides rounding toward minus infinity to match wrapped: floor_div(-1, 10) is -1 and
// floor_div(-11, 10) is -2.
int32_t floor_div(int32_t value, int32_t period) {
  return value >= 0 ? value / period : -((-value + period - 1) / period);
}

void read(image_record* image, int32_t row, int32_t column, int32_t count, uint32_t* destination) {
  read_pixel_row(&image->image_grid, int16_t(row), int16_t(column), int16_t(count), destination);
}

// Clips the run to the image and fills the parts off its edges with paper. For example, column -2,
// count 5 and width 10 writes two paper pixels, then columns 0..2.
void read_unwrapped(image_record* image, int32_t row, int32_t column, int32_t count, uint32_t* destination) {
  const int32_t width = image->width, height = image->height;
  const uint32_t paper = image->paper_colour;
  if (row < 0 || row >= height || column + count < 1 || column >= width) {
    std::fill_n(destination, count, paper);
    return;
  }
  if (column < 0) {
    std::fill_n(destination, -column, paper);
    destination += -column;
    count += column;
    column = 0;
  }
  if (column + count > width) {
    const int32_t beyond = column + count - width;
    std::fill_n(destination + count - beyond, beyond, paper);
    count -= beyond;
  }
  read(image, row, column, count, destination);
}

}  // namespace

void read_wrapped_image_row(image_record* image, int16_t row_in, int16_t column_in, int16_t count_in,
                            uint32_t* destination) {
  if (!image || count_in <= 0) return;
  int32_t row = row_in, column = column_in, count = count_in;
  if (!image->wrap_on) {
    read_unwrapped(image, row, column, count, destination);
    return;
  }
  const int32_t width = image->width, height = image->height, shift = image->wrap_offset;
  // An empty image leaves destination unwritten.
  if (width <= 0 || height <= 0) return;
  switch (image->wrap_kind) {
    case wrap_tiled:
      row = wrapped(row, height);
      column = wrapped(column, width);
      break;
    case wrap_rows_shifted: {
      // Each tile down shifts columns by the offset: with height 10, row 23 gives q 2, row 3, and
      // the column minus twice the shift.
      const int32_t q = floor_div(row, height);
      row -= q * height;
      column = wrapped(column - shift * q, width);
      break;
    }
    case wrap_columns_shifted: {
      // Here each tile to the right shifts rows by the offset instead.
      const int32_t q = floor_div(column, width);
      column -= q * width;
      row = wrapped(row - shift * q, height);
      break;
    }
    default: return;
  }
  if (width - column >= count) {
    read(image, row, column, count, destination);
    return;
  }
  // The first segment to the image's right edge, then whole image rows, then the rest.
  const bool same_row = image->wrap_kind != wrap_columns_shifted;
  int32_t segment = width - column;
  read(image, row, column, segment, destination);
  uint32_t* at = destination + segment;
  count -= segment;
  const uint32_t* first_whole = nullptr;
  while (count > 0) {
    // Each next tile to the right lies one shift further back in rows.
    if (!same_row) row = wrapped(row - shift, height);
    segment = std::min(count, width);
    // Within one row every whole-width segment holds the same pixels, so later ones copy the first
    // instead of reading again.
    if (same_row && first_whole) std::memcpy(at, first_whole, size_t(segment) * sizeof(uint32_t));
    else read(image, row, 0, segment, at);
    if (segment == width && !first_whole) first_whole = at;
    at += segment;
    count -= segment;
  }
}
