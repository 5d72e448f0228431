// Adjust Colours: the hue of every pixel of the target turned, and its saturation and
// lightness bent, with a live preview; Adjust Selected Colours does the same only to the
// colours near a key colour picked in the document.
#pragma once

#include <cstdint>

struct colour_settings {
  double hue_shift = 0;  // of a turn, -0.5 to 0.5
  double saturation_amount = 0;  // -1.386 to 1.386
  double lightness_amount = 0;
  int16_t source = 1;  // item of the five-item source list
};
extern colour_settings adjust_colours_settings;

// The six windows of Adjust Selected Colours: extents 0 to 2.0, feathers 0 to 1.0 of them.
struct selected_colour_settings {
  colour_settings adjustment;
  double hue_extent = 0.2;
  double saturation_extent = 1.0;
  double lightness_extent = 1.0;
  double hue_feather = 0.1;
  double saturation_feather = 0.5;
  double lightness_feather = 0.5;
};
extern selected_colour_settings selected_colours_settings;

constexpr int16_t adjust_colours_item = 1, adjust_selected_colours_item = 2;  // menu 169
void adjust_colors_dialog();
void adjust_selected_colors_dialog();
