// Value texts of effect sliders.
#pragma once

#include "toolbox/types.h"

// A 16.16 angle in radians as whole degrees, through the degree pattern of string list 1.
void format_slider_degrees(Fixed value, unsigned char* text);
// A 16.16 value with one decimal ("%4.1f").
void format_slider_one_decimal(Fixed value, unsigned char* text);
