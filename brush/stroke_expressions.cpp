/*
 * Maps a brush parameter's source code to a 16.16 value for one dab. The shared switch in evaluate
 * handles speed, pressure, tilt, clone-source luminance and random, and each public variant passes
 * its own direction and bearing functions as lambdas. The speed source writes
 * stroke_state.speed_expression on every call, so the order of evaluations within a stroke
 * matters. Luminance reads the clone source image and offset at the dab's point.
 */
#include "brush/stroke_expressions.h"

#include <algorithm>

#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/colour_samplers.h"
#include "brush/dab_values.h"
#include "brush/tracking_parameters.h"
#include "shell/fixed_math.h"
#include "shell/random_numbers.h"
#include "toolbox/fixmath.h"

namespace {

constexpr Fixed unit = 0x10000;
constexpr Fixed speed_rate_limit = 3277;  // 0.05

// The clamp keeps pen values outside 0..1.0, such as an unwrapped bearing, at 0 or 1.0.
Fixed clamp_unit(int64_t v) { return Fixed(std::clamp<int64_t>(v, 0, unit)); }

// An angle fraction a (of a half or full turn) as 1.0 - a, brought into 0..1.0.
Fixed turned_fraction(Fixed a) {
  // For example, a = 0.25 gives 0.75, and a = -0.5 gives 1.5, which folds to 0.5; a = 0 stays at
  // exactly 1.0.
  Fixed r = unit - a;
  while (r < 0) r += unit;
  while (r > unit) r -= unit;
  return r;
}

Fixed speed_value(Fixed speed) {
  const Fixed scale = tracking_parameters.speed_scale;
  // A negative speed counts as 0, and the ratio is capped at 1.0.
  const Fixed s = scale > 0 ? std::min(FixDiv(std::max(speed, 0), scale), unit) : unit;
  Fixed r = unit - fixed_pow(s, tracking_parameters.speed_exponent);
  const Fixed previous = stroke_state.speed_expression;
  // The clamped value is stored, so the source moves toward the raw value by at most 0.05 per
  // call; for example, previous 0.5 and raw 0.9 give 0.55.
  r = std::clamp(r, previous - speed_rate_limit, previous + speed_rate_limit);
  stroke_state.speed_expression = r;
  return r;
}

Fixed luminance_value(const stroke_sample* point) {
  // With no clone source, luminance is full.
  if (clone_source_image == nullptr) return unit;
  const uint32_t colour =
      sample_clone_colour(clone_source_image, int16_t((point->x >> 16) + clone_offset.h),
                          int16_t((point->y >> 16) + clone_offset.v), dab_values.size);
  return colour_luminance(colour);
}

// The sources shared by the three variants; direction and bearing are the variant's.
template <typename Direction, typename Bearing>
Fixed evaluate(int16_t source, Fixed speed, Fixed ux, Fixed uy, const stroke_sample* point, Direction direction,
               Bearing bearing) {
  switch (source) {
    case source_none: return unit;
    case source_speed: return clamp_unit(speed_value(speed));
    case source_direction: return clamp_unit(direction(ux, uy));
    case source_pressure: return clamp_unit(point->pressure);
    case source_tilt: return clamp_unit(point->tilt);
    case source_bearing: return clamp_unit(bearing(point->bearing));
    case source_luminance: return clamp_unit(luminance_value(point));
    // The random value is returned as is, without clamping.
    case source_random: return Fixed(random16());
    default: return 0;
  }
}

// Doubling modulo a turn gives a bearing and its opposite the same value; for example, 40000
// becomes 14464.
Fixed doubled_bearing(Fixed bearing) { return Fixed((uint32_t(bearing) * 2) & 0xFFFF); }

}  // namespace

Fixed colour_luminance(uint32_t colour) {
  const int32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  // For example, white (255 in each channel) gives 255 × 257 = 65535.
  return Fixed((59 * g + 30 * r + 11 * b + 50) / 100 * 257);
}

Fixed evaluate_expression(int16_t source, Fixed speed, Fixed ux, Fixed uy, const stroke_sample* point) {
  return evaluate(
      source, speed, ux, uy, point,
      [](Fixed x, Fixed y) {
        const Fixed d = FixMul(x, current_pen_method.direction_cos) + FixMul(y, current_pen_method.direction_sin);
        // The squared dot product is 1.0 for motion along the pen method's direction or against
        // it, 0 across it, and 0 at a stroke's first dab.
        return FixMul(d, d);
      },
      [](Fixed b) { return b; });
}

Fixed evaluate_angle_expression(int16_t source, Fixed speed, Fixed ux, Fixed uy, const stroke_sample* point) {
  return evaluate(
      source, speed, ux, uy, point,
      [](Fixed x, Fixed y) { return turned_fraction(FixDiv(FixATan2(x, y), 205888)); }, doubled_bearing);
}

Fixed evaluate_hose_expression(int16_t source, Fixed speed, Fixed ux, Fixed uy, const stroke_sample* point) {
  return evaluate(
      source, speed, ux, uy, point,
      [](Fixed x, Fixed y) { return turned_fraction(FixDiv(FixATan2(x, y), 411776)); }, doubled_bearing);
}
