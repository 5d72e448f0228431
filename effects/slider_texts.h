// Value texts of effect sliders that hold an angle.
#pragma once

#include "toolbox/types.h"

// A 16.16 angle in radians as whole degrees, through the degree pattern of string list 1.
void format_slider_degrees(Fixed value, unsigned char* text);
