/*
 * Places one brush dab on the paint image. place_dab chooses the dab set by size and angle steps,
 * moves the position for a replayed copy or for jitter, and decides the colour; lay_dab then picks
 * the mask for the sub-pixel phase, applies carry, stores the mask and lets bleed set the
 * reference for the next dab. store_dab clips each store to the image. The wrap walk repeats a
 * store at the eight neighbouring copies of a wrapped image. place_dab changes the shared colour
 * state for the duration of the dab and puts the user's colours back on every path after it saves
 * them.
 */
#include "brush/dab_placement.h"

#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/brush_settings.h"
#include "brush/clone_source.h"
#include "brush/colour_samplers.h"
#include "brush/dab_records.h"
#include "brush/dab_values.h"
#include "brush/stroke_damage.h"
#include "brush/stroke_expressions.h"
#include "brush/stroke_state.h"
#include "imagestore/colour_forms.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/view/view_services.h"
#include "materials/current_colours.h"
#include "shell/random_numbers.h"
#include "toolbox/fixmath.h"

// The dab's origin (origin_row, origin_column) is placed at position, so top-left is position
// minus origin.
bool store_dab(Handle dab, Point position, image_record* image, Rect* out) {
  if (dab == nullptr || *dab == nullptr || image == nullptr || store_proc == nullptr) return false;
  const auto* record = reinterpret_cast<const dab_record*>(*dab);
  const int16_t top = int16_t(position.v - record->origin_row);
  const int16_t left = int16_t(position.h - record->origin_column);
  Rect r = {top, left, int16_t(top + record->height), int16_t(left + record->width)};
  // The test uses the unclipped rectangle. A dab 10 rows high with top -12 has bottom -2 < 1, so
  // it lies wholly above the image and nothing is stored.
  if (r.top >= image->height || r.bottom < 1 || r.left >= image->width || r.right < 1) return false;
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, image->height);
  r.right = std::min(r.right, image->width);
  store_proc(dab, position, image);
  if (out) *out = r;
  return true;
}

namespace {

// The step from one copy to the next: (di, dj) in copy rows and columns.
struct wrap_step {
  int8_t di;
  int8_t dj;
};
// From (0,0) to (0,1), (1,1), (1,0), (1,-1), (0,-1), (-1,-1), (-1,0), (-1,1).
constexpr wrap_step wrap_steps[8] = {{0, 1}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}, {-1, 0}, {0, 1}, {0, 1}};

// The displacement (dv, dh) of a step on the image.
bool wrap_displacement(int16_t* counter, const image_record* image, int32_t* dv, int32_t* dh) {
  // A counter outside 0..7 ends the walk without moving the position, so a walk yields exactly
  // eight steps after reset.
  if (*counter < 0 || *counter >= 8) return false;
  const wrap_step step = wrap_steps[*counter];
  ++*counter;
  // Only the brick kinds shift copies: kind 2 moves each row step sideways by the offset, and kind
  // 3 moves each column step vertically.
  const int32_t offset2 = image->wrap_kind == 2 ? image->wrap_offset : 0;
  const int32_t offset3 = image->wrap_kind == 3 ? image->wrap_offset : 0;
  *dv = step.di * int32_t(image->height) - step.dj * offset3;
  *dh = step.dj * int32_t(image->width) - step.di * offset2;
  return true;
}

}  // namespace

void reset_wrap_walk(int16_t* counter) { *counter = 0; }

bool next_wrapped_point(int16_t* counter, Point* position, const image_record* image) {
  int32_t dv, dh;
  if (!wrap_displacement(counter, image, &dv, &dh)) return false;
  position->v = int16_t(position->v + dv);
  position->h = int16_t(position->h + dh);
  return true;
}

bool next_wrapped_point_fixed(int16_t* counter, Fixed position[2], const image_record* image) {
  int32_t dv, dh;
  if (!wrap_displacement(counter, image, &dv, &dh)) return false;
  position[0] += Fixed(uint32_t(dh) << 16);
  position[1] += Fixed(uint32_t(dv) << 16);
  return true;
}

namespace {
constexpr Fixed unit = 0x10000;
}  // namespace

