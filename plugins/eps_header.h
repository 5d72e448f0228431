// The header of an EPS file: "%!PS" on its first line and a "%%BoundingBox:" line of four
// numbers (at most 4 integer digits, fractions to 4 digits).
#pragma once

#include <cstdint>

#include "plugins/plugin_interface.h"
#include "toolbox/types.h"

enum : int16_t { eps_header_ok = 0, eps_cannot_open = 1, eps_not_eps = 10 };

// The bounding box as written (left, bottom, right, top) in 16.16 fixed point.
int16_t check_eps_header(const file_specification& file, Fixed box[4]);
// One number at *text, which is left after it; false when there is none or it is too long.
bool parse_fixed_number(const char** text, Fixed* value);
