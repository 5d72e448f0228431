// Box blur of the mask: softens the mask byte of an image record around a rectangle by running
// sums along rows and then along columns (the columns a band at a time, read as rows).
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
// Command-period stops it after the current line (or band of columns) with progress.cancelled
// set for the caller.
void box_blur(Rect* r, Fixed radius, image_record* image, uint8_t grid, uint8_t interruptible);

// The two passes of running-sum boxes that the mask blur and the colour blur share: the bytes
// of the lanes (bits of the pixel, a whole byte each) are averaged, the others kept; with wrap,
// pixels beyond an edge of the image come from the opposite edge, else the edge pixel repeats.
// *r becomes the area that may have changed, clipped to the image; lines that would leave the
// 16-bit range count as no memory (message 11, *r unchanged). Progress shows item message.
struct box_passes {
  uint8_t grid;
  bool wrap;
  uint32_t lanes;
  bool interruptible;
};
void run_box_passes(Rect* r, Fixed radius, image_record* image, const box_passes& passes);
// The area that blurring around r at the radius may change: r grown by the radius and both
// passes' reach, clipped to the image.
Rect box_blur_reach(const Rect& r, Fixed radius, const image_record* image);

// --- The steps, shared with the row and column passes.

// Copies the line, then gives each position from n/2 to length - n/2 - 1 the mean (rounded
// down) of the n bytes centred on it in each lane, through the division table (256 x n
// entries, entry s = s / n). Each pixel costs one look-up and a sliding sum per lane.
void average_line(const uint32_t* source, uint32_t* destination, int16_t length, int16_t n, const uint8_t* division,
                  uint32_t lanes);
inline void box_average_mask_row(const uint32_t* source, uint32_t* destination, int16_t length, int16_t n,
                                 const uint8_t* division) {
  average_line(source, destination, length, n, division, 0xFF00'0000u);
}
// count pixels of row y from column x, the row clamped into the image; columns beyond the
// image wrap round to the opposite edge with wrap, else repeat the nearest pixel read.
void read_extended_row(image_record* image, uint8_t grid, int16_t y, int16_t x, int16_t count, uint32_t* line,
                       bool wrap = false);
void read_extended_column(image_record* image, uint8_t grid, int16_t x, int16_t y, int16_t count, uint32_t* line,
                          bool wrap = false);
// Writes the part of the line that lies inside the image.
void write_clipped_row(image_record* image, uint8_t grid, int16_t y, int16_t x, int16_t count, const uint32_t* line);
void write_clipped_column(image_record* image, uint8_t grid, int16_t x, int16_t y, int16_t count,
                          const uint32_t* line);
