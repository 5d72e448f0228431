// The procedures of the brush palettes' controls, by control number: what each slider moves and
// how its value reads, the dab profile, dab kind and stroke kind radio groups, the expression
// selectors (narrow sliders), the two random-placement check boxes and the angle read-out. The
// palettes enter them in their tables; dab-shape controls end in brush_settings_changed.
#pragma once

#include <cstdint>
#include <span>

#include "shell/sliders.h"
#include "toolbox/types.h"

// A slider of the brush: the Fixed it moves, the procedure after each change while dragging
// and the one at release (none: nothing), and its value text.
struct brush_slider {
  int16_t number;
  Fixed* value;
  slider_change_proc live;
  slider_change_proc changed;
  slider_formatter format;
};
std::span<const brush_slider> brush_sliders();

// The format family, by slider number for every palette that shares it; none for a number it
// does not format.
slider_formatter slider_format_for(int16_t slider);
void format_value_two_decimals(Fixed value, unsigned char* text);    // "%4.2f"
void format_value_three_decimals(Fixed value, unsigned char* text);  // "%4.3f"
void format_value_one_decimal(Fixed value, unsigned char* text);     // "%4.1f"
void format_value_fade(Fixed value, unsigned char* text);   // "%4.1f" of e^value
void format_value_whole(Fixed value, unsigned char* text);           // "%d", rounded
void format_value_degrees(Fixed value, unsigned char* text);         // item 373 with whole degrees
void format_value_diameter(Fixed value, unsigned char* text);   // "%3.1f" of 2 e^value
void format_value_ratio(Fixed value, unsigned char* text);      // "%4.2f" of e^value
void format_value_step(Fixed value, unsigned char* text);       // percent of value - 1.0
// Whole degrees of an angle in Fixed radians, rounded.
int16_t whole_degrees(Fixed angle);

// Radio groups 6 (dab profile), 42 (dab kind) and 30 (stroke kind): the chosen button, 0-based.
int16_t dab_profile_button();
void set_dab_profile_button(int16_t button);
int16_t dab_kind_button();
void set_dab_kind_button(int16_t button);
int16_t stroke_kind_button();
void set_stroke_kind_button(int16_t button);

// Check boxes 6 (random grain position) and 7 (random clone source place).
void random_grain_changed(int16_t control, uint8_t state);
void random_clone_place_changed(int16_t control, uint8_t state);

// Narrow sliders 1 to 11: the expression selector of the slider's field, s = 8 - position.
int16_t expression_position(int16_t narrow_slider);
void set_expression_position(int16_t narrow_slider, int16_t position);
constexpr int16_t first_expression_slider = 1, last_expression_slider = 11;

// Read-out 7: the angle in whole degrees (item 372 of string list 1).
void format_angle_readout(unsigned char* text);

// The brush's angle set (angle dial): the dab transforms, the stroke's direction and the preview
// follow, as when slider 41 moves.
void set_brush_angle(Fixed angle);
