/*
 * Holds the program's texts as a fixed array of number and text pairs, which load_string searches
 * in order. A number the array does not hold gives an empty text rather than null, so callers can
 * pass the result straight to strcmp.
 */
#include "platform/win32/string_table.h"

namespace {
struct table_text {
  int16_t id;
  const char* text;
};

// Each number appears once; if a number were repeated, the first entry would win.
constexpr table_text texts[] = {
    {text_initialization_error, "Initialization Error"},
    {text_windows_version, "Windows version must be 3.1 or higher."},
    {text_processor, "CPU must be Intel 386 or higher."},
    {text_enhanced_mode, "Windows must be in enhanced and protected mode."},
    {text_too_few_colours,
     "Windows is currently using a 16-color VGA display driver. Tarnwick requires that you change to a "
     "display driver that supports 256 or more colors."},
    {text_no_palette_access, "Tarnwick requires access to the Windows Palette to run properly on 256 color devices."},
    {text_not_enough_memory, "Not enough free memory to run Tarnwick."},
    {text_initialization_problem, "Problem during initialization. Tarnwick cannot be run."},
    {text_frame_title, "Quillmere Tarnwick 1.0"},
    {text_help_file, "TARNWICK.HLP"},
};
}  // namespace

const char* load_string(int16_t id) {
  for (const table_text& entry : texts)
    if (entry.id == id) return entry.text;
  return "";
}