uint32_t vary_colour(uint32_t base_hls) {
  const pen_method_record& method = current_pen_method;
  // Offset is (2 x random16() - 1.0) x variation in 16.16; it is applied only to channels whose
  // variation is positive.
  auto varied = [](Fixed variation) { return FixMul(2 * Fixed(random16()) - unit, variation); };
  Fixed h = FixRatio(int16_t(base_hls >> 24), 256);
  Fixed s = FixRatio(int16_t((base_hls >> 16) & 0xFF), 255);
  Fixed l = FixRatio(int16_t((base_hls >> 8) & 0xFF), 255);
  if (method.hue_variation > 0) {
    h += varied(method.hue_variation);
    // Hue wraps around the circle, while lightness and saturation below are clamped to 0..1.0.
    if (h < 0) h += unit;
    else if (h > unit) h -= unit;
  }
  if (method.lightness_variation > 0) l = std::clamp(l + varied(method.lightness_variation), 0, unit);
  if (method.saturation_variation > 0) s = std::clamp(s + varied(method.saturation_variation), 0, unit);
  // Hue is scaled by 256 and lightness and saturation by 255. Hue 0xFFFF gives (0xFFFF00 + 0x8000)
  // >> 16 = 256, which wraps to 0.
  uint32_t hue = uint32_t((int64_t(h) * 256 + 0x8000) >> 16);
  if (hue == 256) hue = 0;
  const uint32_t saturation = uint32_t((int64_t(s) * 255 + 0x8000) >> 16);
  const uint32_t lightness = uint32_t((int64_t(l) * 255 + 0x8000) >> 16);
  return hls_to_rgb((hue << 24) | (saturation << 16) | (lightness << 8)) & 0xFFFFFF;
}

uint32_t mixed_colour(Fixed v, uint32_t primary, uint32_t secondary) {
  uint32_t colour = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int32_t p = int32_t((primary >> shift) & 0xFF), s = int32_t((secondary >> shift) & 0xFF);
    // For example, v = 0.5, P = 200, S = 100: half of 100 << 16 is 50 << 16, which rounds to 50,
    // giving 150. A v outside 0..1.0 is clamped at 0 or 255.
    const int32_t c = s + int32_t((int64_t(FixMul(v, (p - s) << 16)) + 0x8000) >> 16);
    colour |= uint32_t(std::clamp(c, 0, 255)) << shift;
  }
  return colour;
}

int16_t step_index(Fixed v, int16_t count) {
  // For example, v = 0.6 with 4 steps gives 1.8, which rounds to 2; values outside 0..1.0 are
  // clamped to the end steps.
  const int32_t index = int32_t((int64_t(FixMul(v, Fixed(count - 1) << 16)) + 0x8000) >> 16);
  return int16_t(std::clamp<int32_t>(index, 0, count - 1));
}

namespace {

constexpr Fixed full_turn_radians = 411776;
constexpr Fixed first_dab_speed = 10 << 16;

bool any_colour_variation() {
  return current_pen_method.hue_variation > 0 || current_pen_method.lightness_variation > 0 ||
         current_pen_method.saturation_variation > 0;
}


void paint_hose_dab(const stroke_sample* point, Fixed position[2], Fixed speed, Fixed ux, Fixed uy) {
  const int16_t selectors[3] = {current_pen_method.hose_source_1, current_pen_method.hose_source_2,
                                current_pen_method.hose_source_3};
  // At the first dab, speed carries the sentinel 10.0 and there is no motion yet, so a hose driven
  // by direction skips that dab.
  if (speed == first_dab_speed &&
      std::any_of(selectors, selectors + 3, [](int16_t s) { return s == source_direction; }))
    return;
  Fixed values[3];
  for (int k = 0; k < 3; ++k) {
    if (selectors[k] == hose_in_order) {
      // An in-order selector is not evaluated; it passes 0x80000000 as its value instead.
      values[k] = Fixed(0x80000000u);
      continue;
    }
    values[k] = evaluate_hose_expression(selectors[k], speed, ux, uy, point);
    // An evaluated 1.0 becomes 0xFFFF, so evaluated values stay below one.
    if (values[k] == unit) values[k] = 0xFFFF;
  }
  // Nothing is painted while the neighbours' paint_hose_item is still its default.
  if (still_default(stroke_neighbours, &stroke_neighbours_record::paint_hose_item)) return;
  image_record* image = stroke_state.paint_image;
  auto paint_at = [&] {
    Rect rect;
    if (stroke_neighbours.paint_hose_item(image, position, values[0], values[1], values[2], &rect))
      add_dab_damage(rect, 1);
  };
  paint_at();
  // The wrap walk moves position in place, so each later paint_at uses the next copy's position.
  if (!image->wrap_on) return;
  int16_t counter;
  reset_wrap_walk(&counter);
  while (next_wrapped_point_fixed(&counter, position, image)) paint_at();
}

}  // namespace

