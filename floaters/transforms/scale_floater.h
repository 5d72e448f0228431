// Effects > Transform > Scale applied: the current image floater resampled to the two
// percentages into a new floater that takes its place (the old one kept for Undo), or the
// points of the selected shapes moved about their common centre.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// The percentages apply_floater_scale scales by: horizontal and vertical, 0.1 to 1000.
extern float scale_horizontal_percent;
extern float scale_vertical_percent;

// Scales the current item of the current document by the two percentages.
void apply_floater_scale();

// A new floater of the floater's size times the factors (rounded), resampled with cubic
// weights; its friskets scaled from the old centre to the new one and, unless keep_mask, rendered
// into its mask. None after message 249 (a side below 1 or beyond 32,767 pixels, or no room for
// the floater) or 11 (no room for the resampling); the old floater is left as it was.
image_record* scale_floater_pixels(image_record* floater, double x_factor, double y_factor, uint8_t keep_mask);

// The rows of an image record in order from row 0, whole width: what the resampler reads and
// writes.
struct floater_rows {
  image_record* record;
  int16_t next_row;
};
void scale_row_source(void* rows, uint32_t* row);
int16_t scale_row_sink(void* rows, const uint32_t* row);
// scale_row_sink with the progress of the new floater's rows reported; Command-period does not
// stop it.
int16_t write_scaled_row(void* rows, const uint32_t* row);

// The shapes' scaling: set up with the centre and the factors (16.16), then applied to a point:
// x' = cx + (x - cx) x fx, likewise y.
void set_shape_scale(const Fixed centre[2], Fixed x_factor, Fixed y_factor);
void scale_point_about_centre(frisket_point* p);
