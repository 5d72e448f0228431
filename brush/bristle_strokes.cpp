/*
 * Paints multi-point strokes from a table of bristle records and one ring state shared across a
 * stroke's calls. begin_bristle_stroke runs first, resetting the ring, spacing the bristles around
 * it and colouring each. Each bristle_segment then turns the ring with the stroke, offsets every
 * bristle sideways from the sample, and has those touching at either end of the segment lay dabs
 * through bristle_first_dab and bristle_steps. Neither call paints without the table.
 */
#include "brush/bristle_strokes.h"

#include <algorithm>

#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/colour_samplers.h"
#include "brush/dab_placement.h"
#include "brush/dab_values.h"
#include "brush/stroke_engine.h"
#include "imagestore/colour_forms.h"
#include "imagestore/pixel_math.h"
#include "imagestore/view/view_services.h"
#include "materials/current_colours.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

// Null until init_stroke_points succeeds.
bristle_record* bristle_table = nullptr;

namespace {

constexpr Fixed full_turn = 411776;
constexpr Fixed half_turn = 205888;
constexpr Fixed quarter_turn = 102944;

// The ring between two stroke points.
struct multi_point_state {
  stroke_sample last_point;
  // Tracked only while bristle_turn is nonzero.
  Fixed last_direction;
  Fixed twist;  // how far the ring has turned with the stroke, -half..half a turn
};
multi_point_state ring = {};

// For example, 300000 wraps to -111776.
Fixed into_half_turns(Fixed a) {
  while (a > half_turn) a -= full_turn;
  while (a < -half_turn) a += full_turn;
  return a;
}

int16_t rounded(Fixed v) { return int16_t((v + 0x8000) >> 16); }

bool any_colour_variation() {
  const pen_method_record& m = current_pen_method;
  return m.hue_variation > 0 || m.lightness_variation > 0 || m.saturation_variation > 0;
}

// The canvas pixel under a point, from the wet layer for a wet brush.
uint32_t canvas_pixel(int16_t x, int16_t y) {
  sample_second_grid = current_pen_method.wet_method;
  const uint32_t p = get_pixel_wrapped(stroke_state.paint_image, x, y);
  sample_second_grid = 0;
  return p;
}

Fixed ring_radius(Fixed pressure) {
  const pen_method_record& m = current_pen_method;
  // Width 0.8, size 20.0 and pressure 0.5 with pressure spread give a radius of 8.0.
  const Fixed size = m.bristle_pressure_spread ? FixMul(current_pen.max_size, pressure) : current_pen.max_size;
  return FixMul(m.bristle_width, size);
}

// The colour every bristle starts from, and its HLS form.
uint32_t base_colour(const stroke_sample& sample, Fixed radius, uint32_t* hls) {
  const pen_method_record& m = current_pen_method;
  const int16_t x = rounded(sample.x), y = rounded(sample.y);
  uint32_t b;
  // Clone: sampled over the radius at the offset point. Carry: the canvas pixel blended into
  // dab_values.colour. Otherwise dab_values.colour and the primary HLS are returned unchanged.
  if (m.clone_color && clone_source_image != nullptr) {
    b = sample_image_color(clone_source_image, int16_t(x + clone_offset.h), int16_t(y + clone_offset.v), radius);
  } else if (m.color_carry != 0) {
    const uint32_t p = canvas_pixel(x, y);
    b = m.color_carry == 65535 ? p : blend_pixels(dab_values.colour, p, m.color_carry);
  } else {
    *hls = current_colors.primary_hls;
    return dab_values.colour;
  }
  *hls = rgb_to_hls(b);
  return b;
}

// Where the bristle sits at this stroke point, whether it touches, and its amounts. True when
// it jumped more than twice the segment's length (on the inside of a sharp turn): it then
// touches nowhere and paints nothing on this segment, not even a trail along the jump.
bool place_on_ring(bristle_record& b, const stroke_sample& sample, Fixed direction, Fixed radius, Fixed k,
                   Fixed segment_length) {
  const pen_method_record& m = current_pen_method;
  // k is quarter_turn over the spread, so s reaches a quarter turn where a reaches the spread:
  // only bristles within the spread either side of the twisted zero touch.
  const Fixed a = into_half_turns(b.angle - ring.twist);
  const Fixed s = FracMul(a, k);
  bristle_point& p = b.point;
  p.touching = s >= -quarter_turn && s <= quarter_turn;
  if (!p.touching) {
    p.grain = p.opacity = 0;
  } else if (m.stroke_flags & stroke_bristle_cosine) {
    // Bristles toward the edge of the spread paint lighter.
    p.grain = FracMul(FracCos(s), m.grain);
    p.opacity = FracMul(FracCos(s), m.opacity);
  } else {
    p.grain = m.grain;
    p.opacity = m.opacity;
  }
  // A bristle that was off starts from zero amounts, so its dabs fade in.
  if (!b.last.touching) b.last.grain = b.last.opacity = 0;
  const Fixed offset = m.bristle_pressure_spread ? FixMul(radius, s) : FixMul(radius, FracDiv(s, k));
  p.sample = sample;
  // The offset runs across the motion: direction 0 (along +x) shifts the bristle along +y.
  p.sample.x = sample.x - FracMul(FracSin(direction), offset);
  p.sample.y = sample.y + FracMul(FracCos(direction), offset);
  const Fixed moved = fract_hypot(p.sample.x - b.last.sample.x, p.sample.y - b.last.sample.y);
  // Widened to 64 bits so the doubling cannot overflow; a 3.0-pixel segment allows a move of 6.0.
  if (int64_t(moved) <= 2 * int64_t(segment_length)) return false;
  p.touching = 0;
  p.grain = p.opacity = 0;
  return true;
}

}  // namespace

