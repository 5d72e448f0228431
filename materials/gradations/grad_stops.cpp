/*
 * Evaluates the stop form of a gradation from the shared grad_stop_list buffers and copies stops
 * between those buffers and the current record. A stop record holds the header, then count stops,
 * then the midpoints, which load and store copy byte for byte. stops_color_at applies the
 * gradation's order and clamps t, then finds the passage between two neighbouring stops and eases
 * and blends it as that passage's midpoint says. Load and store mark the ramp stale;
 * build_ramp_from_stops fills it directly.
 */
#include "materials/gradations/grad_stops.h"

#include <algorithm>
#include <cstring>

#include "imagestore/colour_forms.h"
#include "imagestore/pixel_math.h"
#include "materials/gradations/grad_ramp.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

grad_stop_buffers grad_stop_list;

namespace {

constexpr Fixed one = 0x10000;

// Steps k forward while the next stop is at or before u. Example: stops at 0, 0.5 and 1.0 with u =
// 0.75 end at k = 1, and s = 0.5 before easing.
uint32_t color_of_passage(int32_t k, Fixed u) {
  const grad_stop* stops = grad_stop_list.stops;
  const int32_t n = grad_stop_list.count;
  if (n <= 0) return 0;
  while (k + 1 < n && stops[k + 1].position <= u) ++k;
  // A stop exactly at u, or a u beyond the last stop, gives that stop's colour unblended.
  if (stops[k].position >= u || k == n - 1) return stops[k].color;
  const grad_midpoint& midpoint = grad_stop_list.midpoints[k];
  Fixed s = FixDiv(u - stops[k].position, stops[k + 1].position - stops[k].position);
  if (!(midpoint.flags & midpoint_linear)) s = ease_stop_passage(s, stops[k].slope, stops[k + 1].slope);
  // An eased s of 1.0 or more gives the right stop's colour.
  if (s >= one) return stops[k + 1].color;
  switch (midpoint.blend) {
    case blend_rgb: return blend_pixels(stops[k].color, stops[k + 1].color, uint32_t(s));
    case blend_hue_up: return blend_hls12(stops[k].color, stops[k + 1].color, s, false);
    case blend_hue_down: return blend_hls12(stops[k].color, stops[k + 1].color, s, true);
    default: return 0;
  }
}

// Order 0 when there is no gradation, which leaves t as it is.
uint16_t current_order() {
  return current_gradation.record != nullptr ? gradation_of(current_gradation.record)->order : 0;
}

}  // namespace

Fixed ease_stop_passage(Fixed s, Fixed m0, Fixed m1) {
  // The cubic in Horner form: s (m0 + s (3 - 2 m0 - m1 + s (m0 + m1 - 2))). At s = 1.0 it gives
  // 1.0 whatever the slopes; with both slopes 0, s = 0.5 gives 0.5.
  return FixMul(s, m0 + FixMul(s, 3 * one - 2 * m0 - m1 + FixMul(m1 + m0 - 2 * one, s)));
}

uint32_t blend_hls12(uint32_t a, uint32_t b, Fixed s, bool down) {
  hls12 from{}, to{};
  rgb_to_hls12(a, from);
  rgb_to_hls12(b, to);
  int32_t to_hue = to.hue;
  // Hues run 0 to 4095 round the circle, and the target is moved by a turn so the path goes the
  // chosen way. Example: 4000 to 100 going up becomes 4000 to 4196; halfway is 4098, masked to 2.
  if (down && from.hue < to_hue) to_hue -= 4096;
  if (!down && to_hue < from.hue) to_hue += 4096;
  const auto mix = [s](int32_t va, int32_t vb) { return va + (FixMul((vb - va) << 4, s) >> 4); };
  hls12 mixed{};
  mixed.hue = int16_t(mix(from.hue, to_hue) & 0xFFF);
  mixed.lightness = int16_t(mix(from.lightness, to.lightness));
  mixed.saturation = int16_t(mix(from.saturation, to.saturation));
  return hls12_to_rgb(mixed);
}

uint32_t stops_color_at(Fixed t) {
  return color_of_passage(0, std::clamp<Fixed>(grad_order_position(current_order(), t), 0, one));
}

// t is used as given, with no order and no clamp.
uint32_t stops_color_at_plain(Fixed t) { return color_of_passage(0, t); }

bool build_ramp_from_stops() {
  if (!fill_grad_ramp(stops_color_at)) return false;
  Handle record = current_gradation.record;
  // The stale flag is cleared only when the current gradation has the stop form, since only then
  // is this ramp the one build_grad_ramp would make.
  if (record != nullptr && gradation_of(record)->form == grad_stops) {
    grad_ramp.stale = false;
    grad_ramp.last_was_following = false;
  }
  return true;
}

bool store_stops_in_gradation() {
  const int32_t n = grad_stop_list.count;
  const Size size = stops_gradation_size(n);
  Handle record = current_gradation.record;
  if (record != nullptr) {
    // Resizing keeps the header, so the kind, order, angle and spiral survive.
    SetHandleSize(record, size);
    if (MemError() != noErr) return false;
  } else {
    record = NewHandleClear(size);
    if (record == nullptr) return false;
    // A new record gets spiral 1.0; every other header field starts at zero.
    gradation_of(record)->spiral = one;
    current_gradation.record = record;
  }
  gradation_record& g = *gradation_of(record);
  g.form = grad_stops;
  g.color_count = int16_t(n);
  char* area = *record + sizeof(gradation_record);
  std::memcpy(area, grad_stop_list.stops, sizeof(grad_stop) * size_t(n));
  // The midpoints follow the n stops directly; n - 1 of them are copied.
  std::memcpy(area + sizeof(grad_stop) * size_t(n), grad_stop_list.midpoints, sizeof(grad_midpoint) * size_t(n - 1));
  mark_grad_ramp_stale();
  return true;
}

bool load_stops_from_gradation() {
  Handle record = current_gradation.record;
  // Only a record that gradation_is_usable accepts is read, which bounds n to 2 to grad_most_stops
  // so the copies fit the buffers.
  if (!gradation_is_usable(record) || gradation_of(record)->form != grad_stops) return false;
  const int32_t n = gradation_of(record)->color_count;
  const char* area = *record + sizeof(gradation_record);
  std::memcpy(grad_stop_list.stops, area, sizeof(grad_stop) * size_t(n));
  std::memcpy(grad_stop_list.midpoints, area + sizeof(grad_stop) * size_t(n), sizeof(grad_midpoint) * size_t(n - 1));
  grad_stop_list.count = int16_t(n);
  mark_grad_ramp_stale();
  return true;
}
