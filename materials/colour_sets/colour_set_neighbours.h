// What the colour set asks of the palettes and of the brush settings, which are built after it.
// The palettes install these at start-up; until then no control shows the set and the brush's
// colour variability is taken as none and left alone.
#pragma once

#include <cstdint>

#include "materials/colour_palette_math.h"
#include "shell/procedure_tables.h"
#include "toolbox/types.h"

// The colour-set page's controls, by number.
enum : int16_t {
  set_names_check_box = 3, set_spacing_check_box = 4, set_lock_button = 6, set_sort_group = 29,
  set_name_readout = 32, set_height_readout = 33, set_width_readout = 34, set_text_height_readout = 35,
  set_rows_readout = 36, set_cols_readout = 37, set_spacing_readout = 38,
  new_set_button = 9, find_swatch_button = 10, add_swatch_button = 11, delete_swatch_button = 12,
  open_set_button = 34,
};

struct colour_set_neighbours_table {
  // The palette framework's by-number redraws: now draws at once, otherwise later.
  void (*sync_text_readout)(int16_t n, bool now) = does_nothing;
  void (*sync_slider)(int16_t n, bool now) = does_nothing;
  void (*sync_radio_group)(int16_t n, bool now) = does_nothing;
  void (*set_two_state_button)(int16_t n, uint8_t state, bool now) = does_nothing;
  void (*set_check_box)(int16_t n, uint8_t state, bool now) = does_nothing;
  // The colour-set window's saved place (empty: none) and whether it was shown.
  void (*layout_color_set_rect)(Rect* rect, uint8_t* shown) = does_nothing;
  // The current brush's colour variability, read and set.
  colour_variability (*brush_variability)() = answers<colour_variability{}>;
  void (*set_brush_variability)(const colour_variability& variability) = does_nothing;
};
extern colour_set_neighbours_table colour_set_neighbours;
