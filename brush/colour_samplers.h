// The colour under a dab: one pixel for a small dab, else the mean of five pixels (the centre and
// four at half the dab's size around it). In the paint image while its mask is displayed, only
// pixels inside the paint area count.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// The image's own pixels (wrapped at its edges).
uint32_t sample_image_color(image_record* image, int16_t h, int16_t v, Fixed size);
// The colour through every visible layer, for cloning.
uint32_t sample_clone_colour(image_record* image, int16_t h, int16_t v, Fixed size);
// The image's own pixels, averaged as densities, as paint mixes.
uint32_t sample_bleed_color(image_record* image, int16_t h, int16_t v, Fixed size);
