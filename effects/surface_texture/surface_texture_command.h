// Surface Texture: the target given a relief from paper grain, the mask or a luminance, lit
// through the environment map, edited in dialog 33 on a lit sphere with presets.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct surface_texture_settings {
  int16_t amount = 100;       // percent, 0 to 200
  int16_t preset = 7;         // the preset that made the lights, -1 once they were edited
  int16_t source = 1;         // item of menu 111: paper grain, mask, image or clone luminance
  int16_t highlight = 1638;   // 4.12
  int16_t diffuse = 4096;
  int16_t reflection = 0;
  uint8_t invert = 0;
  Fixed smoothing = 0;
  float measured_slope = 0;   // the average slope the dialog's preview measured last
};
extern surface_texture_settings surface_texture;

constexpr int16_t surface_texture_item = 3;  // menu 170
constexpr int16_t surface_texture_undo_name = 16;  // item of string list 17

// The preset's light (0 to 7, clockwise from above) replaces every light.
void apply_light_preset(int16_t preset);

void surface_texture_command();
