// Dialog 91: the resolution at which a pyramid image is read, with the sizes and memory it gives.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct pyramid_record;

// The largest side a read document may have; larger requests leave OK dimmed.
constexpr int32_t pyramid_largest_read_side = 32'767;

// Shows the pyramid's level-0 size, memory and resolution and asks for the resolution (16.16
// pixels per inch, shown in the unit: 1 per inch, 2 per centimetre) and the level bias (the
// offset in 16.16 levels, shown as (0.5 - offset) x 100 percent). True with the three values
// set when OK confirmed; false when cancelled or the dialog cannot be made.
bool choose_pyramid_level(pyramid_record* pyramid, Fixed* resolution, int16_t* unit, Fixed* level_offset);

// The unit's resolution as pixels per inch (per centimetre times 2.54), and back.
double pyramid_per_inch(double shown, int16_t unit);
double pyramid_shown_resolution(double pixels_per_inch, int16_t unit);
// The level offset for a bias percentage, rounded as the dialog rounds it.
Fixed pyramid_level_offset(double percentage);
