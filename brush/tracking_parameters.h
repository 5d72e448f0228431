// The four tracking parameters the tracking dialog sets: how pen speed and pressure map onto
// the brush's expressions.
#pragma once

#include "toolbox/types.h"

struct tracking_parameters_record {
  Fixed speed_scale;        // pixels per tick that count as full speed
  Fixed speed_exponent;
  Fixed pressure_scale;     // raw pressure fraction that counts as full pressure
  Fixed pressure_exponent;
};

// 36.0, 0.84, 1.0 and 1.42 at start.
extern tracking_parameters_record tracking_parameters;
