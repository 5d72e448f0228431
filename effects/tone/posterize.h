// Posterize: every colour channel of the target (the mask byte of a target that edits its
// mask) reduced to a number of evenly spaced levels.
#pragma once

#include <cstdint>

constexpr int16_t posterize_item = 6;  // menu 169
constexpr int16_t posterize_fewest_levels = 2, posterize_most_levels = 128;

extern int16_t posterize_levels;  // 8 at first, kept between uses

// Entry i is ((i x levels) / 256) x 255 / (levels - 1), in whole numbers.
void posterize_table(uint8_t* table, int16_t levels);

struct posterize_pass {
  uint8_t table[256];
  bool mask_bytes;  // the mask byte goes through the table, the colour stays
};
void posterize_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* pass);

void posterize_command();
