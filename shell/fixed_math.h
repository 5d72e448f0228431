// Numeric services of the program: rounding, byte-order swaps, and 16.16 fixed-point power,
// exponent, logarithm, vector length and integer square root.
//
// Fixed results saturate to 0x7FFFFFFF (32767.99998...) and 0x80000000 (-32768.0).
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3, -0.4 gives 0. Values beyond the 16-bit
// range give the nearest end of it.
int16_t round_float(float value);

void swap_bytes2(void* value);  // the two bytes of a 16-bit value, in place
void swap_bytes4(void* value);  // the four bytes of a 32-bit value, in place

// The toolbox's FixMul, FixDiv, FracMul, FracDiv and FracSqrt.
Fixed fixed_mul(Fixed a, Fixed b);
Fixed fixed_div(Fixed a, Fixed b);
Fract fract_mul(Fract a, Fract b);
Fract fract_div(Fract a, Fract b);
Fract fract_sqrt(Fract x);

// x to the power y; 0 when x is below 21/65536.
Fixed fixed_pow(Fixed x, Fixed y);
Fixed fixed_exp(Fixed x);
// 0x80000000 when x is 0 or negative.
Fixed fixed_log(Fixed x);
// The length of (dx, dy) as Fixed, b x sqrt(1 + (a/b)^2) in Fract steps; 0 for a zero vector.
Fixed fract_hypot(Fixed dx, Fixed dy);
// An integer estimate of sqrt(n), within about 1 of it (not always its floor: 299209, 547
// squared, gives 548), for n from 1 to 1,073,725,438; 0 when n is below 1. A table start and
// one Newton step, no floating point.
int16_t isqrt_fixed(int32_t n);
