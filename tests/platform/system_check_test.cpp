/*
 * Checks how system_check_failure picks a failure text from a machine report: the library check
 * result, the display's bits and planes, palette access and free memory, with 0 meaning the
 * machine passes. The second case checks some string-table texts and that the machine running the
 * tests passes at 24 bits.
 */
#include <gtest/gtest.h>

#include "platform/win32/string_table.h"
#include "platform/win32/system_check.h"

namespace {
struct check_case {
  int32_t library_check;
  int16_t bits, planes;
  bool palette;
  int64_t free_bytes;
  int16_t text;
};

TEST(SystemCheck, DisplayMemoryAndLibraryChecksNameTheirText) {
  // 2097152 bytes (2 MiB) passes and one byte less fails. At 8 bits palette access is required,
  // while 15 bits and above pass without it.
  const check_case cases[] = {
      {0, 32, 1, false, 1 << 30, 0},
      {0, 24, 1, false, 1 << 30, 0},
      {0, 16, 1, false, 1 << 30, 0},
      {0, 15, 1, false, 1 << 30, 0},
      {0, 8, 1, true, 1 << 30, 0},
      {0, 8, 1, false, 1 << 30, text_no_palette_access},
      {0, 1, 4, true, 1 << 30, text_too_few_colours},
      {0, 8, 1, true, 2097151, text_not_enough_memory},
      {0, 8, 1, true, 2097152, 0},
      {1, 32, 1, false, 1 << 30, text_windows_version},
      {3, 32, 1, false, 1 << 30, text_enhanced_mode},
      {7, 32, 1, false, 1 << 30, text_initialization_problem},
  };
  for (const check_case& c : cases) {
    const machine_report machine{c.library_check, c.bits, c.planes, c.palette, c.free_bytes};
    EXPECT_EQ(system_check_failure(machine), c.text) << c.bits << " bits, " << c.free_bytes << " bytes";
  }
}

TEST(SystemCheck, FailuresHaveTheirTextsAndThisMachinePasses) {
  EXPECT_STREQ(load_string(text_initialization_error), "Initialization Error");
  EXPECT_STREQ(load_string(text_not_enough_memory), "Not enough free memory to run Tarnwick.");
  // An id with no text gives an empty string, not null.
  EXPECT_STREQ(load_string(1), "");
  EXPECT_EQ(system_check_failure(this_machine(24)), 0);
}
}  // namespace
