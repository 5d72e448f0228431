/*
 * Connects the brush palettes' sliders, radio groups, check boxes and expression selectors to the
 * current pen and pen-method records. Each slider entry names the Fixed it drags, a live procedure
 * that turns display-only values (log sizes, fade, carry, counts) into record fields and redraws
 * the preview, a release procedure, and the formatter for its value text. Every formatter writes a
 * length-prefixed string of at most 63 characters, so the caller's buffer needs 64 bytes. Each
 * radio getter reads back the same flags its setter writes, so the two must keep one encoding.
 */
#include "brush/brush_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "brush/brush_library.h"
#include "brush/brush_settings.h"
#include "shell/fixed_math.h"
#include "shell/units.h"
#include "toolbox/fixmath.h"
#include "toolbox/resources.h"

namespace {

// Items of string list 1: the degree sliders' value text and read-out 7's, each one whole number (^0).
constexpr int16_t message_list = 1, degrees_format = 373, angle_readout_format = 372;

// Rounds a 16.16 value to the nearest whole number, halves upward: 2.5 (163840) plus 32768 is
// 196608, which shifts down to 3, and -2.5 gives -2. The sum is taken in 64 bits so values near
// the Fixed maximum do not overflow.
int16_t rounded(Fixed value) { return int16_t((int64_t(value) + 32768) >> 16); }

// Text printed with the runtime's formatter, its decimal point the locale's.
void put_text(const char* format, double value, unsigned char* text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  use_locale_decimal(buffer);
  // The length byte is capped at 63 so the text fits a 64-byte destination, and snprintf has
  // already cut the buffer to 63 characters.
  text[0] = uint8_t(std::min<size_t>(std::strlen(buffer), 63));
  std::memcpy(text + 1, buffer, text[0]);
}

// Divides by 2^16, so 98304 reads as 1.5.
double fixed_to_double(Fixed value) { return value / 65536.0; }

// --- Live procedures.

void size_from_display() {
  // The display keeps sizes as logarithms, and the bounds are e to the centre minus and plus the
  // half range. A centre of ln 10 and a half range of ln 2 give sizes 5 and 20, a max/min ratio of
  // e^(2·half range), here 4.
  current_pen.min_size = fixed_exp(brush_display.size_center - brush_display.size_half_range);
  current_pen.max_size = fixed_exp(brush_display.size_center + brush_display.size_half_range);
  brush_library_neighbours.refresh_brush_preview();
}

// The angle or squeeze moved: the transforms and the stroke's direction follow.
void shape_from_angle() {
  // Both transforms are rebuilt from the pen, which carries the squeeze too, so slider 12 uses
  // this procedure as well as the angle. The direction's cosine and sine are cached for the
  // stroke.
  dab_inverse_transform(current_pen, current_pen.angle, current_pen.inverse_transform);
  dab_forward_transform(current_pen, current_pen.angle, current_pen.forward_transform);
  current_pen_method.direction_cos = fixed_cos(current_pen.angle);
  current_pen_method.direction_sin = fixed_sin(current_pen.angle);
  brush_library_neighbours.refresh_brush_preview();
}

// The count sliders hold Fixed display values, and the method fields take them rounded to whole
// numbers, so 2.6 gives 3.
void clone_scatter_from_display() { current_pen_method.clone_scatter = rounded(brush_display.clone_scatter); }
void clone_ticks_from_display() { current_pen_method.clone_scatter_ticks = rounded(brush_display.clone_scatter_ticks); }
void bristles_from_display() { current_pen_method.bristle_count = rounded(brush_display.bristle_count); }
void color_carry_from_display() {
  // The carry field runs opposite to the slider: display 0 gives 65535, and display 1.0 (65536)
  // clamps to 65535 and gives 0. Clamping keeps any out-of-range display value inside 16 bits.
  current_pen_method.color_carry = uint16_t(65535 - std::clamp<Fixed>(brush_display.color_carry, 0, 65535));
}
// Display 1.0 clamps to 65535, the field's top, and negative values clamp to 0.
void bleed_from_display() { current_pen_method.bleed = uint16_t(std::clamp<Fixed>(brush_display.bleed, 0, 65535)); }
void fade_from_display() {
  // The no_fade_display setting turns fading off and leaves the stored distance as it was.
  if (brush_display.fade == no_fade_display) {
    current_pen_method.fade_on = 0;
    return;
  }
  current_pen_method.fade_on = 1;
  // The distance is e to the display value, rounded to the nearest Fixed: a display of ln 10 gives
  // 10.0, stored as 655360.
  current_pen_method.fade_distance = Fixed(std::floor(std::exp(fixed_to_double(brush_display.fade)) * 65536.0 + 0.5));
}

// Sliders that point into brush_display need a live procedure to carry their value into the
// records, and those pointing straight into the pen or method need none. A null release procedure
// does nothing at release. The dab-shape sliders (9 to 12, 41, 15 and 16) end in
// brush_settings_changed.
const brush_slider sliders[] = {
    {9, &brush_display.size_center, size_from_display, brush_settings_changed, format_value_diameter},
    {10, &brush_display.size_half_range, size_from_display, brush_settings_changed, format_value_ratio},
    {11, &current_pen.size_step, nullptr, brush_settings_changed, format_value_step},
    {12, &current_pen.squeeze, shape_from_angle, brush_settings_changed, format_slider_percent},
    {41, &current_pen.angle, shape_from_angle, brush_settings_changed, format_value_degrees},
    {15, &current_pen.angle_range, nullptr, brush_settings_changed, format_value_degrees},
    {16, &current_pen.angle_step, nullptr, brush_settings_changed, format_value_degrees},
    {13, &current_pen_method.spacing, nullptr, nullptr, format_slider_percent},
    {14, &current_pen_method.min_spacing, nullptr, nullptr, format_value_one_decimal},
    {24, &current_pen_method.jitter, nullptr, nullptr, format_value_two_decimals},
    {17, &current_pen_method.opacity, nullptr, nullptr, format_slider_percent},
    {18, &current_pen_method.grain, nullptr, nullptr, format_slider_percent},
    {25, &brush_display.clone_scatter, clone_scatter_from_display, nullptr, format_value_whole},
    {26, &brush_display.clone_scatter_ticks, clone_ticks_from_display, nullptr, format_value_whole},
    {33, &brush_display.bristle_count, bristles_from_display, nullptr, format_value_whole},
    {30, &brush_display.color_carry, color_carry_from_display, nullptr, format_slider_percent},
    {31, &brush_display.bleed, bleed_from_display, nullptr, format_slider_percent},
    {32, &brush_display.fade, fade_from_display, nullptr, format_value_fade},
};

// Sliders of every palette that share the family, by format.
struct format_use {
  slider_formatter format;
  std::initializer_list<int16_t> sliders;
};
// Each slider number appears in at most one family here, so the order of the families does not
// change which formatter slider_format_for finds.
const format_use format_uses[] = {
    {format_slider_percent, {1, 2, 3, 4, 12, 13, 17, 18, 19, 22, 30, 31, 46, 47, 48, 49, 50, 51, 54, 55, 56, 57, 58, 59,
                             60, 61, 62, 63, 68, 69}},
    {format_value_two_decimals, {24, 64}},
    {format_value_three_decimals, {45}},
    {format_value_one_decimal, {14, 20}},
    {format_value_fade, {32}},
    {format_value_whole, {23, 25, 26, 33, 42, 43, 44}},
    {format_value_degrees, {15, 16, 41, 65, 66, 67}},
    {format_value_diameter, {9}},
    {format_value_ratio, {10}},
    {format_value_step, {11}},
};

// Maps narrow sliders 1 to 11 onto the method's source fields. Any other number gives null, which
// both callers treat as having no field.
int16_t* expression_field(int16_t narrow_slider) {
  pen_method_record& m = current_pen_method;
  switch (narrow_slider) {
    case 1: return &m.size_source;
    case 2: return &m.jitter_source;
    case 3: return &m.opacity_source;
    case 4: return &m.grain_source;
    case 5: return &m.color_source;
    case 6: return &m.angle_source;
    case 7: return &m.color_carry_source;
    case 8: return &m.bleed_source;
    case 9: return &m.hose_source_1;
    case 10: return &m.hose_source_2;
    case 11: return &m.hose_source_3;
    default: return nullptr;
  }
}

// The three dab kinds share one group of bits, and all of them are cleared before one is set.
constexpr uint16_t dab_kind_bits = dab_one_pixel | dab_captured | dab_point_pattern;

// Shape controls redraw the preview before reporting the settings change.
void dab_shape_changed() {
  brush_library_neighbours.refresh_brush_preview();
  brush_settings_changed();
}

}  // namespace

