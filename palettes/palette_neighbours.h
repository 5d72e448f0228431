// What the palettes ask of parts that are built above them: the start-up code fills these.
// An entry at its default means the part is not there: the palettes then do without it.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

struct palette_neighbours_table {
  // The colour palette's display mode, 0 to 2 (the preferences' flag byte). Empty: 0.
  int16_t (*colour_display_mode)() = answers<int16_t(0)>;
  // The colour palette's hue ring and triangle with their markers, drawn before its first page
  // is shown. Empty: not drawn.
  void (*draw_color_wheel)() = does_nothing;
  // The current brush's name, which the brush palette's title shows. Empty: no name is shown.
  void (*current_brush_name)(Str255 name) = does_nothing;
};
extern palette_neighbours_table palette_neighbours;
