// The area filters: every pixel replaced by a value computed over the kernel around it (a
// circle, or for the elliptic blur a rotated, squeezed ellipse). The engine keeps one running
// sum per kernel row and slides it a column at a time, so a pixel costs one subtraction and
// one addition per kernel row; kernel rows come from a ring of row buffers whose edges are
// already extended.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

enum area_filter_mode : int16_t {
  area_average = 0,    // mean red, green and blue over a circle
  area_high_pass = 1,  // lightness + 128 - mean lightness
  area_sharpen = 2,    // lightness pushed away from the mean lightness
  area_elliptic = 3,   // mean red, green and blue over an ellipse
};

constexpr int16_t largest_kernel_radius = 100;
constexpr int16_t most_kernel_rows = 2 * largest_kernel_radius + 1;

// One kernel row while the engine runs: where it starts, its length, the pixel under its
// left end and its sums (red, green, blue; or one sum of lightness or mask).
struct kernel_span {
  int16_t first_column;  // offset of the leftmost pixel from the centre pixel
  int16_t count;
  const uint32_t* pixel;
  uint32_t sums[3];
};

// The kernel's rows as offsets from the centre: rows[i] is row first_row + i, running from
// its first to its last column. angle in radians, ratio the short axis over the long one.
struct kernel_shape {
  int16_t first_row;
  int16_t row_count;
  int16_t first[most_kernel_rows];
  int16_t last[most_kernel_rows];
  int32_t pixel_count;
};
void build_kernel_shape(float radius, float angle, float ratio, kernel_shape* shape);

// count pixels of row `row` (held to the image) from column `first` into buffer, the edge
// pixels repeated beyond the image's sides.
void read_clamped_row(image_record* image, int16_t row, int16_t first, int16_t count, uint32_t* buffer);

// Runs the filter over the area of the target. second and third: the sharpen strengths in
// mode 2, the angle and ratio in mode 3. blend: the result mixed in by the mask. In preview
// the rows go to the open preview box instead. False when memory is short (message 11) or the
// user cancelled; outside the preview the undo record saved before is dropped either way.
bool run_area_filter(area_filter_mode mode, image_record* target, const Rect& area, float radius, float second,
                     float third, bool blend, bool preview);
