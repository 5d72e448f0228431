// Colour stops: the multi-stop form of a gradation that the gradient editor makes. Up to 24
// stops along t = 0..1, each with a colour and a slope, and between each two neighbours a
// midpoint that chooses how their colours mix. A form-3 gradation is evaluated from the stop
// buffers below, which outlive the editor.
#pragma once

#include <cstdint>

#include "materials/gradations/gradation.h"
#include "toolbox/types.h"

enum : uint16_t { stop_selected = 1, midpoint_linear = 2 };
enum grad_blend_mode : int16_t { blend_rgb = 1, blend_hue_up = 2, blend_hue_down = 3 };

struct grad_stop {
  uint16_t flags;  // stop_selected
  uint16_t spare;
  Fixed position;  // 0 to 1.0; the first stop at 0, the last at 1.0
  uint32_t color;  // 0x00RRGGBB
  Fixed slope;     // 0 to 3.0: the tangent of the eased passage at the stop
};
struct grad_midpoint {
  uint16_t flags;  // stop_selected, midpoint_linear
  int16_t blend;   // grad_blend_mode; any other value mixes to black
  Fixed marker;    // where between its stops the marker is drawn; not part of the colour
};
static_assert(sizeof(grad_stop) == 16 && sizeof(grad_midpoint) == 8);

struct grad_stop_buffers {
  grad_stop stops[grad_most_stops];
  grad_midpoint midpoints[grad_most_stops];
  int16_t count = 0;  // stops; count - 1 midpoints
};
extern grad_stop_buffers grad_stop_list;

// The size of a form-3 gradation of n stops: the header, n stops and n - 1 midpoints.
constexpr Size stops_gradation_size(int32_t n) { return 24 + 24 * Size(n); }

// The colour of the stops at t with the current gradation's order applied, and without it.
uint32_t stops_color_at(Fixed t);
uint32_t stops_color_at_plain(Fixed t);
// The eased passage s (0 to 1.0) between stops of slopes m0 and m1: the Hermite curve
// m0 s + (3 - 2 m0 - m1) s^2 + (m0 + m1 - 2) s^3; smoothstep for slopes 0, straight for 1.
Fixed ease_stop_passage(Fixed s, Fixed m0, Fixed m1);
// a moved toward b by s through 12-bit hue, lightness and saturation, the hue going up (or down
// with `down`) round the circle.
uint32_t blend_hls12(uint32_t a, uint32_t b, Fixed s, bool down);

// The ramp from the stops, whatever its stale flag says. False without memory for the ramp.
bool build_ramp_from_stops();
// The stops become the current gradation (form 3; its kind, order, angle and spiral kept, or
// zero and a spiral of 1.0 for a new one) and the ramp is stale. False, nothing stored, when
// memory is short.
bool store_stops_in_gradation();
// The stops of a form-3 current gradation into the buffers; false, the buffers unchanged, when
// it is not a usable form-3 gradation.
bool load_stops_from_gradation();
