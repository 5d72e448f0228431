// The program's string table: the texts of the Windows side, by number.
#pragma once

#include <cstdint>

enum : int16_t {
  text_initialization_error = 2048,
  text_windows_version = 2049,
  text_processor = 2050,
  text_enhanced_mode = 2051,
  text_too_few_colours = 2052,
  text_no_palette_access = 2053,
  text_not_enough_memory = 2054,
  text_initialization_problem = 2056,
  text_frame_title = 2176,
  text_help_file = 2177,
};

// The text of the number; an empty text for a number the table does not hold.
const char* load_string(int16_t id);
