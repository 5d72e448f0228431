// The lines of a ".PCS" colour-set file: a setting line ("ROWS 5") or a colour line
// ("R: 255, G:128, B:000 HV:0.50, SV:0.00, VV:0.00 Sunset orange"), read and written.
#pragma once

#include <cstdint>
#include <string>

#include "materials/colour_sets/colour_set.h"

enum class colour_set_line_kind : uint8_t { setting, colour, faulty };

struct colour_set_line {
  colour_set_line_kind kind = colour_set_line_kind::faulty;
  // A setting line: which grid field (an offset into colour_set_grid's fields) and its value.
  int16_t setting = 0;
  int16_t value = 0;
  // A colour line: the record's colour, alternate colour and variability, and its name (at most
  // 63 characters; the offset of the name within the line and its length).
  color_swatch swatch{};
  int16_t name_start = 0;
  int16_t name_length = 0;
};

// Reads one line (zero-terminated, at most 255 characters). The tokenizer's tables must be made.
colour_set_line parse_colour_set_line(const char* line);
// The line's setting stored into the grid.
void apply_setting(const colour_set_line& line, colour_set_grid* grid);

// The file's text: the six setting lines, then one line for each swatch of the set in its
// present order.
std::string colour_set_text();