void place_dab(const stroke_sample* point, Fixed speed, Fixed ux, Fixed uy) {
  const pen_record& pen = current_pen;
  const pen_method_record& method = current_pen_method;
  // 1. The user's colours, restored at the end.
  const uint32_t kept_colour = dab_values.colour;
  const uint32_t kept_primary = current_colors.primary;
  const uint32_t kept_primary_hls = current_colors.primary_hls;
  // Every exit after this point calls restore. The earlier returns happen before any of these
  // three colours change.
  auto restore = [&] {
    dab_values.colour = kept_colour;
    current_colors.primary = kept_primary;
    current_colors.primary_hls = kept_primary_hls;
  };
  image_record* image = stroke_state.paint_image;
  if (pen.dab_table == nullptr || pen.dab_set_count < 1 || image == nullptr) return;

  // 2-4. The dab set.
  int16_t size_index = 0;
  if (pen.size_steps > 1)
    size_index = step_index(evaluate_expression(method.size_source, speed, ux, uy, point), pen.size_steps);
  int16_t angle_index = 0;
  if (pen.angle_steps > 1) {
    // When the angle follows direction and there is no motion, no angle can be chosen, so the dab
    // is skipped.
    if (method.angle_source == source_direction && ux == 0 && uy == 0) return;
    angle_index = step_index(evaluate_angle_expression(method.angle_source, speed, ux, uy, point), pen.angle_steps);
  }
  // Entries run size-major within each angle. With 4 size steps, angle index 2 and size index 1,
  // the entry is 4 x 2 + 1 = 9.
  const int32_t entry = int32_t(pen.size_steps > 0 ? pen.size_steps : 1) * angle_index + size_index;
  if (entry >= pen.dab_set_count || pen.dab_table[entry] == nullptr) return;
  const dab_set_record& set = *pen.dab_table[entry];
  dab_values.size = set.size;
  // The set's 2 x 2 transform is used only when angles are stepped; otherwise the previous
  // dab_transform is left as it is.
  if (pen.angle_steps > 1) std::copy(set.transform, set.transform + 4, stroke_state.dab_transform);

  // 5. Position.
  Fixed position[2] = {point->x, point->y};

  if (dab_values.replaying) {
    // 6. A copy of a deferred stroke: its offset and colour, nothing sampled or varied.
    position[0] += FixMul(dab_values.size, stroke_state.copy_offset[0]);
    position[1] += FixMul(dab_values.size, stroke_state.copy_offset[1]);
    dab_values.colour = stroke_state.copy_colour;
  } else {
    // 7. Clone colour.
    if (method.clone_color) {
      if (clone_source_image == nullptr) return restore();
      const uint32_t colour =
          sample_clone_colour(clone_source_image, int16_t((position[0] >> 16) + clone_offset.h),
                              int16_t((position[1] >> 16) + clone_offset.v), dab_values.size);
      // The primary colour is overwritten too, so a two-colour mix below uses the cloned colour.
      // Its HLS form is computed only when a variation will read it.
      dab_values.colour = current_colors.primary = colour;
      if (any_colour_variation()) current_colors.primary_hls = rgb_to_hls(colour);
    }
    // 8. Jitter.
    if (method.jitter > 0) {
      // random16() scales a full turn to give the angle, and jitter x dab size scales random16()
      // to give the radius.
      const Fixed a = FixMul(Fixed(random16()), full_turn_radians);
      Fixed r = FixMul(FixMul(Fixed(random16()), method.jitter), dab_values.size);
      r = FixMul(r, evaluate_expression(method.jitter_source, speed, ux, uy, point));
      // FracCos and FracSin return 2.30 fractions; shifting right by 14 turns them into 16.16
      // before the product.
      position[0] += FixMul(r, FracCos(a) >> 14);
      position[1] += FixMul(r, FracSin(a) >> 14);
    }
    // 9. Colour.
    if (!any_colour_variation()) {
      if (method.color_source != source_none) {
        const Fixed v = evaluate_expression(method.color_source, speed, ux, uy, point);
        dab_values.colour = mixed_colour(v, current_colors.primary, current_colors.secondary);
      }
    } else {
      dab_values.colour = vary_colour(current_colors.primary_hls);
    }
  }

  // 10. Amounts.
  set_dab_amounts(FixMul(evaluate_expression(method.grain_source, speed, ux, uy, point), method.grain),
                  FixMul(evaluate_expression(method.opacity_source, speed, ux, uy, point), method.opacity));

  // 11. Image hose: an item in place of a dab; no carry, no bleed, no reference colour.
  if (pen.dab_flags & dab_image_hose) {
    paint_hose_dab(point, position, speed, ux, uy);
    return restore();
  }

  // 12-13. Mask and phase, carry, store, bleed and what the next dab carries.
  lay_dab(set, position, point, speed, ux, uy, stroke_state.carry_weight, stroke_state.reference_colour, 1);
  restore();
}