bool init_stroke_points() {
  if (bristle_table != nullptr) return true;
  bristle_table = reinterpret_cast<bristle_record*>(NewPtrClear(Size(max_bristles * sizeof(bristle_record))));
  return bristle_table != nullptr;
}

int16_t used_bristle_count() { return std::clamp<int16_t>(current_pen_method.bristle_count, 1, max_bristles); }

void arrange_bristles() {
  const int16_t count = used_bristle_count();
  for (int16_t i = 0; i < count; ++i) {
    // With 4 bristles, bristle 1 sits at 102944, a quarter turn.
    Fixed angle = FracMul(full_turn, FracDiv(i, count));
    while (angle < 0) angle += full_turn;
    while (angle > full_turn) angle -= full_turn;
    bristle_table[i].angle = angle;
  }
}

void begin_bristle_stroke(stroke_sample* sample) {
  stroke_state_record& s = stroke_state;
  if (bristle_table == nullptr) {
    s.refused = 1;
    return;
  }
  const pen_method_record& m = current_pen_method;
  const bool variation = any_colour_variation();
  ring.last_direction = ring.twist = 0;
  // Without an undo step it returns before any bristle is reset.
  if (!m.deferred_stroke && !s.synthetic_stroke && !open_stroke_undo()) return;
  const Fixed radius = ring_radius(sample->pressure);
  arrange_bristles();
  uint32_t hls = 0;
  const uint32_t b = base_colour(*sample, radius, &hls);
  for (int16_t i = 0, count = used_bristle_count(); i < count; ++i) {
    bristle_record& bristle = bristle_table[i];
    bristle.drawn = 0;
    bristle.step_initialised = 0;
    bristle.distance_to_next_dab = 0;
    // Each bristle starts off the paper with zero amounts, so the first segment fades each one in.
    bristle.point = {*sample, 0, 0, 0, 0};
    bristle.last = bristle.point;
    bristle.size = radius;
    // With colour variation, each bristle varies the base's HLS on its own.
    bristle.colour = variation ? vary_colour(hls) : b;
    bristle.reference_colour = bristle.colour;
  }
  // place_bristle_dab replaces this only when the pen has several angles.
  std::copy(current_pen.forward_transform, current_pen.forward_transform + 4, s.dab_transform);
  ring.last_point = *sample;
}

void bristle_segment(stroke_sample* sample, Fixed direction) {
  if (bristle_table == nullptr || stroke_state.refused) return;
  const pen_method_record& m = current_pen_method;
  const Fixed length = fract_hypot(ring.last_point.x - sample->x, ring.last_point.y - sample->y);
  if (m.bristle_turn != 0) {
    Fixed unwrapped = direction;
    // Crossing ±half a turn counts as a small turn: 200000 then -200000 unwraps to 211776, a
    // change of 11776.
    if (unwrapped - ring.last_direction > half_turn) unwrapped -= full_turn;
    else if (unwrapped - ring.last_direction < -half_turn) unwrapped += full_turn;
    ring.twist = into_half_turns(ring.twist + FixMul(m.bristle_turn, unwrapped - ring.last_direction));
    ring.last_direction = direction;
  }
  const Fixed radius = ring_radius(sample->pressure);
  const Fixed k = m.bristle_pressure_spread ? FracDiv(quarter_turn, m.bristle_spread)
                                            : FracDiv(quarter_turn, FixMul(m.bristle_spread, sample->pressure));
  for (int16_t i = 0, count = used_bristle_count(); i < count; ++i) {
    bristle_record& b = bristle_table[i];
    const bool jumped = place_on_ring(b, *sample, direction, radius, k, length);
    // Touching at either end paints, so a lifting bristle's dabs fade to zero; a bristle that did
    // not paint last time gets a first dab.
    if (!jumped && (b.point.touching || b.last.touching)) {
      if (!b.drawn) bristle_first_dab(b);
      bristle_steps(b);
      b.drawn = 1;
    } else {
      // Cleared so its next touch begins with a first dab.
      b.drawn = 0;
    }
    // Copied even after a jump, so the next segment starts from where the bristle now sits.
    b.last = b.point;
  }
  ring.last_point = *sample;
}

void install_bristle_strokes() {
  // Installed even without the table; both procedures test it.
  if (!init_stroke_points()) report_error(out_of_memory_message);
  stroke_neighbours.begin_bristle_stroke = begin_bristle_stroke;
  stroke_neighbours.bristle_segment = bristle_segment;
}
