// The grey pictures of a dab that the brush palette shows, drawn into a block of 32-bit pixels
// (rows row_bytes apart) as the grey g in red, green and blue (0x00gggggg).
#pragma once

#include <cstdint>

#include "brush/brush_settings.h"

// The dab of that size and angle centred in the block, each pixel of its box the grey
// 255 - coverage; pixels outside the box are left as they are. Nothing when the coverage grid
// cannot be made.
void draw_dab_preview(Fixed size, Fixed angle, const pen_record& pen, uint32_t* pixels, int height,
                      int width, int row_bytes);

// The anti-aliased outlines of a squeezed dab's minimum and maximum size, zoom screen pixels to
// an image pixel, about the block's centre: black inside the minimum, mid-grey between the two,
// the outside left as it is.
void draw_squeezed_dab_preview(const pen_record& pen, uint32_t* pixels, int height, int width,
                               int row_bytes, double zoom);