void lay_dab(const dab_set_record& set, const Fixed position[2], const stroke_sample* point, Fixed speed, Fixed ux,
             Fixed uy, int32_t carry, uint32_t& reference, int16_t weight) {
  const pen_method_record& method = current_pen_method;
  image_record* image = stroke_state.paint_image;
  const int32_t n = set.phase_count > 0 ? set.phase_count : 1;
  const int shift = n == 8 ? 3 : n == 4 ? 2 : n == 2 ? 1 : 0;
  // Positions are rounded to 1/n pixel. For n = 4 and x = 10.3, px = round(41.2) = 41, so centre h
  // = 41 >> 2 = 10 and the column phase is 41 & 3 = 1.
  const int32_t px = int32_t((int64_t(position[0]) * n + 0x8000) >> 16);
  const int32_t py = int32_t((int64_t(position[1]) * n + 0x8000) >> 16);
  Point centre = {int16_t(py >> shift), int16_t(px >> shift)};
  // Continuing with y = 5.6, py = 22, so v = 5 and the row phase is 2; the mask index is 2 x 4 + 1
  // = 9, out of n x n masks.
  const int32_t phase = n == 1 ? 0 : ((n - 1) & py) * n + ((n - 1) & px);
  Handle mask = set.masks[phase];

  uint32_t under = 0;
  if (method.bleed != 0) {
    // sample_second_grid is set only for this read and is cleared at once.
    sample_second_grid = method.wet_method;
    // The canvas is sampled before this dab is stored, so bleed mixes in what lay under it.
    under = sample_bleed_color(image, centre.h, centre.v, dab_values.size);
    sample_second_grid = 0;
  }
  if (carry != 0) {
    const Fixed e = evaluate_expression(method.color_carry_source, speed, ux, uy, point);
    // For example, carry 16384 with e = 1.0 gives w = 16384, while e = 0 gives 65535 whatever the
    // carry.
    const int32_t w = std::clamp<int32_t>(65535 - FixMul(e, 65535 - carry), 0, 65535);
    dab_values.colour = blend_pixels(dab_values.colour, reference, uint32_t(w));
  }
  Rect rect;
  if (store_dab(mask, centre, image, &rect)) add_dab_damage(rect, weight);
  // Every wrapped copy is stored with the same mask and phase as the first.
  if (image->wrap_on) {
    int16_t counter;
    reset_wrap_walk(&counter);
    while (next_wrapped_point(&counter, &centre, image))
      if (store_dab(mask, centre, image, &rect)) add_dab_damage(rect, weight);
  }
  if (method.bleed != 0) {
    const Fixed b = FixMul(evaluate_expression(method.bleed_source, speed, ux, uy, point), method.bleed);
    dab_values.colour = blend_pixels(dab_values.colour, under, uint32_t(b));
  }
  // The colour after bleed is written back through reference, and the next dab's carry reads it.
  reference = dab_values.colour;
}
