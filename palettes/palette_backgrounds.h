// The pictures tiled under every palette ("R5BP" 0) and under the rect programs that ask for
// one ("R5BP" 7): a pic8 of greys or a 32-bit pic, with the two colours it was made from.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct background_picture {
  Handle picture;  // none: nothing is tiled
  uint8_t grey;    // the picture is a pic8
  uint32_t colour1, colour2;
};
extern background_picture palette_background;
extern background_picture rect_program_background;

// "R5BP": a grey flag, its complement, the two colours, rows and columns, then the pixels
// (one byte each when grey, else four).
constexpr ResType background_resource_type = four_cc("R5BP");
constexpr int16_t palette_background_id = 0, rect_program_background_id = 7;
constexpr Size background_header_size = 14;

// Load the resource of the current resource files into the background. A missing resource, or
// one that does not hold the pixels its header names, keeps the current picture; a picture
// that memory cannot hold leaves none.
void load_palette_background();
void load_rect_program_background();
