// Bilinear sampling: the value of an image at a 16.16 position off the pixel grid, from the four
// pixels around it. The centre of pixel (column i, row j) lies at (i + 0.5, j + 0.5), so a
// sample there is that pixel exactly.
//
// The wrapping samplers honour the image's wrap setting: kind 1 repeats the image both ways;
// kind 2 shifts each vertical repetition sideways, so that (x, y + height) reads
// (x + wrap_offset, y); kind 3 shifts each horizontal repetition downward, so that
// (x + width, y) reads (x, y + wrap_offset). Without wrap (or with an unknown kind) the position
// is held inside the image. The samplers keep no state; they load and stamp tiles.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// Packed pixels: red, green and blue interpolated, mask byte 0.
uint32_t sample_bilinear_rgb(image_record* image, Fixed x, Fixed y);
// Packed pixels with the mask byte interpolated too.
uint32_t sample_bilinear_argb(image_record* image, Fixed x, Fixed y);
// Each channel times 16 (0..4080), keeping four bits below the byte: red, green, blue.
void sample_bilinear_rgb16(image_record* image, Fixed x, Fixed y, uint16_t out[3]);
// The same with the mask: red, green, blue, mask.
void sample_bilinear_argb16(image_record* image, Fixed x, Fixed y, uint16_t out[4]);

// The image as it was saved in its newest undo record (all four bytes; never wraps). A tile the
// record did not save reads as zero, so a caller samples only tiles it saved before changing
// them. Without an undo record the live image is sampled.
uint32_t sample_saved_bilinear(image_record* image, Fixed x, Fixed y);
