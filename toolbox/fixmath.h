// Fixed-point arithmetic and bit strings of the toolbox.
//
// Fixed is 16.16 and Fract is 2.30 (1.0 is 0x40000000). Products and quotients are rounded to
// the nearest value, halves away from zero, and saturate on overflow to 0x7FFFFFFF or
// 0x80000000 by the sign of the exact result; a division by zero gives 0x80000000 when the
// dividend is negative and 0x7FFFFFFF otherwise (so 0/0 is 0x7FFFFFFF).
//
// Angles are in radians as Fixed, with pi taken as 0x3.2440 (3.1416015625), the toolbox's own
// approximation: a half turn is 205888, a quarter turn 102944, and FracSin of a half turn is 0.
#pragma once

#include "toolbox/types.h"

Fixed FixMul(Fixed a, Fixed b);
Fixed FixDiv(Fixed a, Fixed b);
Fixed FixRatio(int16_t numer, int16_t denom);
int16_t FixRound(Fixed x);  // halves rounded up: 4.5 gives 5, -3.5 gives -3
int32_t Fix2Long(Fixed x);  // halves rounded away from zero
Fixed Long2Fix(int32_t x);
Fract Fix2Frac(Fixed x);
Fixed Frac2Fix(Fract x);

Fract FracMul(Fract a, Fract b);
Fract FracDiv(Fract a, Fract b);
// The argument is taken unsigned, 0 to 4 - 2^-30; the result is unsigned, 0 to 2.
Fract FracSqrt(Fract x);
Fract FracSin(Fixed radians);
Fract FracCos(Fixed radians);
// The angle of the vector (x, y), from -pi to pi: both arguments of one type (LongInt, Fixed
// or Fract). FixATan2(1, 1) is 0xC910.
Fixed FixATan2(int32_t x, int32_t y);

double Fix2X(Fixed x);
Fixed X2Fix(double x);
double Frac2X(Fract x);
Fract X2Frac(double x);

// Bit strings: bit 0 is the high-order bit of the first byte.
bool BitTst(const void* bytes, int32_t bit);
void BitSet(void* bytes, int32_t bit);
void BitClr(void* bytes, int32_t bit);
