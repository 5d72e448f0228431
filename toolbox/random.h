// QuickDraw's pseudorandom numbers.
#pragma once

#include "toolbox/types.h"

// The generator's state; InitGraf sets it to 1, and a program may set it to repeat a sequence.
extern int32_t randSeed;

// Advances randSeed (randSeed x 16807 modulo 2^31 - 1) and returns its low 16 bits as a signed
// value, -32767 to 32767 (a low half of 0x8000 gives 0). From seed 1 the seed runs 16807,
// 282475249, 1622650073, ...
int16_t Random();
