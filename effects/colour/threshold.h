// Threshold: every pixel of the target replaced by one of three colours, by comparing its
// luminance plus a source byte with two thresholds: above the first the first colour, above
// the second the second, else the third. The mask byte is never changed.
#pragma once

#include <cstdint>

#include "effects/effect_sources.h"

struct threshold_settings {
  double first = 1.1;  // 0 to 2.0
  double second = 0.8;
  uint32_t colours[3] = {0x00FFFFFF, 0x00008000, 0x00000000};
  int16_t source = 1;  // item of the four-item source list: paper grain
};
extern threshold_settings threshold;

constexpr int16_t threshold_item = 2;  // menu 170

struct threshold_pass {
  int32_t first;  // the thresholds on the scale of the luminance plus the source byte, 0 to 510
  int32_t second;
  uint32_t colours[3];
  effect_source source;
  uint8_t* weights;  // scratch of the area's width
  uint32_t* clone_row;
};
threshold_pass threshold_pass_of(const threshold_settings& settings);
void threshold_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* pass);

void threshold_command();
