// The random pattern: random phases with a power-law amplitude over the periodic frequency
// plane, optionally held to a ring of frequencies, transformed to the picture plane. The
// magnitude, stretched to 0 .. 255, is the image; since the transform is periodic the image
// repeats without seams.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// Output kinds (menu 12): grey with a matching mask; the slope direction in red; the slope
// direction with the horizontal and vertical differences in green and blue.
enum : int16_t { spectrum_grey = 1, spectrum_direction = 2, spectrum_slopes = 3 };

// The distance of frequency (y, x) of an n x n grid to the zero frequency, in 16.16: each
// coordinate counts from the nearer multiple of n.
Fixed spectrum_radius(int32_t y, int32_t x, int32_t n);

// n x n pixels into the document's rows (with progress and cancel) or, when quiet, into the
// buffer (n x n packed pixels, rows in order). False when memory is short (message 11 or 1) or
// the user cancelled; nothing is then written to the document.
bool make_spectrum_pattern(double exponent, double scale, double spread, int16_t n, image_record* document, bool quiet,
                           uint32_t* buffer, int16_t kind);
