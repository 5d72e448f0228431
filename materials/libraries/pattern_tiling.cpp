/*
 * Sizes the pattern dialog's thumbnail, fills rows of a plane tiled with that thumbnail in one of
 * three modes, and searches for the shift at which a rectangle's opposite edges join best.
 * pattern_row maps a plane position to a thumbnail cell and copies runs up to each thumbnail edge.
 * find_best_tiling_shift reads edge pixels into two scratch lines and scores each shift with
 * edge_difference.
 */
#include "materials/libraries/pattern_tiling.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imagestore/pixels/pixel_rows.h"
#include "toolbox/memory.h"

namespace {

// A modulo that is never negative: value -3 with side 5 gives r = -3, which is returned as 2, so a
// position pushed left or up still lands inside the tile.
int16_t wrapped(int32_t value, int16_t side) {
  const int32_t r = value % side;
  return int16_t(r < 0 ? r + side : r);
}

// Two scratch lines of n packed pixels. Either pointer is null when memory is short, which the
// caller checks, and the destructor frees whichever block was granted.
struct edge_buffers {
  uint32_t* a;
  uint32_t* b;
  explicit edge_buffers(int16_t n)
      : a(reinterpret_cast<uint32_t*>(NewPtr(Size(n) * 4))), b(reinterpret_cast<uint32_t*>(NewPtr(Size(n) * 4))) {}
  ~edge_buffers() {
    if (a != nullptr) DisposePtr(reinterpret_cast<Ptr>(a));
    if (b != nullptr) DisposePtr(reinterpret_cast<Ptr>(b));
  }
};

}  // namespace

// Example: height 100 and width 50 give 48 rows and (50 x 48 + 50) / 100 = 24 columns. Zero sides
// count as 1, and the shorter side is never below 1.
void pattern_thumbnail_size(int16_t height, int16_t width, int16_t* rows, int16_t* columns) {
  const int32_t h = std::max<int16_t>(height, 1), w = std::max<int16_t>(width, 1);
  if (h >= w) {
    *rows = pattern_thumbnail_side;
    *columns = int16_t(std::max<int32_t>((w * pattern_thumbnail_side + h / 2) / h, 1));
  } else {
    *columns = pattern_thumbnail_side;
    *rows = int16_t(std::max<int32_t>((h * pattern_thumbnail_side + w / 2) / w, 1));
  }
}

void pattern_row(const pattern_thumbnail& t, int16_t v, int16_t h, int16_t count, uint32_t* dest) {
  const int16_t nr = t.rows, nc = t.columns;
  int16_t row, col;
  switch (t.mode) {
    case tiling_rectangular:
      row = int16_t(v % nr);
      col = int16_t(h % nc);
      break;
    case tiling_brick_rows:
      row = int16_t(v % nr);
      // Each band of nr rows is moved right by one more shift: with nr 8, v 17, shift 3 and h 0,
      // col = wrapped(-6, 10) = 4.
      col = wrapped(h - int32_t(t.shift) * (v / nr), nc);
      break;
    case tiling_shifted_columns:
      col = int16_t(h % nc);
      row = wrapped(v - int32_t(t.shift) * (h / nc), nr);
      break;
    default:
      return;
  }
  // In mode 3 each next copy along the row starts S rows higher in the thumbnail.
  const int16_t row_step = t.mode == tiling_shifted_columns ? t.shift : 0;
  // The first run goes to the thumbnail's right edge, then whole widths follow from column 0: col
  // 7 of 10 with count 25 copies 3, 10, 10, then 2.
  int32_t left = count;
  int16_t run = int16_t(std::min<int32_t>(nc - col, left));
  while (left > 0) {
    std::memcpy(dest, t.pixels + int32_t(row) * nc + col, size_t(run) * 4);
    dest += run;
    left -= run;
    col = 0;
    row = wrapped(row - row_step, nr);
    run = int16_t(std::min<int32_t>(nc, left));
  }
}

int16_t shift_in_pixels(int16_t side, Fixed fraction) { return int16_t((int32_t(side) * fraction + 32768) >> 16); }

uint32_t edge_difference(const uint32_t* a, const uint32_t* b, int16_t n, int16_t offset) {
  uint32_t sum = 0;
  for (int16_t i = 0; i < n; ++i) {
    const uint32_t p = a[i], q = b[(i + offset) % n];
    for (int shift = 0; shift < 24; shift += 8) sum += uint32_t(std::abs(int32_t((p >> shift) & 0xFF) - int32_t((q >> shift) & 0xFF)));
  }
  return sum;
}

bool find_best_tiling_shift(image_record* image, const Rect& rect, int16_t* kind, int16_t* shift) {
  const int16_t w = int16_t(rect.right - rect.left), h = int16_t(rect.bottom - rect.top);
  edge_buffers edges(std::max(w, h));
  if (edges.a == nullptr || edges.b == nullptr) return false;
  tile_grid* grid = &image->image_grid;
  read_pixel_column(grid, rect.top, rect.left, h, edges.a);
  read_pixel_column(grid, rect.top, int16_t(rect.right - 1), h, edges.b);
  const uint32_t columns_joined = edge_difference(edges.a, edges.b, h, 0);
  read_pixel_row(grid, rect.top, rect.left, w, edges.a);
  read_pixel_row(grid, int16_t(rect.bottom - 1), rect.left, w, edges.b);
  const uint32_t rows_joined = edge_difference(edges.a, edges.b, w, 0);
  uint32_t best = 2147483647u;
  *kind = -1;
  *shift = -1;
  // The buffers still hold the top and bottom rows here. Each candidate adds the unshifted column
  // join to the row join at shift s.
  for (int16_t s = 0; s < w; ++s) {
    const uint32_t d = columns_joined + edge_difference(edges.a, edges.b, w, s);
    if (d < best) {
      best = d;
      *kind = 0;
      *shift = s;
    }
  }
  // The row loop overwrote the buffers, so the columns are read again. Strict < keeps the earliest
  // of equal scores, so a column shift wins only when it beats every row shift.
  read_pixel_column(grid, rect.top, rect.left, h, edges.a);
  read_pixel_column(grid, rect.top, int16_t(rect.right - 1), h, edges.b);
  for (int16_t s = 0; s < h; ++s) {
    const uint32_t d = rows_joined + edge_difference(edges.a, edges.b, h, s);
    if (d < best) {
      best = d;
      *kind = 1;
      *shift = s;
    }
  }
  return true;
}
