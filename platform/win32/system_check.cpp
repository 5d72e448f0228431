/*
 * Decides whether the machine passes the start-up check, and reports the text that names the first
 * failure, checking the porting layer's result, then the display, then free memory. this_machine
 * reports one plane and no palette, so a report it builds for an 8-bit display always fails with
 * the palette text.
 */
#include "platform/win32/system_check.h"

#include <unistd.h>

#include "platform/win32/string_table.h"

int16_t system_check_failure(const machine_report& machine) {
  switch (machine.library_check) {
    case 0:
      break;
    case 1:
      return text_windows_version;
    case 2:
      return text_processor;
    case 3:
      return text_enhanced_mode;
    default:
      return text_initialization_problem;
  }
  // For example, 4 bits on 1 plane gives a depth of 4, which is neither 8 nor at least 15, so the
  // colour text is reported.
  const int16_t depth = int16_t(machine.bits_per_pixel * machine.planes);
  const bool display_accepted = depth >= 15 || (depth == 8 && machine.has_palette);
  if (!display_accepted) return depth == 8 ? text_no_palette_access : text_too_few_colours;
  if (machine.free_bytes < least_free_memory) return text_not_enough_memory;
  return 0;
}

machine_report this_machine(int16_t display_depth) {
  machine_report machine{};
  machine.bits_per_pixel = display_depth;
  machine.planes = 1;
  machine.has_palette = false;
  const long pages = sysconf(_SC_AVPHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  // Free memory counts as 0 when sysconf fails, which then fails the memory check.
  machine.free_bytes = pages > 0 && page_size > 0 ? int64_t(pages) * page_size : 0;
  return machine;
}
