/*
 * Holds the display and render grid records and paints grids into blocks of pixels. bands_across
 * turns one axis's offset, spacing and thickness into runs of covered block pixels.
 * render_grid_block_reduced fills the background unless the grid is transparent, then paints lines
 * or dots from those runs. The full-size and single-row forms call it with step 1. snap_to_grid
 * rounds a point to the display grid's nearest line.
 */
#include "imagestore/rulers/grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The display grid starts from the defaults with snapping on; the render grid is the plain
// default.
grid_record display_grid = [] {
  grid_record grid = default_grid;
  grid.snap = 1;
  return grid;
}();
grid_record render_grid = default_grid;

namespace {

// One set of parallel lines across a block of extent pixels: the half-open runs of pixels they
// cover, first to last.
struct band { int32_t first, end; };

// start is the block's first image coordinate on this axis, and step is the reduction. Results are
// in block pixels.
std::vector<band> bands_across(double start, double offset, double spacing, double thickness, int32_t extent,
                               int32_t step) {
  std::vector<band> bands;
  // The negated test also catches a NaN spacing, which yields no bands.
  if (!(spacing > 0.0) || extent <= 0) return bands;
  const double scaled_spacing = spacing / step;
  // The band width is rounded to block pixels but is at least 1, so a thickness of 1 at step 4
  // (which rounds to 0) still shows.
  const int32_t width = std::max<int32_t>(1, int32_t(std::floor(thickness / step + 0.5)));
  // k indexes the last line at or before start, so the walk begins just left of the block. For
  // example, start 30, offset 0, spacing 12 and thickness 1 give x = -6.5; that band falls outside
  // and is dropped. The next x is 5.5, which gives the band [5,6).
  const double k = std::floor((start - offset) / spacing);
  for (double x = (k * spacing + offset - thickness / 2 - start) / step; std::floor(x) < extent; x += scaled_spacing) {
    const int32_t first = int32_t(std::floor(x));
    // A band crossing either edge of the block is clipped to it.
    const int32_t begin = std::max<int32_t>(first, 0), end = std::min<int32_t>(first + width, extent);
    if (begin < end) bands.push_back({begin, end});
  }
  return bands;
}

void fill_run(uint32_t* row, int32_t first, int32_t end, uint32_t colour) { std::fill(row + first, row + end, colour); }

}  // namespace

void render_grid_block_reduced(const grid_record& grid, uint32_t* block, const Rect& rect, int16_t n,
                               int32_t row_length) {
  const int32_t step = std::max<int16_t>(n, 1);
  // The block size is the rectangle's size divided by step, rounded up: a width of 100 at n = 3
  // gives 34.
  const int32_t width = (rect.right - rect.left + step - 1) / step, height = (rect.bottom - rect.top + step - 1) / step;
  if (width <= 0 || height <= 0) return;
  // When transparent, the block's existing pixels show between the lines.
  if (!grid.transparent) {
    for (int32_t y = 0; y < height; ++y) fill_run(block + y * row_length, 0, width, grid.background_colour);
  }
  // Dots take both sets of bands; each single-direction type takes only its own.
  const bool vertical = grid.type != grid_horizontal_lines, horizontal = grid.type != grid_vertical_lines;
  const std::vector<band> columns =
      vertical ? bands_across(rect.left, grid.x_offset, grid.horizontal_spacing, grid.thickness, width, step)
               : std::vector<band>{};
  const std::vector<band> rows =
      horizontal ? bands_across(rect.top, grid.y_offset, grid.vertical_spacing, grid.thickness, height, step)
                 : std::vector<band>{};
  const uint32_t line = grid.line_colour;
  // Lines across the whole block; dots only where a row band meets a column band.
  if (grid.type != grid_dots) {
    for (int32_t y = 0; y < height && !columns.empty(); ++y)
      for (const band& c : columns) fill_run(block + y * row_length, c.first, c.end, line);
    for (const band& r : rows)
      for (int32_t y = r.first; y < r.end; ++y) fill_run(block + y * row_length, 0, width, line);
    return;
  }
  // Dots fill only the crossings of row and column bands.
  for (const band& r : rows)
    for (int32_t y = r.first; y < r.end; ++y)
      for (const band& c : columns) fill_run(block + y * row_length, c.first, c.end, line);
}

void render_grid_block(const grid_record& grid, uint32_t* block, const Rect& rect, int32_t row_length) {
  render_grid_block_reduced(grid, block, rect, 1, row_length);
}

void render_grid_row(int16_t row, int16_t left, int16_t width, uint32_t* pixels) {
  // A one-row block needs a row length equal to its width.
  const Rect one_row = {row, left, int16_t(row + 1), int16_t(left + width)};
  render_grid_block(render_grid, pixels, one_row, width);
}

void snap_to_grid(Fixed point[2]) {
  const grid_record& grid = display_grid;
  if (!grid.shown || !grid.snap) return;
  const auto nearest = [](Fixed value, double offset, double spacing) {
    if (!(spacing > 0.0)) return value;
    // Adding 0.5 before floor rounds to the nearest line. For example, 17 pixels with spacing 12
    // gives floor(1.92) = 1, so the point moves to 12.
    const double n = std::floor((value / 65536.0 - offset) / spacing + 0.5);
    return Fixed((n * spacing + offset) * 65536.0 + 0.5);
  };
  // A dot grid snaps both coordinates.
  if (grid.type != grid_horizontal_lines) point[0] = nearest(point[0], grid.x_offset, grid.horizontal_spacing);
  if (grid.type != grid_vertical_lines) point[1] = nearest(point[1], grid.y_offset, grid.vertical_spacing);
}
