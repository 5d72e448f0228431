/*
 * Holds the current brush records and decides when a dab-shape change rebuilds the dab table.
 * Controls call brush_settings_changed after each change. It compares current_pen with saved_pen
 * and either builds at once, when the dab is one pixel or the table has one size and one angle, or
 * enables the build button instead. refresh_brush_globals runs after a load; it derives the
 * display values and the pen's direction and ends with the method's procedure selection.
 */
#include "brush/brush_settings.h"

#include <cstring>
#include <initializer_list>

#include "brush/brush_services.h"
#include "brush/dab_tables.h"
#include "shell/fixed_math.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"

pen_record current_pen;
pen_method_record current_pen_method;
pen_record saved_pen;
brush_display_values brush_display;

void init_brush_settings() {
  current_pen = {};
  current_pen_method = {};
  saved_pen = {};
  current_pen.size_step = start_size_step;
  current_pen.squeeze = start_squeeze;
  current_pen.min_size = 1 << 16;
  current_pen.max_size = 4 << 16;
}

// Only the shape fields and four flag bits are compared; dab_packed_brush, the transforms and the
// table fields are not.
bool brush_changed() {
  const pen_record& a = current_pen;
  const pen_record& b = saved_pen;
  if (a.min_size != b.min_size || a.max_size != b.max_size || a.size_step != b.size_step ||
      a.angle != b.angle || a.angle_range != b.angle_range || a.angle_step != b.angle_step ||
      a.squeeze != b.squeeze || a.profile != b.profile)
    return true;
  for (uint16_t kind : {dab_one_pixel, dab_point_pattern, dab_captured, dab_image_hose})
    if ((a.dab_flags & kind) != (b.dab_flags & kind)) return true;
  return std::memcmp(a.pattern_params, b.pattern_params, sizeof a.pattern_params) != 0;
}

namespace {

void set_build_button(bool enabled) {
  brush_services.set_build_button_enabled(enabled);
}

}  // namespace

bool can_build_automatically() {
  // The one-pixel test comes first, so such a dab builds whatever its sizes and angle range.
  if (current_pen.dab_flags & dab_one_pixel) return true;
  if (current_pen.min_size != current_pen.max_size || current_pen.angle_range > 0) return false;
  if ((current_pen.dab_flags & dab_captured) && !captured_dab_exists()) return false;
  return true;
}

void brush_settings_changed() {
  if (!brush_changed()) {
    set_build_button(false);
    return;
  }
  if (can_build_automatically()) {
    build_dab_table(current_pen);
    SetCursor(&arrow_cursor);
    set_build_button(false);
  } else {
    set_build_button(true);
  }
}

// The Fract result (2.30) is shifted right by 14 to give 16.16; for example, cos 0 is 1 << 30,
// which becomes 65536.
Fixed fixed_cos(Fixed angle) { return FracCos(angle) >> 14; }
Fixed fixed_sin(Fixed angle) { return FracSin(angle) >> 14; }

void dab_inverse_transform(const pen_record& pen, Fixed angle, Fixed terms[4]) {
  Fixed c = fixed_cos(angle), s = fixed_sin(angle);
  terms[0] = c;
  terms[1] = -s;
  // Dividing by squeeze stretches the second axis; at the start squeeze of 0.01 these terms are
  // 100 times the sine and cosine.
  terms[2] = FixDiv(s, pen.squeeze);
  terms[3] = FixDiv(c, pen.squeeze);
}

void dab_forward_transform(const pen_record& pen, Fixed angle, Fixed terms[4]) {
  Fixed c = fixed_cos(angle), s = fixed_sin(angle);
  terms[0] = c;
  terms[1] = FixMul(s, pen.squeeze);
  terms[2] = -s;
  terms[3] = FixMul(c, pen.squeeze);
}

void refresh_brush_globals() {
  pen_method_record& method = current_pen_method;
  // In 64 bits: a non-positive size has the most negative Fixed for its logarithm.
  int64_t log_min = fixed_log(current_pen.min_size), log_max = fixed_log(current_pen.max_size);
  // For example, sizes 1.0 and 4.0 have logarithms 0 and about 1.386, giving a centre of about
  // 0.693 and a half range of about 0.693.
  brush_display.size_center = saturate_fixed((log_min + log_max) / 2);
  brush_display.size_half_range = saturate_fixed(log_max - brush_display.size_center);

  method.direction_cos = fixed_cos(current_pen.angle);
  method.direction_sin = fixed_sin(current_pen.angle);

  // The display is inverted, so a carry of 65535 shows as 0.
  brush_display.color_carry = 65535 - method.color_carry;
  brush_display.bleed = method.bleed;
  // Any fade_on above 1 is cleared before it is used.
  if (method.fade_on > 1) method.fade_on = 0;
  brush_display.fade = method.fade_on ? fixed_log(method.fade_distance) : no_fade_display;
  // The counts move to the Fixed integer part; for example, 3 becomes 196608.
  brush_display.clone_scatter = Fixed(method.clone_scatter) * 65536;
  brush_display.clone_scatter_ticks = Fixed(method.clone_scatter_ticks) * 65536;
  brush_display.bristle_count = Fixed(method.bristle_count) * 65536;
  if (method.wet_method) brush_services.set_wet_curve_exponent(method.wet_exponent);

  // Runs last, after the display values are set, and fills the three method slots.
  brush_services.select_span_procs();
}
