// One run of an image's pixels read as if the image repeated across the plane by its wrap
// setting (tiled, rows shifted or columns shifted); without wrap, outside the image reads the
// paper colour.
#pragma once

#include <cstdint>

struct image_record;

// count pixels of row from column into destination; nothing for no image.
void read_wrapped_image_row(image_record* image, int16_t row, int16_t column, int16_t count, uint32_t* destination);
