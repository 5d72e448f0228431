/*
 * Reads a run of the clone source image at the shared clone offset into a buffer, taking pixels
 * either from the source's own grid or from its layers composited. fetch_row adds the offset in 32
 * bits and then takes one of two routes. Without wrap it fills the part outside the source with 0
 * or the paper colour and reads the rest. With wrap it maps the start into the image by the wrap
 * kind, then reads the run in pieces of at most one image width, copying a repeated whole row
 * instead of reading it again.
 */
#include "effects/clone_source_rows.h"

#include "brush/clone_source.h"
#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"

namespace {

enum : int16_t { wrap_both = 1, wrap_shift_rows = 2, wrap_shift_columns = 3 };

using piece_reader = void (*)(image_record* source, int16_t y, int16_t x, int16_t count, uint32_t* buffer);

void read_grid_piece(image_record* source, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  read_pixel_row(&source->image_grid, y, x, count, buffer);
}

void read_composite_piece(image_record* source, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
  composite_layers_row(source, y, x, count, buffer);
}

// a mod b, made non-negative.
int32_t wrap_into(int32_t a, int32_t b) {
  const int32_t r = a % b;
  return r < 0 ? r + b : r;
}

// Division rounded towards minus infinity, so -1 / 5 gives -1 and row -1 belongs to the repetition
// above.
int32_t floor_div(int32_t a, int32_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

void read_unwrapped(image_record* source, int32_t y, int32_t x, int32_t n, uint32_t* buffer, uint32_t outside,
                    piece_reader read) {
  const int32_t height = source->height, width = source->width;
  // A row outside the image, or a run wholly left or right of it (its last pixel x + n - 1 below
  // 0), is all outside colour.
  if (y < 0 || y >= height || x + n < 1 || x >= width) {
    fill_longs_long(buffer, n, outside);
    return;
  }
  if (x < 0) {
    fill_longs_long(buffer, -x, outside);
    buffer += -x;
    n += x;
    x = 0;
  }
  if (x + n > width) {
    fill_longs_long(buffer + (width - x), x + n - width, outside);
    n = width - x;
  }
  // After clipping, x and n lie within the image, so the 16-bit casts hold.
  read(source, int16_t(y), int16_t(x), int16_t(n), buffer);
}

void read_wrapped(image_record* source, int32_t y, int32_t x, int32_t n, uint32_t* buffer, piece_reader read) {
  const int32_t height = source->height, width = source->width, offset = source->wrap_offset;
  const int16_t kind = source->wrap_kind;
  if (kind == wrap_both) {
    y = wrap_into(y, height);
    x = wrap_into(x, width);
  } else if (kind == wrap_shift_rows) {
    // Kind 2 shifts repetition k sideways by k times the offset. With height 100, offset 10 and y
    // = 250: k = 2, y becomes 50 and x is moved left by 20.
    const int32_t k = floor_div(y, height);
    y -= k * height;
    x = wrap_into(x - k * offset, width);
  } else if (kind == wrap_shift_columns) {
    const int32_t k = floor_div(x, width);
    x -= k * width;
    y = wrap_into(y - k * offset, height);
  } else {
    return;
  }
  if (width - x >= n) {
    read(source, int16_t(y), int16_t(x), int16_t(n), buffer);
    return;
  }
  // The first piece runs to the right edge; each later one starts at column 0.
  const int32_t first = width - x;
  read(source, int16_t(y), int16_t(x), int16_t(first), buffer);
  buffer += first;
  n -= first;
  const uint32_t* whole_row = nullptr;  // kinds 1 and 2: every later piece is the same row
  while (n > 0) {
    const int32_t piece = n >= width ? width : n;
    // For kind 3, each wrap past the right edge enters the next repetition, whose rows sit a
    // further offset lower, so the row read steps up by the offset.
    if (kind == wrap_shift_columns) y = wrap_into(y - offset, height);
    if (whole_row != nullptr) {
      copy_longs_long(buffer, whole_row, piece);
    } else {
      read(source, int16_t(y), 0, int16_t(piece), buffer);
      // Only a full-width piece is reused, and only for kinds 1 and 2, where y stays fixed across
      // pieces.
      if (piece == width && kind != wrap_shift_columns) whole_row = buffer;
    }
    buffer += piece;
    n -= piece;
  }
}

void fetch_row(int16_t row, int16_t column, int16_t count, uint32_t* buffer, bool paper_outside, piece_reader read) {
  image_record* source = clone_source_image;
  // The modulo steps divide by the source's size: an empty image reads nothing.
  if (source == nullptr || count <= 0 || source->height <= 0 || source->width <= 0) return;
  // Row and column plus offset may leave the 16-bit range, so they are summed in 32 bits before
  // wrapping or clipping.
  const int32_t y = int32_t(row) + clone_offset.v, x = int32_t(column) + clone_offset.h;
  if (source->wrap_on)
    read_wrapped(source, y, x, count, buffer, read);
  else
    read_unwrapped(source, y, x, count, buffer, paper_outside ? source->paper_colour : 0, read);
}

}  // namespace

void fetch_source_row(int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  fetch_row(row, column, count, buffer, false, read_grid_piece);
}

void fetch_tiled_row(int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  fetch_row(row, column, count, buffer, true, read_grid_piece);
}

void fetch_clone_row(int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  fetch_row(row, column, count, buffer, true, read_composite_piece);
}
