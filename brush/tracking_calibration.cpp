/*
 * Measures a scribble from its samples and turns the result into slider exponents and spot hues.
 * add_tracking_sample keeps the last point and tick in the scribble and accumulates the maxima and
 * sums as doubles, from which the caller forms means for tracking_exponent.
 */
#include "brush/tracking_calibration.h"

#include <algorithm>
#include <cmath>

#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"

namespace {
constexpr double exponent_limit = 4.0;  // the exponent sliders' range
constexpr Fixed full_hue_speed = 75 << 16;
}  // namespace

bool add_tracking_sample(tracking_scribble& s, Fixed x, Fixed y, uint32_t time, Fixed pressure, Fixed* speed) {
  if (!s.started) {
    s = {};
    s.started = true;
    s.last_x = x;
    s.last_y = y;
    s.last_time = time;
    return false;
  }
  // A sample at the same tick would divide by zero.
  if (time == s.last_time) return false;
  *speed = FixDiv(fract_hypot(x - s.last_x, y - s.last_y), Fixed((time - s.last_time) << 16));
  if (*speed < 0) return false;
  const double v = *speed / 65536.0, p = pressure / 65536.0;
  s.max_speed = std::max(s.max_speed, v);
  s.max_pressure = std::max(s.max_pressure, p);
  s.speed_sum += v;
  s.pressure_sum += p;
  ++s.count;
  s.last_x = x;
  s.last_y = y;
  s.last_time = time;
  return true;
}

bool tracking_exponent(double mean, double maximum, Fixed* exponent) {
  if (maximum == mean || maximum < 1.0 / 65536.0 || mean <= 0.0) return false;
  // A mean a hair below the maximum asks for an exponent far outside 16.16: the slider's range
  // bounds it first.
  const double e = std::clamp(std::log(0.5) / std::log(mean / maximum), -exponent_limit, exponent_limit);
  *exponent = Fixed(std::trunc(e * 65536.0 + 0.5));
  return true;
}

uint8_t tracking_spot_hue(Fixed speed) {
  // For example, 37.5 pixels a tick gives 32768 / 257 = 127.
  const int32_t hue = FixDiv(speed, full_hue_speed) / 257;
  return hue > 255 ? 0 : uint8_t(std::max(hue, 0));
}
