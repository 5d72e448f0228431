// Angles and lengths of integer vectors by table look-up, for per-pixel work with no floating
// point: the gradient fills, the brush engine, the formula language and the pattern generator.
// The two tables are made on first use and kept for the run.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The angle of (dx, dy) as a fraction of a turn in 65536 steps, clockwise on the screen from
// the right: 0 right, 16384 down, -32768 left, -16384 up (the lower half turn is negative).
int16_t fixed_atan2(int32_t dy, int32_t dx);
// The length of (dx, dy) in 16.16, to the tables' precision (a few parts in 100,000); lengths
// beyond the 16.16 range give 0x7FFFFFFF.
Fixed fixed_hypot(int32_t dx, int32_t dy);
