// Turning an image floater by three shears with linear interpolation between neighbouring
// pixels; a turn beyond a quarter first flips the image by a half turn.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// One row (or column) of a shear: the n_src source pixels written into n_dst destination pixels
// moved by offset pixels. A fractional offset blends neighbours; the pixels before and after the
// row take the nearest pixel's colour with the edge mask (255 outside when edge_outside, else 0),
// the two border pixels a mask between the pixel's and the edge's.
void shear_row(const uint32_t* src, int16_t n_src, int16_t n_dst, double offset, uint32_t* dst, bool edge_outside);

// The sizes of the three shears of a turn by theta radians of an H x W image.
struct shear_sizes {
  double turn;   // the whole angle, brought into (-pi, pi]
  double theta;  // brought into -pi/2 .. pi/2
  bool flip;     // a half turn first
  double w1, h2, w2;
};
shear_sizes rotation_shear_sizes(double theta, int16_t height, int16_t width);

// A new floater holding the image item turned by theta radians (positive turns counterclockwise
// on the screen), its friskets turned with it and its mask rebuilt from them unless mask_carried.
// None when the user cancelled during the first shear, or (with message 249) when memory or the
// 16-bit sizes do not suffice. Only image items are turned.
image_record* rotate_picture(image_record* item, double theta, uint8_t mask_carried);
