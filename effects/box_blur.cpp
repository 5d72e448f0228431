#include "effects/box_blur.h"

#include <algorithm>
#include <climits>

#include "effects/box_geometry.h"
#include "effects/effect_neighbours.h"
#include "effects/streamed_mask_blur.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_no_memory = 11;

tile_grid* grid_of(image_record* image, uint8_t grid) {
  return grid == blur_third_grid ? &image->third_grid : &image->image_grid;
}

// The passes of one blur, over the lines of its rectangles.
struct blur_run {
  image_record* image;
  uint8_t grid;
  bool wrap;
  uint32_t lanes;
  uint32_t* in;
  uint32_t* out;
  const uint8_t* division;
  int32_t line, total;
  bool (*interrupted)();

  // Progress after count more lines; true when the blur must stop.
  bool next_lines(int32_t count) {
    line += count;
    const int64_t fraction = int64_t(line) * 65536 / total;
    if (update_progress(uint16_t(std::min<int64_t>(fraction, progress_complete)))) return true;
    return interrupted && interrupted();
  }
  // Each row of rows, read across span, boxed with n and written back; false when stopped.
  bool rows(const wide_rect& rows, const wide_rect& span, int16_t n) {
    for (int32_t y = rows.top; y < rows.bottom; ++y) {
      read_extended_row(image, grid, int16_t(y), int16_t(span.left), int16_t(span.width()), in, wrap);
      average_line(in, out, int16_t(span.width()), n, division, lanes);
      write_clipped_row(image, grid, int16_t(y), int16_t(span.left), int16_t(span.width()), out);
      if (next_lines(1)) return false;
    }
    return true;
  }
  // The same for each column of columns, one column at a time (when no band buffer was had).
  bool columns(const wide_rect& columns, const wide_rect& span, int16_t n) {
    if (band) return column_bands(columns, span, n);
    for (int32_t x = columns.left; x < columns.right; ++x) {
      read_extended_column(image, grid, int16_t(x), int16_t(span.top), int16_t(span.height()), in, wrap);
      average_line(in, out, int16_t(span.height()), n, division, lanes);
      write_clipped_column(image, grid, int16_t(x), int16_t(span.top), int16_t(span.height()), out);
      if (next_lines(1)) return false;
    }
    return true;
  }

  // The column pass done row by row, a band of band_columns columns at a time: the band's rows
  // across span are read whole first (so every sum sees the original pixels, as a column read
  // would), then each row whose window is complete is made from running sums per column and
  // written. The same values as the column-at-a-time pass, without reading the tiles across.
  // Columns outside the image are never written, so they are only counted.
  uint32_t* band = nullptr;  // span rows x band_columns pixels, then the sums and one row out
  static constexpr int32_t band_columns = tile_side;

  bool column_bands(const wide_rect& columns, const wide_rect& span, int16_t n) {
    const int32_t first = std::max<int32_t>(columns.left, 0), end = std::min<int32_t>(columns.right, image->width);
    const int32_t length = span.height();
    for (int32_t x = first; x < end; x += band_columns) {
      const int32_t width = std::min(band_columns, end - x);
      for (int32_t j = 0; j < length; ++j)
        read_pixel_row(grid_of(image, grid), extended_row(span.top + j), int16_t(x), int16_t(width),
                       band + size_t(j) * size_t(width));
      if (length >= n) average_band(int16_t(x), width, span.top, length, n);
      if (next_lines(width)) return false;
    }
    return !next_lines(columns.width() - std::max<int32_t>(end - first, 0));
  }

  int16_t extended_row(int32_t y) const {
    const int32_t h = image->height;
    return int16_t(wrap ? (y % h + h) % h : std::clamp<int32_t>(y, 0, h - 1));
  }

  void average_band(int16_t x, int32_t width, int32_t top, int32_t length, int16_t n) {
    uint32_t* sums = band + size_t(length) * size_t(width);  // a row of sums a lane
    uint32_t* row = sums + 4 * size_t(width);
    const int32_t half = n / 2, last = length - n + half;
    auto lane_rows = [&](auto each_lane) {
      int c = 0;
      for (int shift = 0; shift < 32; shift += 8)
        if ((lanes >> shift) & 255) each_lane(shift, sums + size_t(c++) * size_t(width));
    };
    lane_rows([&](int shift, uint32_t* sum) {
      std::fill_n(sum, width, 0u);
      for (int32_t k = 0; k < n; ++k) {
        const uint32_t* from = band + size_t(k) * size_t(width);
        for (int32_t i = 0; i < width; ++i) sum[i] += (from[i] >> shift) & 255;
      }
    });
    for (int32_t j = half;; ++j) {
      const int32_t y = top + j;
      if (y >= 0 && y < image->height) {
        const uint32_t* original = band + size_t(j) * size_t(width);
        for (int32_t i = 0; i < width; ++i) row[i] = original[i] & ~lanes;
        lane_rows([&](int shift, const uint32_t* sum) {
          for (int32_t i = 0; i < width; ++i) row[i] |= uint32_t(division[sum[i]]) << shift;
        });
        write_pixel_row(grid_of(image, grid), int16_t(y), x, int16_t(width), row);
      }
      if (j == last) break;
      const uint32_t* leaving = band + size_t(j - half) * size_t(width);
      const uint32_t* entering = band + size_t(j - half + n) * size_t(width);
      lane_rows([&](int shift, uint32_t* sum) {
        for (int32_t i = 0; i < width; ++i) sum[i] = sum[i] - ((leaving[i] >> shift) & 255) + ((entering[i] >> shift) & 255);
      });
    }
  }
};

}  // namespace