std::span<const brush_slider> brush_sliders() { return sliders; }

// A linear search that returns the first family listing the number, or null when none does.
slider_formatter slider_format_for(int16_t slider) {
  for (const format_use& use : format_uses)
    if (std::find(use.sliders.begin(), use.sliders.end(), slider) != use.sliders.end()) return use.format;
  return nullptr;
}

void format_value_two_decimals(Fixed value, unsigned char* text) { put_text("%4.2f", fixed_to_double(value), text); }
void format_value_three_decimals(Fixed value, unsigned char* text) { put_text("%4.3f", fixed_to_double(value), text); }
void format_value_one_decimal(Fixed value, unsigned char* text) { put_text("%4.1f", fixed_to_double(value), text); }
// The fade value is a logarithm, as in fade_from_display, so ln 10 shows as "10.0".
void format_value_fade(Fixed value, unsigned char* text) {
  put_text("%4.1f", fixed_to_double(fixed_exp(value)), text);
}
void format_value_whole(Fixed value, unsigned char* text) { put_text("%.0f", rounded(value), text); }
// The diameter is twice e to the value, so ln 5 shows as "10.0".
void format_value_diameter(Fixed value, unsigned char* text) {
  put_text("%3.1f", 2.0 * fixed_to_double(fixed_exp(value)), text);
}
void format_value_ratio(Fixed value, unsigned char* text) { put_text("%4.2f", fixed_to_double(fixed_exp(value)), text); }
// Shows value minus 1.0 as a percent, computed as (4v − 4.0)·25 in 64 bits and saturated to Fixed.
// For 1.5 (98304), 131072·25 is 3276800, which is 50.0 and shows as 50.
void format_value_step(Fixed value, unsigned char* text) {
  format_percent(rounded(saturate_fixed((4 * int64_t(value) - 4 * 65536) * 25)), text);
}

