// The expression sources: what scales one brush parameter at each dab (speed, direction,
// pressure, tilt, bearing, source luminance, random), as a 16.16 value in 0..1.0.
#pragma once

#include <cstdint>

#include "brush/stroke_state.h"
#include "toolbox/types.h"

// The value of a source for a dab at the point with that speed and unit motion (ux, uy), which is
// (0, 0) at a stroke's first dab. The speed source holds each value within 0.05 of the previous
// one of the stroke (stroke_state.speed_expression).
Fixed evaluate_expression(int16_t source, Fixed speed, Fixed ux, Fixed uy, const stroke_sample* point);
// The angle step's variant: direction is the motion's angle over half a turn, bearing doubled.
Fixed evaluate_angle_expression(int16_t source, Fixed speed, Fixed ux, Fixed uy, const stroke_sample* point);
// The image hose's variant: direction over a full turn, bearing doubled.
Fixed evaluate_hose_expression(int16_t source, Fixed speed, Fixed ux, Fixed uy, const stroke_sample* point);

// The luminance of a packed colour as a 16.16 fraction: ((59 G + 30 R + 11 B + 50) / 100) x 257.
Fixed colour_luminance(uint32_t colour);
