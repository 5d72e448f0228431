// Tint: the target covered with the primary colour by an amount from -100 % to +100 %, as a dye
// that builds up density or as a covering colour (a negative cover pushes the colours away
// from it), the amount varied per pixel by an effect source. The mask byte is never changed.
#pragma once

#include <cstdint>

#include "effects/effect_sources.h"

enum tint_model : int16_t { tint_build_up = 0, tint_cover = 1 };

struct tint_settings {
  double amount = 1.0;           // -1.0 to 1.0
  int16_t model = tint_build_up;
  int16_t source = 2;            // item of the five-item source list: paper grain
};
extern tint_settings tint;

constexpr int16_t tint_item = 4;  // menu 170

struct tint_pass {
  uint32_t colour;
  uint32_t weight;  // 0 to 65535
  bool away;        // a negative cover
  int16_t model;
  effect_source source;
  uint8_t* weights;  // scratch of the area's width
  uint32_t* clone_row;
};
// The pass of the settings over the colour.
tint_pass tint_pass_of(const tint_settings& settings, uint32_t colour);
void tint_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* pass);

void tint_dialog();
