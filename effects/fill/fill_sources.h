// What a fill puts in: the current colour, the current gradation or the clone source, chosen in
// the bucket's palette page and in the Fill dialog; and the per-fill settings they are read with.
#pragma once

#include <cstdint>

#include "materials/gradations/grad_fill.h"

enum : int16_t { fill_from_colour = 0, fill_from_gradation = 1, fill_from_clone = 2 };
// The bucket's mode: colour bytes, mask bytes, or a flood that follows the mask.
enum : int16_t { fill_mode_colour = 0, fill_mode_mask = 1, fill_mode_mask_region = 2 };

// The source and the Fill command's opacity (the bucket fills at 1.0), kept together so that
// a cancelled Fill dialog puts both back.
struct fill_settings_record {
  int16_t source = fill_from_colour;
  double opacity = 1.0;
};
extern fill_settings_record fill_settings;
extern int16_t fill_mode;
extern uint32_t fill_colour; // the primary colour's low 24 bits, taken when a fill starts

constexpr int16_t fill_no_clone_alert = 52;

// The 16-bit weight of an opacity: round(opacity x 65536), at most 65535.
uint32_t fill_weight(double opacity);
// (30 R + 59 G + 11 B + 50) / 100: the mask byte a source colour gives.
inline uint8_t fill_mask_luminance(uint32_t pixel) {
  return uint8_t((30 * ((pixel >> 16) & 255) + 59 * ((pixel >> 8) & 255) + 11 * (pixel & 255) + 50) / 100);
}

// Whether the clone source can be chosen.
bool fill_clone_source_exists();
// The gradation's area: the fill image, the filled bounds, the seed and the map of the fill state.
grad_fill_area fill_grad_area();
// Before the rows: the gradation's ramp brought up to date. False without memory for it.
bool prepare_fill_source();
// n source pixels of row y from column x (in the fill image), mask bytes 0.
void make_fill_source_row(uint32_t* row, int16_t x, int16_t y, int16_t n);
// Whether every source pixel is the same (the row may be made once).
inline bool fill_source_uniform() { return fill_settings.source == fill_from_colour; }