void average_line(const uint32_t* source, uint32_t* destination, int16_t length, int16_t n, const uint8_t* division,
                  uint32_t lanes) {
  const int16_t half = int16_t(n / 2);
  if (length < n || lanes == 0) {
    std::copy_n(source, length, destination);
    return;
  }
  // The ends keep their pixels; between them the first lane's pass copies the other bytes.
  const int16_t last = int16_t(length - n + half);
  std::copy_n(source, half, destination);
  std::copy_n(source + last + 1, length - last - 1, destination + last + 1);
  const uint32_t* kept_from = source;
  // One lane at a time: a single sliding sum keeps the loop tight. 32 bits: a wide window's
  // sum does not fit in 16.
  for (int shift = 0; shift < 32; shift += 8) {
    if (((lanes >> shift) & 255) == 0) continue;
    const uint32_t kept = ~(uint32_t(255) << shift);
    uint32_t sum = 0;
    for (int16_t k = 0; k < n; ++k) sum += (source[k] >> shift) & 255;
    for (int16_t i = half;; ++i) {
      destination[i] = (kept_from[i] & kept) | uint32_t(division[sum]) << shift;
      if (i == last) break;
      sum = sum - ((source[i - half] >> shift) & 255) + ((source[i - half + n] >> shift) & 255);
    }
    kept_from = destination;
  }
}

// count pixels from origin along a line of limit pixels, read through read_run(first, n, out):
// with wrap, positions beyond either end come round from the other; otherwise positions before
// the line repeat its first pixel read, positions beyond it the last, and a run that misses the
// line is all its nearest end pixel.
template <typename ReadRun>
void read_extended(int32_t origin, int16_t count, int32_t limit, uint32_t* line, bool wrap, ReadRun read_run) {
  if (count <= 0) return;
  if (wrap) {
    // Each stretch from a wrapped position to the line's end, or to the run's end.
    for (int32_t done = 0; done < count;) {
      const int32_t at = ((origin + done) % limit + limit) % limit;
      const int32_t n = std::min<int32_t>(count - done, limit - at);
      read_run(at, n, line + done);
      done += n;
    }
    return;
  }
  const int32_t first = std::clamp<int32_t>(origin, 0, limit - 1);
  const int32_t end = std::clamp<int32_t>(origin + count, first + 1, limit);
  if (end <= origin || first >= origin + count) {
    uint32_t edge;
    read_run(first, 1, &edge);
    std::fill_n(line, count, edge);
    return;
  }
  read_run(first, end - first, line + (first - origin));
  std::fill_n(line, first - origin, line[first - origin]);
  std::fill_n(line + (end - origin), origin + count - end, line[end - 1 - origin]);
}

void read_extended_row(image_record* image, uint8_t grid, int16_t y, int16_t x, int16_t count, uint32_t* line,
                       bool wrap) {
  tile_grid* g = grid_of(image, grid);
  y = std::clamp<int16_t>(y, 0, int16_t(image->height - 1));
  read_extended(x, count, image->width, line, wrap, [&](int32_t first, int32_t n, uint32_t* out) {
    read_pixel_row(g, y, int16_t(first), int16_t(n), out);
  });
}

void read_extended_column(image_record* image, uint8_t grid, int16_t x, int16_t y, int16_t count, uint32_t* line,
                          bool wrap) {
  tile_grid* g = grid_of(image, grid);
  x = std::clamp<int16_t>(x, 0, int16_t(image->width - 1));
  read_extended(y, count, image->height, line, wrap, [&](int32_t first, int32_t n, uint32_t* out) {
    read_pixel_column(g, int16_t(first), x, int16_t(n), out);
  });
}

