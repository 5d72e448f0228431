// The rows of Displace: every pixel takes the colour (on a mask-editing target, the mask byte)
// found at a place given by a displacement field. The field comes from an effect source,
// optionally smoothed, and becomes an offset along its slope, in one direction, or in a
// direction its value picks; the offset is scaled by amount² over the field's mean, so that one
// amount moves comparably on any source.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

enum displace_mode : int16_t { displace_slope = 1, displace_fixed_direction = 2, displace_by_value = 3 };
enum displace_sampling : int16_t { sample_nearest = 1, sample_bilinear = 2 };

struct displace_run {
  image_record* image;  // the target: the document or its floater
  image_record* document;
  Rect rect;            // in the target's coordinates
  float amount;
  int16_t source;       // 1 paper grain, 2 mask, 3 image luminance, 4 clone luminance
  bool invert;
  bool through_mask;
  int16_t steps;        // samples averaged along the offset, 1 to 20
  int16_t mode;
  bool preview;         // the rows go to the preview box, without progress
  float mean;           // the field's mean; 0: measured by this run
  Fixed angle;          // radians
  int16_t sampling;
  Fixed smoothing;      // 16.16 pixels; 0: the field as read
};

enum class displace_status { done, no_memory, cancelled };
struct displace_result {
  displace_status status;
  float mean;  // the mean the offsets were scaled by
};

// The displaced rows: into the preview box, or into the document's newest undo record (its
// first shadow grid, at the target's coordinates) and then exchanged with the target, so that
// the target is untouched until every row is done and the record ends up holding the pixels the
// target had. On no_memory and cancelled the target is as it was.
displace_result displace_rows(const displace_run& run);

// The field values of count pixels of row y from column left: the source byte, 0 to 255.
// pixels and clone_row are scratch rows of count pixels.
void displacement_source_row(image_record* image, int16_t y, int16_t left, int16_t count, int16_t source,
                             bool invert, int16_t* field, uint32_t* pixels, uint32_t* clone_row);
// The row's sum of the statistic the mean is made of: the slope length (mode 1), the value
// (mode 2) or the value's bits from 6 up (mode 3).
double field_row_statistic(const int16_t* field, const int16_t* above, int16_t count, int16_t mode);
// 16.16: amount² / mean, or amount² with a mean of 0.
Fixed displace_scale(float amount, float mean);
