// Apply Lighting: the target lit by the spotlights placed in dialog 87, the ambient light and
// the exposure. The lights live only while the command runs.
#pragma once

#include <cstdint>

constexpr int16_t apply_lighting_item = 1;  // menu 170
constexpr int16_t apply_lighting_undo_name = 62;  // item of string list 17

void apply_lighting();