int16_t whole_degrees(Fixed angle) {
  // The factor is computed on the first call only. One radian (65536) multiplies to about 57.3 and
  // rounds to 57.
  static const Fixed degrees_per_radian = FixDiv(180 << 16, 205888);
  return rounded(FixMul(angle, degrees_per_radian));
}

namespace {

// The first "^0" of the string-list item is replaced by the whole degrees. An item without it,
// including an empty one, leaves just the number. The result is cut to 63 characters, as in
// put_text.
void format_whole_degrees(int16_t format_item, Fixed value, unsigned char* text) {
  Str255 format;
  GetIndString(format, message_list, format_item);
  std::string shown(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::string number = std::to_string(whole_degrees(value));
  if (const size_t at = shown.find("^0"); at != std::string::npos)
    shown.replace(at, 2, number);
  else
    shown = number;
  text[0] = uint8_t(std::min<size_t>(shown.size(), 63));
  std::memcpy(text + 1, shown.data(), text[0]);
}

}  // namespace

void format_value_degrees(Fixed value, unsigned char* text) { format_whole_degrees(degrees_format, value, text); }

void format_angle_readout(unsigned char* text) { format_whole_degrees(angle_readout_format, current_pen.angle, text); }

// Profiles are stored 1-based and buttons are 0-based, so profile 1 is button 0.
int16_t dab_profile_button() { return int16_t(current_pen.profile - 1); }
void set_dab_profile_button(int16_t button) {
  current_pen.profile = int16_t(button + 1);
  dab_shape_changed();
}

int16_t dab_kind_button() {
  const uint16_t flags = current_pen.dab_flags;
  // When several kind bits are set, one pixel wins over point pattern and point pattern over
  // captured. With none set the button is 0.
  return flags & dab_one_pixel ? 1 : flags & dab_point_pattern ? 2 : flags & dab_captured ? 3 : 0;
}
void set_dab_kind_button(int16_t button) {
  static constexpr uint16_t kinds[] = {0, dab_one_pixel, dab_point_pattern, dab_captured};
  // Button 0, or any button outside 0 to 3, clears every kind bit. Flags outside the kind group
  // are kept.
  current_pen.dab_flags = uint16_t((current_pen.dab_flags & ~dab_kind_bits) | (button >= 0 && button < 4 ? kinds[button] : 0));
  dab_shape_changed();
}

int16_t stroke_kind_button() {
  // The checks run in this order, so an image hose flag reads as button 3 whatever the stroke
  // flags say.
  if (current_pen.dab_flags & dab_image_hose) return 3;
  if (current_pen_method.stroke_flags & stroke_multi_point) return 2;
  return current_pen_method.deferred_stroke ? 1 : 0;
}
void set_stroke_kind_button(int16_t button) {
  pen_method_record& m = current_pen_method;
  // Each button sets its own mark and clears the other two, so stroke_kind_button reads the same
  // button back, and button 0 clears all three. The change is reported, but the preview is not
  // redrawn.
  m.deferred_stroke = button == 1;
  m.stroke_flags = uint16_t(button == 2 ? m.stroke_flags | stroke_multi_point : m.stroke_flags & ~stroke_multi_point);
  current_pen.dab_flags =
      uint16_t(button == 3 ? current_pen.dab_flags | dab_image_hose : current_pen.dab_flags & ~dab_image_hose);
  brush_settings_changed();
}

// The control number is ignored, and any nonzero state sets the flag.
void random_grain_changed(int16_t, uint8_t state) {
  uint16_t& flags = current_pen_method.stroke_flags;
  flags = uint16_t(state ? flags | stroke_random_grain : flags & ~stroke_random_grain);
}
void random_clone_place_changed(int16_t, uint8_t state) {
  uint16_t& flags = current_pen_method.stroke_flags;
  flags = uint16_t(state ? flags | stroke_random_clone_place : flags & ~stroke_random_clone_place);
}

int16_t expression_position(int16_t narrow_slider) {
  const int16_t* field = expression_field(narrow_slider);
  // Sources are stored reversed as 8 − position, so position 2 stores 6. An unknown slider reads
  // as position 0.
  return field != nullptr ? int16_t(8 - *field) : int16_t(0);
}
void set_expression_position(int16_t narrow_slider, int16_t position) {
  // Nothing is written for a number outside 1 to 11.
  if (int16_t* field = expression_field(narrow_slider)) *field = int16_t(8 - position);
}

void set_brush_angle(Fixed angle) {
  current_pen.angle = angle;
  shape_from_angle();
}
