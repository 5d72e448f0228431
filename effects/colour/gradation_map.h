// Map Luminance to Gradation: each pixel of the target recoloured by the current gradation at
// the place its luminance gives (black at the start, white at the end), optionally shifted
// cyclically along the gradation by an offset. The mask byte is kept.
#pragma once

#include <cstdint>

extern double gradation_offset;  // 0 to 1.0; 0 at first, kept between uses

constexpr int16_t map_luminance_item = 2;  // menu 19

struct gradation_map_pass {
  const uint32_t* ramp;  // 4097 entries or more: the colour at i / 4096
  int32_t offset;        // round(offset x 65536)
};
gradation_map_pass gradation_map_pass_of(double offset, const uint32_t* ramp);
void gradation_map_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* pass);

void luminance_to_gradation_command();
