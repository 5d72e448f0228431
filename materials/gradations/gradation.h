// The current gradation: a colour progression from t = 0 to t = 1 and the geometry in which the
// fills lay it over an area. One relocatable block in the program's byte order, stored in the
// libraries as a 'QJRA' resource (big-endian; the byte-order table converts it).
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr ResType gradation_type = 0x514A5241;       // 'QJRA'
constexpr ResType gradation_icon_type = 0x514A5249;  // 'QJRI'

enum gradation_form : uint16_t { grad_two_colors = 1, grad_captured = 2, grad_stops = 3 };
enum gradation_kind : uint16_t { grad_linear = 0, grad_angular = 1, grad_radial = 2, grad_spiral = 3 };
// The orders: 0 forward, 1 mirrored (there and back), 2 twice, 3-5 the same reversed.
constexpr uint16_t grad_order_count = 6;
// A two-colour gradation whose colours follow the current secondary and primary colours.
constexpr int16_t grad_follows_current_colors = -1;

struct gradation_record {
  uint16_t form;
  uint16_t kind;
  int16_t color_count;  // -1 following; n colours (forms 1, 2) or n stops (form 3)
  uint16_t order;
  Fixed angle;          // radians, a full turn 411776
  Fixed spiral;         // turns from the centre to the farthest point; 0 is read as 1.0
  uint32_t reserved[4];
  // The colour area follows: 0x00RRGGBB colours (forms 1, 2) or stops and midpoints (form 3).
};
static_assert(sizeof(gradation_record) == 32);

constexpr Fixed grad_full_turn = 411776;
constexpr Fixed grad_start_angle = 102944;  // a quarter turn
constexpr int16_t grad_most_stops = 24;
constexpr uint8_t grad_longest_name = 31;

// The current gradation and the copies of its geometry that the fills and previews read.
struct current_gradation_state {
  Handle record = nullptr;  // none until one is made or loaded
  Str255 name{};
  int16_t kind = 1;
  Fixed angle = grad_start_angle;
  Fixed spiral = 0x10000;
};
extern current_gradation_state current_gradation;

inline gradation_record* gradation_of(Handle record) { return reinterpret_cast<gradation_record*>(*record); }
inline uint32_t* gradation_colors(Handle record) { return reinterpret_cast<uint32_t*>(*record + sizeof(gradation_record)); }

// Whether a block (from a file or made here) is a gradation the program can use: form 1 to 3;
// forms 1 and 2 with n >= 1 colours in 32 + 4n bytes (the following form with its two colours
// in 40); form 3 with 2 to 24 stops in 24 + 24n bytes.
bool gradation_is_usable(Handle record);

// t (16.16, 0 to 1.0) through the order: mirrored, twice and reversed positions (reversal is
// 65535 - u); orders outside 0-5 read as forward.
Fixed grad_order_position(uint16_t order, Fixed t);
// The colour of the current form-1 or form-2 gradation at t, order applied; the following form
// reads the current colours now.
uint32_t grad_color_at(Fixed t);

// Makes the current gradation `record` (consumed) named `name`, freeing the old one; a spiral of
// 0 becomes 1.0. The kind, angle and spiral copies are taken from it and the ramp is marked stale.
void take_gradation(Handle record, ConstStr255Param name);
// Makes sure a gradation exists: without one, a two-colour gradation that follows the current
// colours is made. False when memory is short: then there is none.
bool new_two_color_gradation();
// The current colours changed: a following gradation takes them and its previews are redrawn.
void grad_follow_current_colors();

void set_grad_kind(int16_t kind);
void set_grad_order(int16_t order);
int16_t get_grad_kind();   // 0 without a gradation
int16_t get_grad_order();  // 1 without a gradation
