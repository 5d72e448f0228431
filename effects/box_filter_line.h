// Running-sum box means along one line of 32-bit values, the filter that smooths the height and
// displacement fields: one addition and one subtraction a value whatever the half-width.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Each value becomes the truncated mean of the 2 k + 1 values around it; beyond the ends the end
// value repeats, or with wrap the values of the other end come round. scratch holds count values.
void box_filter_line(int32_t* line, int32_t* scratch, int32_t count, int32_t k, bool wrap);

// The half-width and number of passes of a 16.16 smoothing radius r: below 3 one pass of
// floor(r), from 3 on two passes of floor(r) x 71 / 100.
struct box_passes {
  int32_t half_width;
  int passes;
};
box_passes box_passes_of(Fixed smoothing);
