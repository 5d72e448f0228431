// Texture to grey: the target turned into a grey image. Each pixel's luminance is raised by a
// source texture (the paper grain at first), lowered by a level and stretched by a contrast
// around mid-grey. A target that edits its mask has its mask byte made the same way from
// itself, its colours kept.
#pragma once

#include <cstdint>

#include "effects/effect_sources.h"

struct grey_settings {
  double level = 1.1;     // 0 to 4.0 each
  double amount = 0.8;
  double contrast = 3.0;  // its square stretches
  int16_t source = 1;     // item of the four-item source list: paper grain
};
extern grey_settings grey;

constexpr int16_t texture_to_grey_item = 6;  // menu 170

struct grey_pass {
  int32_t level;     // round(level x 255)
  int32_t amount;    // round(amount x 65536)
  int32_t contrast;  // round(contrast² x 65536)
  bool mask_bytes;
  effect_source source;
  uint8_t* weights;  // scratch of the area's width
  uint32_t* clone_row;
};
grey_pass grey_pass_of(const grey_settings& settings, bool mask_bytes);
void grey_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* pass);

void texture_to_grey_command();
