// The colour-set page's controls: the mini buttons that step the grid, the names and spacing
// check boxes, the lock, the sort order, the read-outs and the push buttons. The procedures are
// the colour set's own; this file connects them to the palette objects.
#include "palettes/colour_set_page.h"

#include <utility>

#include "brush/brush_settings.h"
#include "materials/colour_sets/colour_set_dialogs.h"
#include "materials/colour_sets/colour_set_editing.h"
#include "materials/colour_sets/colour_set_neighbours.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_places.h"

namespace {

// The mini-button table holds procedures that take no arguments, so each button gets its own
// instance, which passes its number to the colour set's stepping procedure.
template <int16_t button>
void step_setting() {
  step_colour_set_setting(button);
}
// The fold fills one slot for each sequence value, shifted by one. The sequence 0 to 15 fills
// slots 1 to 16 with step_setting<1> to step_setting<16> and leaves slot 0 as it was.
template <int16_t... buttons>
void register_mini_buttons(std::integer_sequence<int16_t, buttons...>) {
  ((palette_tables.mini_button_action_procs[buttons + 1] = step_setting<buttons + 1>), ...);
}

// Like step_setting, this bakes the read-out's control number into the procedure so the colour set
// knows which read-out's text to write.
template <int16_t readout>
void format_readout(unsigned char* text) {
  colour_set_readout_text(readout, text);
}
// Value k fills slot set_name_readout + k, so a sequence of length n covers set_name_readout
// through set_name_readout + n - 1.
template <int16_t... readouts>
void register_readouts(std::integer_sequence<int16_t, readouts...>) {
  ((palette_tables.text_format_procs[readouts + set_name_readout] = format_readout<readouts + set_name_readout>), ...);
}

// This and set_brush_variability map the brush's three variation fields to and from the colour
// set's record, field by field.
colour_variability brush_variability() {
  return {current_pen_method.hue_variation, current_pen_method.saturation_variation,
          current_pen_method.lightness_variation};
}
void set_brush_variability(const colour_variability& v) {
  current_pen_method.hue_variation = v.hue;
  current_pen_method.saturation_variation = v.saturation;
  current_pen_method.lightness_variation = v.lightness;
}

}  // namespace

void register_colour_set_controls() {
  control_tables& t = palette_tables;
  // Sixteen mini buttons, entered in table slots 1 to 16.
  register_mini_buttons(std::make_integer_sequence<int16_t, 16>{});
  // The + 1 makes the range include both ends. If the two read-outs were 40 and 43, the sequence
  // would have length 4 and fill slots 40, 41, 42 and 43.
  register_readouts(std::make_integer_sequence<int16_t, set_spacing_readout - set_name_readout + 1>{});
  // Both check boxes share one change procedure.
  t.check_box_changed_procs[set_names_check_box] = colour_set_check_box_changed;
  t.check_box_changed_procs[set_spacing_check_box] = colour_set_check_box_changed;
  t.two_state_changed_procs[set_lock_button] = set_color_set_lock;
  t.radio_get_procs[set_sort_group] = get_color_set_sort_key;
  t.radio_set_procs[set_sort_group] = sort_colour_set;
  // A lambda adapts new_color_set to the slot's procedure type, which the other push-button
  // procedures fit as they are.
  t.push_button_action_procs[new_set_button] = [] { new_color_set(); };
  t.push_button_action_procs[find_swatch_button] = find_swatch_dialog;
  t.push_button_action_procs[add_swatch_button] = add_current_color_to_set;
  t.push_button_action_procs[delete_swatch_button] = delete_selected_swatch;
  t.push_button_action_procs[open_set_button] = open_color_set_command;

  // The colour set code reaches the palette's sync procedures, its layout rect and the brush's
  // variability through this table, so every entry is filled here before the colour set can use
  // it.
  colour_set_neighbours_table& n = colour_set_neighbours;
  n.sync_text_readout = sync_text_readout;
  n.sync_slider = sync_slider;
  n.sync_radio_group = sync_radio_group;
  n.set_two_state_button = set_two_state_button;
  n.set_check_box = set_check_box;
  n.layout_color_set_rect = get_layout_color_set_rect;
  n.brush_variability = brush_variability;
  n.set_brush_variability = set_brush_variability;
}
