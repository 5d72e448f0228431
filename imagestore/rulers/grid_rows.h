// How Render Grid puts a row of the render grid into a row of pixels.
#pragma once

#include <cstdint>

// With a marquee every pixel takes the grid's colour; without one by its mask byte m: 0 takes
// the grid's colour, 255 stays, any other is blended by (255 - m). The mask bytes are kept.
void combine_grid_row(uint32_t* image_row, const uint32_t* grid_row, int16_t count, bool marquee);
