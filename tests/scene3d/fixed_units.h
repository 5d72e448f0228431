// 16.16 fixed-point values of the scene tests.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int32_t one = 65536;

constexpr Fixed units(double value) { return Fixed(value * 65536); }
