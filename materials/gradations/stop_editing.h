// The gradient editor's editing of the stop list: selecting, adding, moving and deleting stops,
// the midpoints' blend and easing, and where each marker sits in the editor's preview band.
// Every change stores the stops as the current gradation and rebuilds the ramp; the dialog
// redraws after it.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The preview band within the preview item: rows 16-31, columns 7-197; W = 190 steps.
constexpr Rect editor_band = {16, 7, 32, 198};
constexpr int16_t editor_band_steps = editor_band.right - editor_band.left - 1;
constexpr int16_t no_selection = -1;

struct gradient_editor_state {
  int16_t selected_stop = no_selection;
  int16_t selected_midpoint = no_selection;
  bool linear = false;       // the check box: every passage straight
  Fixed slope_slider = 0;    // 1.0 - slope / 3 of the selected stop
  int16_t blend_popup = 1;   // the selected midpoint's blend mode
  bool slider_shown = false;
  bool popup_shown = false;
  bool edited = false;       // a stop, midpoint or switch changed since the editor opened
};
extern gradient_editor_state grad_editor;

// The stops of the current gradation (or of the current colours) into the buffers, stored as
// the current gradation, nothing selected.
void init_editor_stops();
// Stores the stops and rebuilds the ramp from them.
void commit_editor_change();

void select_stop(int16_t k);      // its colour becomes the chosen current colour
void select_midpoint(int16_t k);
// Home, End, Tab, the arrows (1/W a step), Backspace and Delete, with a stop selected; false
// when the key is not the editor's.
bool editor_key(char key);
// A new stop at t (0 < t < 1.0, at most 24 stops): the primary colour, or with `primary` clear
// the colour the stops give there; it is selected. Its index, or no_selection when refused.
int16_t add_stop_at(Fixed t, bool primary);
// Moves an inner stop to the position, passing its neighbours but never the first or last
// stop; its new index (the selection follows).
int16_t move_stop(int16_t k, Fixed position);
void delete_selected_stop();
void set_editor_linear(bool linear);
void set_selected_slope(Fixed slider_value);
void set_selected_blend(int16_t mode);
// The selected stop takes the chosen current colour (the colour palette changed it).
void stop_follows_current_color();
// The same for a primary colour changed while the dialog's filter ran.
void selected_stop_takes(uint32_t color);

// The x of stop k and of midpoint k in the preview item's coordinates.
int16_t stop_x(int16_t k);
int16_t midpoint_x(int16_t k);

struct editor_hit {
  enum { nothing, stop, midpoint, band } what = nothing;
  int16_t index = no_selection;
};
// What a point of the preview item (its coordinates) hits.
editor_hit hit_editor_ramp(Point where);
// The position of an x of the preview item, held to the band.
Fixed editor_position_at(int16_t x);
