// The colour range: the hues, saturations and lightnesses that the colour selection, the paint
// bucket's Control-drag and the models' colour fill accept. It is learnt from sample pixels and
// held as bounds and as four 256-entry tables made once at start-up.
#pragma once

#include <cstdint>

struct color_range_bounds {
  int16_t hue_low = 0;
  int16_t hue_high = 255;
  uint8_t hue_wraps = 0;  // set: every hue except those strictly between the bounds
  int16_t saturation_low = 0;
  int16_t saturation_high = 255;
  int16_t lightness_low = 0;
  int16_t lightness_high = 255;
};
extern color_range_bounds color_range;

// The four tables in one block: hue marks (the hues sampled), then hue, saturation and
// lightness membership. None until allocated; without them the colour selection does nothing.
constexpr int32_t color_range_table_bytes = 256;
extern uint8_t* color_range_tables;
uint8_t* hue_marks();

// Allocates the tables (false without memory) and resets the traced frisket counters.
bool alloc_color_range_tables();
void free_color_range_tables();

// Starts a new sampling from one colour: all bounds at its own hue, saturation and lightness,
// only its hue marked, no wrap.
void start_color_range(uint32_t rgb);
// Adds one sample: black and white widen the lightness only, greys do not mark a hue.
void widen_color_range(uint32_t rgb);
// The hue bounds and wrap flag: the complement of the longest run of unmarked hues.
void find_hue_range();
// Fills the three membership tables from the bounds.
void build_color_range_tables();
bool color_in_range(uint32_t rgb);
