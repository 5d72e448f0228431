// Density: the colour of the target thinned or thickened as if the dye in each channel were
// diluted or piled up. Each colour byte's density is multiplied by a factor from 0 (white)
// through 1 (unchanged) to 8; an effect source chooses per pixel where between two amounts the
// factor lies. The mask byte is never changed.
#pragma once

#include <cstdint>

#include "effects/effect_sources.h"

struct density_settings {
  double amount = 1.0;      // the factor where the source byte is 255, and with the uniform source
  double low_amount = 0.5;  // the factor where the source byte is 0
  int16_t source = 1;       // item of the five-item source list
};
extern density_settings density;

constexpr int16_t density_item = 5;  // menu 170

// A factor on the scale of 8192: 1.0 gives 8192, 8.0 gives 65535.
uint32_t density_factor(double amount);

struct density_pass {
  uint32_t high;  // factors
  uint32_t low;
  effect_source source;
  uint8_t* weights;  // scratch of the area's width
  uint32_t* clone_row;
};
void density_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* pass);

void density_adjust_command();
