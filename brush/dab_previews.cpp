/*
 * Draws the brush palette's grey pictures of a dab. draw_dab_preview builds a coverage grid
 * through dab_coverage_grid and copies it, inverted, into the centre of the pixel block; the grid
 * is freed here. draw_squeezed_dab_preview needs no grid: it maps each screen pixel through the
 * pen's inverse transform and shades it by its distance to the minimum and maximum outlines.
 */
#include "brush/dab_previews.h"

#include <algorithm>
#include <cmath>

#include "brush/dab_profiles.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

uint32_t grey(int g) { return uint32_t(g) * 0x010101u; }

uint32_t* pixel_row(uint32_t* pixels, int row, int row_bytes) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + ptrdiff_t(row) * row_bytes);
}

}  // namespace

void draw_dab_preview(Fixed size, Fixed angle, const pen_record& pen, uint32_t* pixels, int height,
                      int width, int row_bytes) {
  soft_edge_table soft_edges;
  // The soft-edge table is filled, with k of 6.0 pixels, only when the profile reads it; other
  // profiles pass nullptr.
  if (pen.profile == profile_soft_edge) fill_soft_edge_table(soft_edges, 6 << 16);
  int16_t columns, rows, column_offset, row_offset;
  Ptr grid = dab_coverage_grid(size, angle, pen, pen.profile == profile_soft_edge ? soft_edges : nullptr,
                               &columns, &rows, &column_offset, &row_offset, int16_t(height),
                               int16_t(width));
  if (!grid) return;
  // For a 40 x 40 block and a 9 x 9 grid, the top-left corner is at (20 - 4, 20 - 4) = (16, 16).
  int top = height / 2 - rows / 2, left = width / 2 - columns / 2;
  for (int j = 0; j < std::min<int>(rows, height); ++j) {
    const auto* coverage = reinterpret_cast<const uint8_t*>(grid) + ptrdiff_t(j) * columns;
    uint32_t* out = pixel_row(pixels, top + j, row_bytes) + left;
    for (int i = 0; i < std::min<int>(columns, width); ++i) out[i] = grey(255 - coverage[i]);
  }
  DisposePtr(grid);
}

void draw_squeezed_dab_preview(const pen_record& pen, uint32_t* pixels, int height, int width,
                               int row_bytes, double zoom) {
  double outer = Fix2X(pen.max_size) * zoom, inner = Fix2X(pen.min_size) * zoom;
  const Fixed* t = pen.inverse_transform;
  double t11 = Fix2X(t[0]), t12 = Fix2X(t[1]), t21 = Fix2X(t[2]), t22 = Fix2X(t[3]);
  for (int row = 0; row < height; ++row) {
    uint32_t* out = pixel_row(pixels, row, row_bytes);
    double y = row - height / 2;
    for (int column = 0; column < width; ++column) {
      double x = column - width / 2;
      double rho = std::sqrt(x * x + y * y);
      // The centre pixel is black and skipped, which avoids dividing by rho = 0 below.
      if (rho == 0) {
        out[column] = 0;
        continue;
      }
      double p = t11 * x + t12 * y, q = t21 * x + t22 * y;
      double sigma = std::sqrt(p * p + q * q);
      // sigma / rho is the transform's stretch along this direction; half of it is the width of
      // half a screen pixel measured in the dab's frame.
      double w = sigma * 0.5 / rho;  // half a screen pixel in the dab's frame
      if (sigma > outer + w) continue;
      if (sigma > outer - w) {
        double ramp = inner != outer ? 63.5 : 127.5;
        // With two outlines, the outer ramp runs over 128..255. At sigma = outer, (w x 63.5 / w) =
        // 63.5 rounds to 64, giving grey 192; a single outline ramps 0..255.
        out[column] = grey(int(std::round((sigma - outer + w) * ramp / w)) + (inner != outer ? 128 : 0));
      } else if (inner == outer || sigma <= inner - w) {
        out[column] = 0;
      } else if (sigma <= inner + w) {
        // The inner ramp runs from 0 at inner - w to 128 at inner + w, meeting the mid-grey band.
        out[column] = grey(int(std::round((sigma - inner + w) * 64 / w)));
      } else {
        out[column] = grey(0x80);
      }
    }
  }
}
