// Dialog 66, the numeric transform of the current reference floater: horizontal and vertical
// percentages, rotation and skew in degrees, the source mask and the rendering quality.
#pragma once

#include <cstdint>

#include "floaters/reference/reference_transform.h"

// Transform > Reference Transform and the X key. False when there is no current reference
// floater, the dialog cannot be made, or it was cancelled; true when OK applied a new transform
// (one undo step), the source's centre staying where it was.
bool reference_transform_dialog();

// Whether the numeric values can be applied: a skew within 10 degrees of a quarter turn either
// way cannot be composed, and the box of the source through the result must be a floater's size.
bool skew_accepted(double degrees);
bool decomposition_fits(const reference_decomposition& values, const Fixed* transform, int16_t height, int16_t width);

// The transform composed from the values, turned about the source's centre: the centre (width/2,
// height/2) maps to the same document point as through the old transform. False when the values
// cannot be composed (nothing changed).
bool compose_about_centre(const reference_decomposition& values, int16_t height, int16_t width, Fixed* transform);
