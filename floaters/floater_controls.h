// The floater controls: the values that the floater palette's controls show and the items of
// the objects menu that act on layer items, derived from the current document's layer state.
// The palette draws its controls from these values (floater_hooks.sync_floater_palette).
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// While set (batch work of other parts), update_floater_controls does nothing.
extern uint8_t floater_controls_frozen;

// Push buttons of the floater palette.
enum : int16_t {
  group_button = 13,
  ungroup_button = 14,
  drop_button = 15,
  drop_all_button = 16,
  trim_button = 17,
  canvas_size_button_number = 18,
  collapse_button = 19,
  mask_from_friskets_button = 20,
  to_front_button = 28,
  to_back_button = 29,
  forward_button = 30,
  backward_button = 31,
  second_group_button = 61,
  second_drop_button = 62,
};
// Items of the objects menu (99).
enum : int16_t { group_item = 8, ungroup_item = 9, drop_item = 10, drop_all_item = 11, collapse_item = 12 };

struct floater_control_values {
  int16_t composite_popup_value;        // pop-up 3: an image floater's composite method + 1; else 1
  int16_t shape_composite_popup_value;  // a shape's fill composite method + 1
  Fixed opacity_slider_value;           // slider 19: 1.0 unless a floater or shape says otherwise
  Fixed stroke_width_value;             // a shape's stroke width, else 0
  Fixed feather_slider_value;           // slider 20: an image floater's feather, else 0
  Fixed previous_feather_value;         // slider 20 before its last change
  int16_t mask_mode_value;              // radio group 23: button index + 1
  int16_t visibility_mode_value;        // radio group 24: button index + 1
  // The current floater's mask_on, mask_inverted, visibility_on and visibility_variant.
  uint8_t mode_bytes[4];
  uint64_t enabled_buttons;  // bit n: push button n is enabled
};
extern floater_control_values floater_controls;

inline bool floater_button_enabled(int16_t n) { return (floater_controls.enabled_buttons >> n) & 1; }

// The mode pairs: index 0 the switch clear, 1 both set, 2 the switch alone; mode_flags_of
// leaves the flags as they are for any other index.
int16_t mode_index_of(uint8_t on, uint8_t variant);
void mode_flags_of(int16_t index, uint8_t* on, uint8_t* variant);

// A shape's fill opacity and stroke width become the opacity and stroke-width values shown.
void take_shape_control_values(cruiser* shape);

// Re-derives the values and the enabled controls, and enables the objects menu's items 8 to 12.
// now: the palette redraws at once (else at the next update).
void derive_floater_controls(int16_t now);
