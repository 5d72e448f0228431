// Colour membership: how near a colour is to a key colour, as the product of three soft
// windows around the key's hue, saturation and lightness. Each window has an extent (its
// half-width) and a feather (the soft part at its edge); the weight is 1 within extent -
// feather of the centre and falls smoothly to 0 at extent + feather. The hue window wraps.
#pragma once

#include <cstdint>

#include "imagestore/colour_forms.h"
#include "toolbox/fixmath.h"
#include "toolbox/types.h"

struct membership_tables {
  Fixed hue[4096];  // 16.16, 0 to 1.0
  Fixed saturation[4096];
  Fixed lightness[4096];
};

// A window in 12-bit units.
struct membership_window {
  int16_t extent;
  int16_t feather;
};

// 2t^3 - 3t^2 + 1: 1 at t = 0, 0 at t = 1, flat at both ends.
Fixed soft_edge(Fixed t);
// The weight of a value at distance d from the window's centre. A feather of 0 has no soft
// band: 1 within the extent, 0 from it on.
Fixed window_weight(int32_t d, membership_window window);
void build_membership_tables(membership_tables& tables, uint32_t key_colour, membership_window hue,
                             membership_window saturation, membership_window lightness);
// The window of a dialog's 16.16 extent (0 to 2.0) and feather (0 to 1.0, of the extent).
membership_window window_of_sliders(Fixed extent, Fixed feather);

// The membership of a colour by its own components, 16.16 from 0 to 1.0.
inline Fixed whole_membership_of(const membership_tables& tables, const hls12& c) {
  return FixMul(FixMul(tables.hue[c.hue & 0xFFF], tables.saturation[c.saturation & 0xFFF]),
                tables.lightness[c.lightness & 0xFFF]);
}
// The same as a mixing weight, at most 65535.
inline uint32_t membership_of(const membership_tables& tables, const hls12& c) {
  const Fixed m = whole_membership_of(tables, c);
  return uint32_t(m > 65535 ? 65535 : m);
}
