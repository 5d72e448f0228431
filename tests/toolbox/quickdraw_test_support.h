// Small helpers shared by the QuickDraw tests.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// A rectangle from its sides in SetRect's order.
inline Rect rect(int16_t left, int16_t top, int16_t right, int16_t bottom) { return {top, left, bottom, right}; }

// Screen pixels, 0x00RRGGBB.
constexpr uint32_t white_pixel = 0xFFFFFF, black_pixel = 0x000000;
