// The control procedure tables: by object kind, the draw and track procedures of the palette
// run time; by control number, the object bound to each number of a control group and the
// procedures that the owner of the setting supplies. An entry of none means "nothing bound":
// every caller tests an entry before it calls it.
#pragma once

#include <cstdint>
#include <span>

#include "palettes/palette_records.h"
#include "shell/sliders.h"
#include "toolbox/events/events.h"
#include "toolbox/types.h"

using kind_draw_proc = void (*)(palette_object* object, Handle pic, const Rect* clip, int16_t pass);
using kind_track_proc = bool (*)(palette_object* object, EventRecord* event);
using object_click_proc = bool (*)(palette_object* object, EventRecord* event);
using object_proc = void (*)(palette_object* object);
using action_proc = void (*)();
using value_get_proc = int16_t (*)();
using value_set_proc = void (*)(int16_t value);
using state_changed_proc = void (*)(int16_t control, uint8_t state);
using picture_draw_proc = void (*)(Handle picture, const Rect* source);
using rect_draw_proc = void (*)(palette_object* object, const Rect* rect);
using slider_proc = void (*)(dialog_slider* slider);
using popup_bind_proc = void (*)(dialog_popup* popup);
using text_format_proc = void (*)(unsigned char* text);  // fills a Str63
using drawer_attach_proc = void (*)(drawer_record* drawer, palette_record* palette, state_record* state,
                                    const void* saved_front_slots);
using drawer_choose_proc = void (*)(drawer_record* drawer, thing_record* thing);
// Dragging a drawer's icon out: the begin-drag procedure gives the outline's size, the region
// (global) where it may be dropped, which the tracking frees, and whether the icon keeps its
// dimmed look while dragged and whether the drag makes a palette; false refuses the drag.
struct drawer_drag {
  int16_t height, width;
  RgnHandle drop_region;
  bool keep_dimmed, to_palette;
};
using drawer_begin_drag_proc = bool (*)(palette_object* icon, drawer_record* drawer, thing_record* thing,
                                        drawer_drag* drag);
using drawer_drop_proc = void (*)(Point global, palette_object* icon, drawer_record* drawer, thing_record* thing);
// Draws or erases the feedback of an inside icon dragged over the window.
using drawer_feedback_proc = void (*)(WindowPtr window, const Rect* rect);

constexpr int16_t kind_slots = 27;
constexpr int16_t mini_button_group_slots = 21;

struct control_tables {
  kind_draw_proc kind_draw_procs[kind_slots];
  kind_track_proc kind_track_procs[kind_slots];

  palette_record* palette_by_number[palette_slots];
  drawer_record* drawer_by_number[drawer_slots];
  int16_t drawer_selection[drawer_slots];
  drawer_attach_proc drawer_attach_procs[drawer_slots];
  drawer_choose_proc drawer_choose_procs[drawer_slots];
  drawer_begin_drag_proc drawer_drag_procs[drawer_slots];
  drawer_drop_proc drawer_drop_procs[drawer_slots];
  drawer_feedback_proc drawer_feedback_procs[drawer_slots];

  radio_group_record* radio_group_by_number[radio_group_slots];
  value_get_proc radio_get_procs[radio_group_slots];
  value_set_proc radio_set_procs[radio_group_slots];
  value_set_proc radio_press_procs[radio_group_slots];
  value_set_proc radio_double_click_procs[radio_group_slots];

  palette_object* slider_objects[slider_group_slots];
  slider_proc slider_bind_procs[slider_group_slots];
  slider_formatter slider_format_procs[slider_group_slots];
  slider_change_proc slider_live_procs[slider_group_slots];
  action_proc slider_changed_procs[slider_group_slots];

  palette_object* text_objects[text_group_slots];
  text_format_proc text_format_procs[text_group_slots];

  palette_object* rect_program_objects[rect_program_group_slots];
  picture_draw_proc rect_program_draw_procs[rect_program_group_slots];
  object_click_proc rect_program_click_procs[rect_program_group_slots];

  palette_object* push_button_objects[push_button_group_slots];
  action_proc push_button_action_procs[push_button_group_slots];

  palette_object* two_state_objects[two_state_group_slots];
  state_changed_proc two_state_changed_procs[two_state_group_slots];

  palette_object* check_box_objects[check_box_group_slots];
  state_changed_proc check_box_changed_procs[check_box_group_slots];

  palette_object* popup_objects[popup_group_slots];
  popup_bind_proc popup_bind_procs[popup_group_slots];
  action_proc popup_choose_procs[popup_group_slots];

  action_proc mini_button_action_procs[mini_button_group_slots];

  palette_object* scroll_bar_objects[scroll_bar_group_slots];
  object_click_proc scroll_bar_click_procs[scroll_bar_group_slots];

  palette_object* narrow_slider_objects[narrow_slider_group_slots];
  value_get_proc narrow_slider_get_procs[narrow_slider_group_slots];
  value_set_proc narrow_slider_changed_procs[narrow_slider_group_slots];

  palette_object* masked_objects[masked_group_slots];
  object_click_proc masked_click_procs[masked_group_slots];
  object_proc masked_sync_procs[masked_group_slots];
  object_proc masked_draw_procs[masked_group_slots];

  palette_object* quickdraw_rect_objects[quickdraw_rect_group_slots];
  rect_draw_proc quickdraw_rect_draw_procs[quickdraw_rect_group_slots];
  object_click_proc quickdraw_rect_click_procs[quickdraw_rect_group_slots];
};
extern control_tables palette_tables;

// Start-up, before anything else of the palettes: every table cleared, the palette ring made
// empty, then each owner that is built stores its procedures.
void register_control_handlers();
// Start-up, once the palettes are built: every control that shows a setting takes it from its
// owner.
void refresh_palette_controls();

// The control number of an object of a kind that has one, else -1.
int16_t control_number_of(const palette_object* object);
// Whether an owner bound the slider to a setting; one that waits for its owner is inert.
bool slider_is_bound(const palette_object* slider);
// Where an object of such a kind keeps its control number; none for other kinds.
int16_t* control_number_field(palette_object* object);
// The instance table of a kind's control group, with the text that reports a number bound
// twice; an empty table for kinds that are not entered by number.
struct instance_table {
  std::span<palette_object*> objects;
  const char* duplication;
};
instance_table instance_table_of(int16_t kind);

// Binds the object to its control number. Pages of one palette are shown one at a time, so a
// number may be bound on several of them: the object joins the number's chain. Bound again on the
// same page, on the palette's base page (shown under every page) or on another palette, it takes
// the number's place alone and the result is false (the caller reports the duplication). A kind
// without numbers, or a number outside its table, binds nothing.
bool bind_control_object(palette_object* object);
// The object leaves its number's chain; the others stay bound.
void unbind_control_object(palette_object* object);
// Of the objects bound to one number (the first given), the one on its palette's page that is
// shown, else the first.
palette_object* shown_instance(palette_object* first);

// The entry of a table for a number, or none when the number is outside the table.
template <class Entry, size_t slots>
Entry table_entry(Entry (&table)[slots], int32_t number) {
  return number >= 0 && size_t(number) < slots ? table[number] : Entry{};
}

// Every object bound to number n of a group's table, in the order they were bound.
template <size_t slots, class Visit>
void for_each_instance(palette_object* (&table)[slots], int32_t n, Visit visit) {
  for (palette_object* object = table_entry(table, n); object != nullptr;) {
    palette_object* next = object->next_instance;
    visit(object);
    object = next;
  }
}
