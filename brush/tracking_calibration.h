// The measurement of a scribble in the tracking dialog: the fastest and the mean speed and
// pressure of the pen, from which the dialog sets its sliders so that the user's maximum gives
// full response and the user's mean half of it.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct tracking_scribble {
  bool started = false;
  Fixed last_x = 0, last_y = 0;
  uint32_t last_time = 0;
  double max_speed = -1.0, max_pressure = -1.0;  // speeds in pixels a tick
  double speed_sum = 0.0, pressure_sum = 0.0;
  int32_t count = 0;
};

// One pen sample (a point in Fixed pixels, its tick and pressure 0..1.0): the first only sets
// the start, one at the same tick as the last is skipped. True with the speed (Fixed pixels a
// tick) when the sample was counted.
bool add_tracking_sample(tracking_scribble& scribble, Fixed x, Fixed y, uint32_t time, Fixed pressure, Fixed* speed);
// The exponent e with (mean / maximum) ^ e = 0.5, in 16.16, kept within the sliders' -4.0 to
// 4.0; false when it cannot be had (no samples, maximum equal to the mean or below 1/65536).
bool tracking_exponent(double mean, double maximum, Fixed* exponent);
// The hue byte of a spot painted at the speed: 0 at rest, 255 at 75 pixels a tick, 0 again
// above.
uint8_t tracking_spot_hue(Fixed speed);