void write_clipped_row(image_record* image, uint8_t grid, int16_t y, int16_t x, int16_t count, const uint32_t* line) {
  if (y < 0 || y >= image->height) return;
  const int32_t first = std::max<int32_t>(x, 0), end = std::min<int32_t>(int32_t(x) + count, image->width);
  if (first >= end) return;
  write_pixel_row(grid_of(image, grid), y, int16_t(first), int16_t(end - first), line + (first - x));
}

void write_clipped_column(image_record* image, uint8_t grid, int16_t x, int16_t y, int16_t count,
                          const uint32_t* line) {
  if (x < 0 || x >= image->width) return;
  const int32_t first = std::max<int32_t>(y, 0), end = std::min<int32_t>(int32_t(y) + count, image->height);
  if (first >= end) return;
  write_pixel_column(grid_of(image, grid), int16_t(first), x, int16_t(end - first), line + (first - y));
}

void box_blur(Rect* r, Fixed radius, image_record* image, uint8_t grid, uint8_t interruptible) {
  // The mask alone blurs fastest streamed as rows of bytes; the grid passes serve when it cannot be.
  if (blur_mask_streamed(r, radius, image, grid, interruptible != 0)) return;
  run_box_passes(r, radius, image, {grid, false, 0xFF00'0000u, interruptible != 0});
}

Rect box_blur_reach(const Rect& r, Fixed radius, const image_record* image) {
  const box_halves h = halves_of(radius);
  const wide_rect changed =
      wide_rect{r.top, r.left, r.bottom, r.right}.grown(h.R + h.a1 + h.a2).within({0, 0, image->height, image->width});
  if (changed.width() <= 0 || changed.height() <= 0) return {0, 0, 0, 0};
  return {int16_t(changed.top), int16_t(changed.left), int16_t(changed.bottom), int16_t(changed.right)};
}

void run_box_passes(Rect* r, Fixed radius, image_record* image, const box_passes& passes) {
  const uint8_t grid = passes.grid;
  const auto [R, a1, a2] = halves_of(radius);
  const int16_t k1 = int16_t(2 * a1 + 1), k2 = int16_t(2 * a2 + 1);
  const wide_rect image_rect = {0, 0, image->height, image->width};
  const wide_rect given = {r->top, r->left, r->bottom, r->right};
  // Beyond the reach of both passes outside the image, rows and columns only repeat the edge:
  // working on them changes nothing inside it.
  const wide_rect A = given.grown(R).within(image_rect.grown(a1 + a2));
  const wide_rect B = A.grown(a1), D = B.grown(a2);
  const int32_t longest = std::max(D.width(), D.height());
  uint32_t* in = nullptr;
  uint32_t* out = nullptr;
  uint8_t* division = nullptr;
  // Lines beyond the 16-bit range (an absurd radius from a damaged file) count as no memory.
  const bool fits = longest + 16 <= SHRT_MAX && D.left >= -SHRT_MAX && D.top >= -SHRT_MAX && D.right <= SHRT_MAX &&
                    D.bottom <= SHRT_MAX;
  if (fits) {
    in = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * longest + 64));
    out = in ? reinterpret_cast<uint32_t*>(NewPtr(Size(4) * longest + 64)) : nullptr;
    division = out ? reinterpret_cast<uint8_t*>(NewPtr(Size(256) * k1)) : nullptr;
  }
  if (!division) {
    if (out) DisposePtr(reinterpret_cast<Ptr>(out));
    if (in) DisposePtr(reinterpret_cast<Ptr>(in));
    report_error(message_no_memory);
    return;
  }
  for (int32_t s = 0; s < 256 * k1; ++s) division[s] = uint8_t(s / k1);

  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  Str255 text;
  GetIndString(text, 1, box_blur_message);
  begin_progress(text);
  const int32_t total = std::max<int32_t>(B.width() + A.height() + (a2 > 0 ? D.width() + B.height() : 0), 1);
  blur_run run{image,    grid, passes.wrap, passes.lanes, in, out, division, 0, total,
               passes.interruptible ? effect_hooks.blur_interrupted : nullptr};
  // The faster column pass needs a band of rows; without the memory the columns go one by one.
  run.band = reinterpret_cast<uint32_t*>(
      NewPtr(Size(4) * (Size(D.height()) + 5) * Size(blur_run::band_columns)));
  if (A.width() > 0 && A.height() > 0) {
    const bool first_pass_done = run.rows(A, B, k1) && run.columns(B, B, k1);
    if (first_pass_done && a2 > 0 && run.rows(B, D, k2)) run.columns(D, D, k2);
  }
  end_progress();
  if (run.band) DisposePtr(reinterpret_cast<Ptr>(run.band));
  DisposePtr(reinterpret_cast<Ptr>(division));
  DisposePtr(reinterpret_cast<Ptr>(out));
  DisposePtr(reinterpret_cast<Ptr>(in));
  *r = box_blur_reach(*r, radius, image);
}
