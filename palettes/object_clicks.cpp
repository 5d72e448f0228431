// The click procedures of the buttons, boxes, sliders and pop-ups of the palettes, and the
// press tracking they share: the pressed look follows the mouse in and out of the control
// until the release, and only a release over the control acts.
#include "palettes/control_tables.h"
#include "palettes/object_kind_parts.h"
#include "palettes/palette_repaint.h"
#include "shell/dialog_popups.h"
#include "shell/sliders.h"
#include "toolbox/quickdraw.h"

namespace {

// Holds the click procedures entered in the track table, built mostly on track_press. track_press
// shows the pressed look through a per-kind look function and repaints only when the mouse crosses
// the hit Rect's edge. It returns whether the release was inside. Buttons and boxes act only on an
// inside release, and then call their control's proc from the palette tables. Sliders and pop-ups
// hand the click to the shell's slider and pop-up tracking.
void repaint_object(palette_object* o) { repaint_object_rect(o, o->draw_rect); }

// GetMouse reports coordinates in the current port, so tracking compares them with hit Rects in
// the palette window.
void set_port_to_palette(palette_object* o) {
  if (o->palette != nullptr && o->palette->window != nullptr) SetPort(o->palette->window);
}

// --- Two-state buttons.

bool plain_two_state(const palette_object* o) { return o->two_state_button.on_overlay.pic == nullptr; }

// A plain button that is off loses its raised look while pressed and gets it back when the mouse
// leaves.
void two_state_look(palette_object* o, bool pressed) {
  auto& k = o->two_state_button;
  k.pressed = pressed;
  if (plain_two_state(o) && !k.state) k.raised = !pressed;
}

// A dimmed button, or a release outside, still takes the click, returning true with no change.
// After a toggle, a plain button is raised when off and framed when on. The changed proc is
// skipped for control -1.
bool click_two_state_button(palette_object* o, EventRecord*) {
  auto& k = o->two_state_button;
  if (k.dimmed) return true;
  if (!track_press(o, two_state_look)) return true;
  k.state = !k.state;
  if (plain_two_state(o)) {
    k.raised = !k.state;
    k.framed = k.state;
  }
  k.pressed = 0;
  repaint_object(o);
  if (k.control != -1)
    if (state_changed_proc changed = table_entry(palette_tables.two_state_changed_procs, k.control))
      changed(k.control, k.state);
  return true;
}

// --- Push buttons and mini buttons.

bool click_push_button(palette_object* o, EventRecord*) {
  // A disabled push button returns false, so the click goes on. The normal look is restored and
  // repainted before the action proc runs.
  auto& k = o->push_button;
  if (k.disabled) return false;
  if (track_press(o, [](palette_object* b, bool pressed) { b->push_button.normal_look = !pressed; })) {
    k.normal_look = 1;
    repaint_object(o);
    if (action_proc action = table_entry(palette_tables.push_button_action_procs, k.control)) action();
  }
  return true;
}

// Works like the push button, with pressed standing for the pressed look.
bool click_mini_button(palette_object* o, EventRecord*) {
  auto& k = o->mini_button;
  if (k.disabled) return false;
  if (track_press(o, [](palette_object* b, bool pressed) { b->mini_button.pressed = pressed; })) {
    k.pressed = 0;
    repaint_object(o);
    if (action_proc action = table_entry(palette_tables.mini_button_action_procs, k.control)) action();
  }
  return true;
}

// --- Check boxes and radio buttons: a release outside lets the click go on.

bool click_check_box(palette_object* o, EventRecord*) {
  // On an inside release, the state is toggled and the pressed look cleared before the changed
  // proc sees the new state.
  auto& k = o->check_box;
  if (k.dimmed) return false;
  if (!track_press(o, [](palette_object* b, bool pressed) { b->check_box.pressed = pressed; })) return false;
  k.state = !k.state;
  k.pressed = 0;
  repaint_object(o);
  if (state_changed_proc changed = table_entry(palette_tables.check_box_changed_procs, k.control))
    changed(k.control, k.state);
  return true;
}

// look[2] blocks the click, look[3] is the pressed look, and look[1] marks the chosen button. The
// group value is read before tracking. Clicking the already chosen value shows the button chosen
// but neither clears the old one nor calls the set proc.
bool click_radio_button(palette_object* o, EventRecord*) {
  auto& k = o->radio_button;
  if (k.look[2]) return false;
  radio_group_record* group = k.group;
  const int16_t value_at_press = group ? group->value : int16_t(-1);
  if (!track_press(o, [](palette_object* b, bool pressed) { b->radio_button.look[3] = pressed; })) return false;
  k.look[3] = 0;
  k.look[1] = 1;
  repaint_object(o);
  if (group == nullptr || k.value == value_at_press) return true;
  if (palette_object* old = group->chosen; old != nullptr && old != o) {
    old->radio_button.look[1] = 0;
    repaint_object(old);
  }
  group->chosen = o;
  group->value = k.value;
  if (value_set_proc set = table_entry(palette_tables.radio_set_procs, group->control)) set(k.value);
  return true;
}

// --- Sliders and pop-ups.

bool click_slider(palette_object* o, EventRecord* event) {
  // The changed proc runs after every tracking, whether or not the value moved.
  auto* slider = static_cast<dialog_slider*>(o->slider.dialog_slider);
  if (slider == nullptr || !slider_is_bound(o)) return false;
  set_port_to_palette(o);
  track_slider(slider, event->where);
  if (action_proc changed = table_entry(palette_tables.slider_changed_procs, o->slider.control)) changed();
  return true;
}

// The choose proc runs only when track_dialog_popup reports a choice.
bool click_popup(palette_object* o, EventRecord*) {
  dialog_popup& popup = o->popup.popup;
  // A pop-up that no owner bound to a value has nothing to choose.
  if (popup.value == nullptr) return false;
  set_port_to_palette(o);
  if (track_dialog_popup(&popup))
    if (action_proc chosen = table_entry(palette_tables.popup_choose_procs, o->popup.control)) chosen();
  return true;
}

}  // namespace

// An object with no palette is not repainted.
void repaint_object_rect(palette_object* object, const Rect& rect) {
  if (object->palette != nullptr) repaint_palette_rect(object->palette, &rect);
}

// The look starts pressed, since the press began inside. The loop repaints only on crossings. The
// release position is checked once more because the mouse may move between the last poll and the
// release, and the look is corrected if so.
bool track_press(palette_object* object, press_look_proc look) {
  set_port_to_palette(object);
  bool inside = true;
  look(object, true);
  repaint_object(object);
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    const bool now_inside = PtInRect(mouse, &object->hit_rect);
    if (now_inside == inside) continue;
    inside = now_inside;
    look(object, inside);
    repaint_object(object);
  }
  Point release;
  GetMouse(&release);
  const bool released_inside = PtInRect(release, &object->hit_rect);
  if (released_inside != inside) {
    look(object, released_inside);
    repaint_object(object);
  }
  return released_inside;
}

// Enters the click procedure of each of these kinds in the track table.
void register_pressed_kinds() {
  kind_track_proc* track = palette_tables.kind_track_procs;
  track[kind_two_state_button] = click_two_state_button;
  track[kind_slider] = click_slider;
  track[kind_popup] = click_popup;
  track[kind_push_button] = click_push_button;
  track[kind_mini_button] = click_mini_button;
  track[kind_check_box] = click_check_box;
  track[kind_radio_button] = click_radio_button;
}
