// Fixed-point lengths of integer vectors by table look-up: the ratio of the smaller component
// to the larger picks an angle, and the larger component times that angle's secant is the
// length. Used by the gradient fills, the brush engine's dab profiles and the pattern makers.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The length of (dx, dy) in 16.16, to within the tables' precision: (3, 4) gives 5.0 less a
// few 65536ths. Lengths beyond the 16.16 range (only near (-32768, -32768)) give 0x7FFFFFFF.
Fixed fixed_hypot(int16_t dx, int16_t dy);
