// The rows of Surface Texture: a height field from a chosen source, optionally smoothed, turned
// into a surface normal per pixel, each pixel re-lit through the environment map. The relief's
// strength is scaled by the area's average slope, so that one amount gives a comparable relief
// on any source.
#pragma once

#include <cstdint>

#include "effects/surface_texture/emap.h"
#include "toolbox/types.h"

struct image_record;

enum class relief_source : int16_t { paper_grain = 1, mask, image_luminance, clone_luminance };

// The heights of count pixels of the row from column left, read with the pixels into pixels
// (count of them; clone_row is scratch of count for the clone source's luminance). A row above
// the image reads the last row when the image wraps, else row 0; pixels beyond the right edge
// read column 0 when it wraps, else the last pixel.
void relief_height_row(image_record* image, int16_t row, int16_t left, int16_t count, relief_source source,
                       int16_t* heights, bool invert, uint32_t* pixels, uint32_t* clone_row);
// The sum over the row of the slope lengths against the right neighbour and the row above.
float relief_slope_sum(const int16_t* heights, const int16_t* above, int16_t width);
// Shades the row in place through the environment map; mask bytes kept.
void shade_relief_row(float gain, const int16_t* heights, const int16_t* above, uint32_t* pixels, int16_t width,
                      const surface_amounts& amounts);

struct relief_run {
  image_record* image;
  Rect area;
  int16_t amount;        // percent
  relief_source source;
  bool invert;
  bool through_mask;
  bool preview;          // the rows go to the preview box, without progress
  float measured_slope;  // 0: measured by this run
  Fixed smoothing;       // 16.16 radius; 0: none
  surface_amounts amounts;
};

enum class relief_status { done, no_memory, cancelled };
struct relief_result {
  relief_status status;
  float slope;  // the average slope the relief was scaled by
};

// The effect over the run's area (in place, or into the preview box).
relief_result surface_texture_rows(const relief_run& run);

// Box means of radius r over a grid of 32-bit values (width x rows), rows then columns, twice
// with radius 71 r / 100 when r is above 2; beyond an edge the edge value, or with wrap the
// opposite edge's. False when the line buffers cannot be had.
bool smooth_heights(int32_t* values, int16_t width, int16_t rows, Fixed smoothing, bool wrap);
