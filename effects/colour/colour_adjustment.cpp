/*
 * Builds the tables and settings for a hue, saturation and lightness adjustment, and runs it one
 * row at a time. A caller fills a component_tables with the two build functions, converts the hue
 * shift with hue_turn_of, takes the scratch rows with take_adjustment_scratch, and then passes the
 * colour_adjustment as the settings of adjust_colour_row. offered_colour_source replaces a source
 * the current document cannot supply with the uniform source.
 */
#include "effects/colour/colour_adjustment.h"

#include <cmath>

#include "brush/clone_source.h"
#include "effects/colour/colour_membership.h"
#include "effects/run_memory.h"
#include "floaters/selection_state.h"
#include "imagestore/colour_forms.h"
#include "imagestore/pixel_math.h"
#include "masks/frisket_state.h"
#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"

namespace {

constexpr Fixed full_component = 4095 << 16;
// The extreme slider value: at -amount_limit the scale below is 0, so every saturation goes to
// grey.
constexpr Fixed amount_limit = 90832;

// i / 4095 as a 16.16 fraction, to within one unit.
Fixed component_fraction(int i) { return Fixed((262204 * i) >> 14); }
// Adds one half before the shift, so the result is rounded to the nearest integer rather than
// truncated.
uint16_t rounded_component(Fixed value) { return uint16_t((value + 0x8000) >> 16); }

// Maps i to 4095 * (i/4095)^(e^-amount); a positive amount gives an exponent below 1 and lifts
// middle values. Example: amount 1.0 gives an exponent of about 0.368, so 2048 maps to about 3173.
// Both end entries are set directly, so pow is never taken at 0.
void power_table(uint16_t table[4096], Fixed amount) {
  const Fixed power = fixed_exp(-amount);
  table[0] = 0;
  table[4095] = 4095;
  for (int i = 1; i < 4095; ++i)
    table[i] = rounded_component(FixMul(full_component, fixed_pow(component_fraction(i), power)));
}

}  // namespace

void identity_saturation_table(component_tables& tables) {
  for (int i = 0; i < 4096; ++i) tables.saturation[i] = uint16_t(i);
}
void identity_lightness_table(component_tables& tables) {
  for (int i = 0; i < 4096; ++i) tables.lightness[i] = uint16_t(i);
}

void build_saturation_table(component_tables& tables, Fixed amount) {
  if (amount == 0) return identity_saturation_table(tables);
  if (amount > 0) return power_table(tables.saturation, amount);
  // The scale runs linearly from 0 at -amount_limit to 1.0 at 0. Example: amount -45416 gives a
  // scale of 0.5, so entry 4095 becomes 2048.
  const Fixed scale = FixDiv(amount + amount_limit, amount_limit);
  tables.saturation[0] = 0;
  for (int i = 1; i < 4095; ++i)
    tables.saturation[i] = rounded_component(FixMul(FixMul(full_component, component_fraction(i)), scale));
  // Computed from the full value because component_fraction(4095) gives 65535, one unit short of
  // 1.0.
  tables.saturation[4095] = rounded_component(FixMul(full_component, scale));
}

void build_lightness_table(component_tables& tables, Fixed amount) {
  if (amount == 0) return identity_lightness_table(tables);
  power_table(tables.lightness, amount);
}

uint16_t hue_turn_of(double hue_shift) {
  // Rounds the shift to 1/65536 of a turn, and a negative turn wraps round once. Example: -0.25
  // gives -16384 and then 49152, and 0.5 gives 32768. A turn of 65536 or more is held at 65535.
  const int64_t turn = int64_t(std::trunc(hue_shift * 65536.0 + 0.5));
  if (turn >= 65536) return 65535;
  return uint16_t(((turn % 65536) + 65536) % 65536);
}

void adjust_colour_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* settings) {
  const auto& a = *static_cast<const colour_adjustment*>(settings);
  const bool weighted = fill_source_row(a.source, y, left, count, row, a.clone_row, a.weights);
  // Drops the low 4 bits to get a 12-bit hue step. Example: a turn of 49152 gives a step of 3072
  // out of 4096.
  const uint16_t whole_step = uint16_t((a.hue_turn & 0xFFF0) >> 4);
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t p = row[i];
    hls12 c;
    rgb_to_hls12(p, c);
    // Kept so that membership is judged on the colour as read, not on the adjusted colour.
    const hls12 as_read = c;
    uint16_t step = whole_step;
    // With a source, each pixel's weight (0..255) scales the turn before it is cut to 12 bits.
    // Example: weight 128 and turn 16384 give 8224, then a step of 514.
    if (weighted) step = uint16_t(((uint32_t(a.weights[i]) * a.hue_turn + 127) / 255 & 0xFFF0) >> 4);
    c.hue = int16_t((c.hue + step) & 0xFFF);
    c.saturation = int16_t(a.components->saturation[c.saturation & 0xFFF]);
    c.lightness = int16_t(a.components->lightness[c.lightness & 0xFFF]);
    uint32_t adjusted = hls12_to_rgb(c);
    if (a.membership != nullptr) adjusted = blend_pixels(p, adjusted, membership_of(*a.membership, as_read));
    // Only the colour bytes take the adjusted value; the top byte comes from the pixel as read.
    row[i] = (adjusted & 0x00FFFFFFu) | (p & 0xFF000000u);
  }
}

bool take_adjustment_scratch(run_memory& memory, const effect_target& target, colour_adjustment& adjustment) {
  const int16_t width = int16_t(target.rect.right - target.rect.left);
  // Both rows are taken before memory is checked, and one check after both covers either
  // shortfall.
  adjustment.weights = memory.take<uint8_t>(width);
  adjustment.clone_row = memory.take<uint32_t>(width);
  return !memory.short_of_memory();
}

bool mask_source_offered(image_record* document) {
  return any_frisket_active(document) || frisket_fields_of(document).mask_edited;
}

effect_source offered_colour_source(effect_source source, image_record* document) {
  // A source the document cannot supply falls back to uniform, so the kernel never reads a missing
  // clone image or mask.
  if (source == effect_source::clone_luminance && clone_source_image == nullptr) return effect_source::uniform;
  if (source == effect_source::mask && !mask_source_offered(document)) return effect_source::uniform;
  return source;
}
