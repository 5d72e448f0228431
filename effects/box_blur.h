// Box blur of the mask: softens the mask byte of an image record around a rectangle by running
// sums along rows and then along columns, through the image store's row and column access.
// Colour bytes never change. It feathers masks: the Feather Mask command and the rendering of
// feathered friskets.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

constexpr int16_t box_blur_message = 101;  // item of string list 1, shown as progress

// Which tile grid of the record the blur works on.
enum : uint8_t { blur_image_grid = 0, blur_third_grid = 1 };

// Blurs the mask around *r by the 16.16 radius and sets *r to the area that may have changed,
// clipped to the image. interruptible lets a click on the live feather slider stop it (see
// effect_neighbours). When memory is short, message 11 is reported and *r is left unchanged.
// Command-period stops it after the current line with progress.cancelled set for the caller.
void box_blur(Rect* r, Fixed radius, image_record* image, uint8_t grid, uint8_t interruptible);

// --- The steps, shared with the row and column passes.

// Copies the line, then gives each position from n/2 to length - n/2 - 1 the mean (rounded
// down) of the n mask bytes centred on it, through the division table (256 x n entries,
// entry s = s / n).
void box_average_mask_row(const uint32_t* source, uint32_t* destination, int16_t length, int16_t n,
                          const uint8_t* division);
// count pixels of row y from column x, the row clamped into the image; columns left of the
// image repeat the first pixel read and columns beyond it the last.
void read_extended_row(image_record* image, uint8_t grid, int16_t y, int16_t x, int16_t count, uint32_t* line);
void read_extended_column(image_record* image, uint8_t grid, int16_t x, int16_t y, int16_t count, uint32_t* line);
// Writes the part of the line that lies inside the image.
void write_clipped_row(image_record* image, uint8_t grid, int16_t y, int16_t x, int16_t count, const uint32_t* line);
void write_clipped_column(image_record* image, uint8_t grid, int16_t x, int16_t y, int16_t count,
                          const uint32_t* line);
