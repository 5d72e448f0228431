// The dabs of one bristle: its first dab when it starts touching, the stepping along its own
// path, and the dab itself (the bristle's form of place_dab: no jitter, clone sampling or
// colour variation per dab, and its own carried colour).
#include <algorithm>

#include "brush/bristle_strokes.h"
#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/colour_samplers.h"
#include "brush/dab_placement.h"
#include "brush/dab_records.h"
#include "brush/dab_values.h"
#include "brush/segment_steps.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_expressions.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/view/view_services.h"
#include "materials/current_colours.h"
#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"

namespace {

// 1.0 in 16.16, the cap on a dab's amounts; first_dab_speed is the 10.0 pixels per tick given to a
// first dab, which has no segment to measure.
constexpr Fixed unit = 0x10000;
constexpr Fixed first_dab_speed = 10 << 16;

// The user's colours, kept across a bristle's dabs and put back afterwards.
struct kept_colours {
  // Each member copies its global when constructed, and the destructor writes all three back, so
  // the dabs' colour changes are undone on every return.
  uint32_t colour = dab_values.colour;
  uint32_t primary = current_colors.primary;
  uint32_t primary_hls = current_colors.primary_hls;
  ~kept_colours() {
    dab_values.colour = colour;
    current_colors.primary = primary;
    current_colors.primary_hls = primary_hls;
  }
};

// Adding one half before the shift rounds to the nearest pixel: 0x18000 (1.5) gives 2.
int16_t rounded(Fixed v) { return int16_t((v + 0x8000) >> 16); }

// Never below min_spacing or min_dab_step.
Fixed bristle_step(Fixed ux, Fixed uy, Fixed size) {
  return std::max({FixMul(dab_extent(ux, uy), size), current_pen_method.min_spacing, min_dab_step});
}

}  // namespace

void bristle_first_dab(bristle_record& bristle) {
  const kept_colours kept;
  const pen_method_record& m = current_pen_method;
  const int16_t x = rounded(bristle.last.sample.x), y = rounded(bristle.last.sample.y);
  uint32_t reference = bristle.colour;
  // For a clone brush, the clone source's pixel, and no dab at all without a source. For a
  // carrying brush, the canvas pixel blended into the bristle's colour by color_carry, with 65535
  // taking the pixel whole.
  if (m.clone_color) {
    if (clone_source_image != nullptr) reference = get_pixel_wrapped(clone_source_image, x, y);
  } else if (m.color_carry != 0) {
    // Raised for this one read only.
    sample_second_grid = m.wet_method;
    const uint32_t p = get_pixel_wrapped(stroke_state.paint_image, x, y);
    sample_second_grid = 0;
    reference = m.color_carry == 65535 ? p : blend_pixels(bristle.colour, p, m.color_carry);
  }
  if (!m.clone_color || clone_source_image != nullptr) {
    // The carry starts from the colour picked up here, never from what an earlier stroke left.
    bristle.reference_colour = reference;
    dab_values.colour = reference;
    // There is no motion yet, so the unit direction is zero.
    place_bristle_dab(bristle, first_dab_speed, 0, 0);
  }
  // Cleared even when no dab was laid, so bristle_steps starts its spacing afresh.
  bristle.step_initialised = 0;
  bristle.distance_to_next_dab = 0;
}

void bristle_steps(bristle_record& bristle) {
  const kept_colours kept;
  bristle_point& last = bristle.last;
  const bristle_point& to = bristle.point;
  const Fixed dx = to.sample.x - last.sample.x, dy = to.sample.y - last.sample.y;
  const Fixed d = fract_hypot(dx, dy);
  // A zero length lays nothing and keeps the divisions below from dividing by zero.
  if (d == 0) return;
  const segment_rates rates = rates_along_segment(last.sample, to.sample, dx, dy, d);
  // These are per-pixel rates, added as dg × t: grain rising by 0.5 over 10 pixels gives 0.05 a
  // pixel.
  const Fixed dg = FixDiv(to.grain - last.grain, d);
  const Fixed dop = FixDiv(to.opacity - last.opacity, d);
  // 20.0 pixels in 4 ticks gives 5.0 pixels per tick.
  bristle.point.speed = FixDiv(d, Fixed(uint32_t(to.sample.time - last.sample.time) << 16));
  const Fixed dv = FixDiv(to.speed - last.speed, d);
  Fixed step = bristle_step(rates.ux, rates.uy, bristle.size);
  step_along_segment(d, step, bristle.step_initialised, bristle.distance_to_next_dab, [&](Fixed t) {
    advance_sample(last.sample, rates, t);
    last.grain += FixMul(dg, t);
    last.opacity += FixMul(dop, t);
    last.speed = saturate_fixed(int64_t(last.speed) + dv);
    // place_bristle_dab may mix a new colour in, so each dab restarts from the bristle's own
    // colour.
    dab_values.colour = bristle.colour;
    place_bristle_dab(bristle, last.speed, rates.ux, rates.uy);
    // With one size and one angle every dab uses entry 0, so the step cannot change.
    if (current_pen.angle_steps > 1 || current_pen.size_steps > 1)
      step = bristle_step(rates.ux, rates.uy, bristle.size);
    return step;
  });
}

void place_bristle_dab(bristle_record& bristle, Fixed speed, Fixed ux, Fixed uy) {
  const pen_record& pen = current_pen;
  const pen_method_record& m = current_pen_method;
  image_record* image = stroke_state.paint_image;
  // Nothing is laid without a dab table, a dab set or a paint image.
  if (pen.dab_table == nullptr || pen.dab_set_count < 1 || image == nullptr) return;
  const stroke_sample* point = &bristle.last.sample;

  int16_t size_index = 0;
  if (pen.size_steps > 1) size_index = step_index(evaluate_expression(m.size_source, speed, ux, uy, point), pen.size_steps);
  int16_t angle_index = 0;
  if (pen.angle_steps > 1)
    angle_index = step_index(evaluate_angle_expression(m.angle_source, speed, ux, uy, point), pen.angle_steps);
  // The table holds size_steps entries per angle: 4 sizes, angle index 2 and size index 3 give
  // entry 11. An entry past the table, or an empty one, lays nothing.
  const int32_t entry = int32_t(pen.size_steps > 0 ? pen.size_steps : 1) * angle_index + size_index;
  if (entry >= pen.dab_set_count || pen.dab_table[entry] == nullptr) return;
  const dab_set_record& set = *pen.dab_table[entry];
  bristle.size = dab_values.size = set.size;
  // With one angle, the transform from begin_bristle_stroke stays.
  if (pen.angle_steps > 1) std::copy(set.transform, set.transform + 4, stroke_state.dab_transform);

  // While replaying, the colour is left as it is.
  if (!dab_values.replaying && m.color_source != source_none)
    dab_values.colour = mixed_colour(evaluate_expression(m.color_source, speed, ux, uy, point),
                                     current_colors.primary, current_colors.secondary);

  // Amounts are held to 0..65535, scaled by the expressions and capped at 1.0.
  const Fixed grain = std::clamp<Fixed>(bristle.last.grain, 0, 65535);
  const Fixed opacity = std::clamp<Fixed>(bristle.last.opacity, 0, 65535);
  set_dab_amounts(std::min(FixMul(evaluate_expression(m.grain_source, speed, ux, uy, point), grain), unit),
                  std::min(FixMul(evaluate_expression(m.opacity_source, speed, ux, uy, point), opacity), unit));

  const Fixed position[2] = {point->x, point->y};
  lay_dab(set, position, point, speed, ux, uy, m.color_carry, bristle.reference_colour, used_bristle_count());
}
