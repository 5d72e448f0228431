// The check that the machine can run the program, before anything of the program exists: the
// display must show 15 bits a pixel or more, or 8 bits with palette access, and at least
// 2,097,152 bytes must be free.
#pragma once

#include <cstdint>

struct machine_report {
  int32_t library_check;  // the porting layer's own check: 0 acceptable, 1-3 the failing part
  int16_t bits_per_pixel;
  int16_t planes;
  bool has_palette;
  int64_t free_bytes;
};

constexpr int64_t least_free_memory = 2097152;

// The number of the string-table text that names the failure, or 0 when the machine passes.
int16_t system_check_failure(const machine_report& machine);

// The machine as it is: the display depth the host reports and the memory the system has
// available now.
machine_report this_machine(int16_t display_depth);
