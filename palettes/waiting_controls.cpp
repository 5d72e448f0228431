// Controls whose owners have not entered their procedures yet: the palettes show them dimmed,
// and a click on them does nothing.
#include "palettes/waiting_controls.h"

#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/record_walks.h"
#include "shell/dialog_popups.h"
#include "toolbox/controls.h"

namespace {

// Handed to HiliteControl for a native scroll bar whose group has no click procedure.
constexpr int16_t dimmed_control_hilite = 255;

// The slot count is deduced from the array, so any control table can be passed without naming its
// size.
template <class Entry, size_t slots>
bool filled(Entry (&table)[slots], int16_t n) {
  return table_entry(table, n) != nullptr;
}

// A drawer that no library fills has nothing to show: its button stays shut.
void dim_unfilled_drawer_buttons() {
  const control_tables& t = palette_tables;
  for (int16_t n = 0; n < drawer_slots; ++n) {
    // A drawer counts as filled when an attach procedure is entered for its number; only unfilled
    // drawers that have both a record and an open button are touched.
    if (filled(palette_tables.drawer_attach_procs, n)) continue;
    const drawer_record* drawer = t.drawer_by_number[n];
    if (drawer != nullptr && drawer->open_button != nullptr) drawer->open_button->two_state_button.dimmed = 1;
  }
}

// A radio group is dimmed item by item, and only when it has none of its get, set or press
// procedures.
void dim_radio_groups() {
  control_tables& t = palette_tables;
  for (int16_t n = 0; n < radio_group_slots; ++n) {
    const radio_group_record* group = t.radio_group_by_number[n];
    // A page group shows its pages by itself.
    if (group == nullptr || (group->flags & radio_group_follows_zoom) || filled(t.radio_get_procs, n) ||
        filled(t.radio_set_procs, n) || filled(t.radio_press_procs, n))
      continue;
    // Each button is disabled through its group and item number, from 0 to button_count - 1.
    for (int16_t v = 0; v < group->button_count; ++v) disable_radio_item(n, v, false);
  }
}

}  // namespace

// Each control kind is checked group by group. A group is dimmed only when it lacks every
// procedure that would make it act, so a pop-up or rect program with either of its two procedures
// stays live. The tables are read as they stand when this is called.
void dim_waiting_controls() {
  control_tables& t = palette_tables;
  for (int16_t n = 0; n < push_button_group_slots; ++n)
    if (!filled(t.push_button_action_procs, n)) disable_push_button(n, false);
  for (int16_t n = 0; n < check_box_group_slots; ++n)
    if (!filled(t.check_box_changed_procs, n)) dim_check_box(n, false);
  for (int16_t n = 0; n < two_state_group_slots; ++n)
    if (!filled(t.two_state_changed_procs, n))
      for_each_instance(t.two_state_objects, n, [](palette_object* button) { button->two_state_button.dimmed = 1; });
  for (int16_t n = 0; n < popup_group_slots; ++n)
    if (!filled(t.popup_bind_procs, n) && !filled(t.popup_choose_procs, n))
      for_each_instance(t.popup_objects, n, [](palette_object* popup) { disable_dialog_popup(&popup->popup.popup); });
  for (int16_t n = 0; n < rect_program_group_slots; ++n)
    if (!filled(t.rect_program_draw_procs, n) && !filled(t.rect_program_click_procs, n))
      for_each_instance(t.rect_program_objects, n, [](palette_object* program) { program->rect_program.dimmed = 1; });
  for (int16_t n = 0; n < scroll_bar_group_slots; ++n)
    if (!filled(t.scroll_bar_click_procs, n))
      for_each_instance(t.scroll_bar_objects, n, [](palette_object* bar) {
        // A scroll bar without a native control has nothing to hilite and is skipped.
        if (bar->scroll_bar.native != nullptr) HiliteControl(bar->scroll_bar.native, dimmed_control_hilite);
      });
  // A read-out nobody formats shows no value rather than its name.
  for (int16_t n = 0; n < text_group_slots; ++n)
    if (!filled(t.text_format_procs, n))
      for_each_instance(t.text_objects, n, [](palette_object* text) { text->name[0] = 0; });
  // Radio groups and drawer buttons are reached through their records rather than their instances,
  // so they have walks of their own.
  dim_radio_groups();
  dim_unfilled_drawer_buttons();
}
