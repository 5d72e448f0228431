// The by-number operations on palette controls.
#include "palettes/controls_by_number.h"

#include <cstring>

#include "palettes/control_tables.h"
#include "palettes/palette_repaint.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/messages.h"
#include "shell/ui_font.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

bool on_shown_page(const palette_object* object) {
  // An object on page 0 counts as shown only while its palette's current state is also 0.
  return object->palette != nullptr && object->state_number == object->palette->current_state;
}

void redraw_rect(palette_object* object, const Rect& rect, bool now) {
  // An object that is not shown keeps whatever look its caller already stored, and it is drawn
  // that way when its page is shown.
  if (!on_shown_page(object)) return;
  palette_record* palette = object->palette;
  if (now) {
    repaint_palette_rect(palette, &rect);
  } else if (palette->window != nullptr) {
    // The port is set to the palette window because InvalRect works in the current port's local
    // coordinates.
    SetPort(palette->window);
    InvalRect(&rect);
  }
}

// draw_rect can be larger than hit_rect: it may include shadows and margins.
void redraw(palette_object* object, bool now) { redraw_rect(object, object->draw_rect, now); }

// --- Radio groups.

bool plain_group(const radio_group_record* group) { return (group->flags & radio_group_plain_buttons) != 0; }

// Button v of the group: found by id on the page of the group's chosen button.
palette_object* find_button(const radio_group_record* group, int16_t v) {
  // A group is reached only through its chosen button. Without one, or without a palette, no
  // button can be found.
  const palette_object* chosen = group->chosen;
  if (chosen == nullptr || chosen->palette == nullptr) return nullptr;
  // The ring searched belongs to the chosen button's page if it has one, else to the palette's
  // base objects.
  const record_ring& ring = chosen->state ? chosen->state->objects : chosen->palette->objects;
  // Buttons are numbered consecutively by id. For example, first_button 20 and v 3 look for id 23.
  const int32_t id = group->first_button + v;
  // The ring is circular around a head node; the walk stops on returning to the head or on a null
  // link.
  for (ring_node* node = ring.head.next; node != nullptr && node != &ring.head; node = node->next) {
    // Each ring node is read as the palette_object that begins with it.
    palette_object* object = reinterpret_cast<palette_object*>(node);
    if (object->id == id) return object;
  }
  return nullptr;
}

void show_chosen(palette_object* button, bool plain, bool chosen, bool now) {
  if (plain) {
    // Plain buttons show the choice in look[1]. Icon buttons show it as lowered (not raised) and
    // selected.
    button->radio_button.look[1] = chosen;
  } else {
    button->radio_button_icon.raised = !chosen;
    button->radio_button_icon.selected = chosen;
  }
  redraw(button, now);
}

// The old button shown unchosen, then button v (or, with fallback, button 0) chosen.
void choose_button(radio_group_record* group, int16_t v, int16_t value, bool fallback, bool now) {
  palette_object* old = group->chosen;
  if (old == nullptr) return;
  // The old button is unmarked first. The group's chosen pointer and value change only when a new
  // button is found.
  show_chosen(old, plain_group(group), false, now);
  palette_object* button = find_button(group, v);
  // Only set_radio_group_value asks for the fallback, so a v it cannot find selects button 0.
  if (button == nullptr && fallback) button = find_button(group, 0);
  if (button == nullptr) return;
  show_chosen(button, plain_group(group), true, now);
  group->chosen = button;
  group->value = value;
}

void look_radio_item(int16_t n, int16_t v, bool dimmed, bool now) {
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, n);
  // Only icon groups can be dimmed, and only for v from 0 up to one below button_count.
  if (group == nullptr || v < 0 || v >= group->button_count || plain_group(group)) return;
  palette_object* button = find_button(group, v);
  if (button == nullptr) return;
  button->radio_button_icon.look = dimmed ? 1 : 0;
  // A dimmed button is always flat. An enabled one is raised unless it is the selected one:
  // enabling the selected button leaves it lowered.
  button->radio_button_icon.raised = !dimmed && !button->radio_button_icon.selected;
  redraw(button, now);
}

// Button v of the group for the picture operations, after the diagnostic when it is missing.
palette_object* picture_button(int16_t n, int16_t v) {
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, n);
  if (group == nullptr) return nullptr;
  // When v is the group's current value, the chosen button is used without searching the ring.
  palette_object* button = group->chosen && group->value == v ? group->chosen : find_button(group, v);
  if (button == nullptr) {
    // The diagnostic names the state text when the chosen button lives on a page record, and the
    // standard text otherwise.
    const bool in_state = group->chosen && group->chosen->state;
    debug_message(in_state ? "RB object could not be found in palette state"
                           : "RB object could not be found in standard state");
    return nullptr;
  }
  // A button of any other kind gives null without a diagnostic.
  return button->kind == kind_radio_button_icon ? button : nullptr;
}

}  // namespace

void sync_rect_program(int16_t n, bool now) {
  // Each instance is invalidated or redrawn over its hit_rect, not its draw_rect; nothing is
  // stored here.
  for_each_instance(palette_tables.rect_program_objects, n, [now](palette_object* o) { redraw_rect(o, o->hit_rect, now); });
}

void sync_slider(int16_t n, bool now) {
  // Each instance is only redrawn; this function stores no value.
  for_each_instance(palette_tables.slider_objects, n, [now](palette_object* o) { redraw(o, now); });
}

void sync_popup(int16_t n, bool now) {
  for_each_instance(palette_tables.popup_objects, n, [now](palette_object* o) {
    // The popup's check marks are updated only when the popup has a value to read.
    if (o->popup.popup.value != nullptr) sync_dialog_popup_checks(&o->popup.popup);
    redraw(o, now);
  });
}

void sync_radio_group(int16_t n, bool now) {
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, n);
  value_get_proc get = table_entry(palette_tables.radio_get_procs, n);
  if (group == nullptr || get == nullptr) return;
  // The get procedure answers a 0-based button index, which is compared with the index that
  // choose_button stored. For example, if get answers 2 while value is 0, button 0 is unchosen and
  // button 2 is chosen. An equal answer redraws nothing.
  const int16_t v = get();
  if (v != group->value) choose_button(group, v, v, false, now);
}

void sync_narrow_slider(int16_t n, bool now) {
  value_get_proc get = table_entry(palette_tables.narrow_slider_get_procs, n);
  if (table_entry(palette_tables.narrow_slider_objects, n) == nullptr || get == nullptr) return;
  // The value is read once. Only instances holding a different value are changed and redrawn.
  const int16_t v = get();
  for_each_instance(palette_tables.narrow_slider_objects, n, [v, now](palette_object* o) {
    if (v == o->narrow_slider.value) return;
    o->narrow_slider.value = v;
    redraw(o, now);
  });
}

void set_radio_group_value(int16_t n, int16_t v, bool now) {
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, n);
  if (group == nullptr) return;
  // The 1-based v becomes an index. For example, v 3 gives index 2, and v 0 or below gives 0.
  const int16_t index = v - 1 < 0 ? 0 : int16_t(v - 1);
  if (index != group->value) choose_button(group, index, index, true, now);
}

void set_two_state_button(int16_t n, uint8_t state, bool now) {
  for_each_instance(palette_tables.two_state_objects, n, [state, now](palette_object* o) {
    two_state_button_part& part = o->two_state_button;
    if (part.state == state) return;
    part.state = state;
    // State 0 shows the button raised and unframed. Any other state shows it lowered and framed.
    part.raised = state == 0;
    part.framed = state != 0;
    redraw(o, now);
  });
}

void set_check_box(int16_t n, uint8_t state, bool now) {
  for_each_instance(palette_tables.check_box_objects, n, [state, now](palette_object* o) {
    // A box already in the state is skipped. Dimming and undimming below redraw every instance
    // unconditionally.
    if (o->check_box.state == state) return;
    o->check_box.state = state;
    redraw(o, now);
  });
}

void dim_check_box(int16_t n, bool now) {
  for_each_instance(palette_tables.check_box_objects, n, [now](palette_object* o) {
    o->check_box.dimmed = 1;
    redraw(o, now);
  });
}

void undim_check_box(int16_t n, bool now) {
  for_each_instance(palette_tables.check_box_objects, n, [now](palette_object* o) {
    o->check_box.dimmed = 0;
    redraw(o, now);
  });
}

void sync_text_readout(int16_t n, bool now) {
  text_format_proc format = table_entry(palette_tables.text_format_procs, n);
  if (table_entry(palette_tables.text_objects, n) == nullptr || format == nullptr) return;
  // The owner's text may be longer than the object's buffer of 63 characters: it is cut there.
  Str255 text = {0};
  format(text);
  // For example, an 80-character text is cut to 63. The same cut text is copied into every
  // instance.
  const uint8_t length = text[0] > 63 ? 63 : text[0];
  for_each_instance(palette_tables.text_objects, n, [&text, length, now](palette_object* object) {
    std::memcpy(object->name + 1, text + 1, length);
    object->name[0] = length;
    // The font is set as the object draws before measuring, so truncation fits the width it will
    // be drawn at. The caller's port is restored afterwards.
    if (object->palette != nullptr && object->palette->window != nullptr) {
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(object->palette->window);
      if (object->text.small_font) {
        TextFont(4);
        TextSize(9);
      } else {
        use_ui_font();
      }
      if (object->name[0] > 0)
        truncate_with_ellipsis(object->name, int16_t(object->hit_rect.right - object->hit_rect.left));
      SetPort(saved);
    }
    redraw(object, now);
  });
}

void sync_masked_object(int16_t n, bool now) {
  object_proc sync = table_entry(palette_tables.masked_sync_procs, n);
  // Without a sync procedure nothing happens, even when objects are bound to the number.
  if (sync == nullptr) return;
  for_each_instance(palette_tables.masked_objects, n, [sync, now](palette_object* object) {
    const Rect old_marker = object->third_rect;
    sync(object);
    // The marker's old place and new place are both invalidated, so the moved marker leaves no
    // trace.
    redraw_rect(object, old_marker, now);
    redraw_rect(object, object->third_rect, now);
    // draw_rect is recomputed so later redraws of the object cover the marker's new place.
    UnionRect(&object->hit_rect, &object->third_rect, &object->draw_rect);
  });
}

void disable_push_button(int16_t n, bool now) {
  for_each_instance(palette_tables.push_button_objects, n, [now](palette_object* o) {
    // Both fields are checked, so repeated disabling skips the redraw. enable_push_button below
    // does the same.
    if (o->push_button.normal_look == 0 && o->push_button.disabled == 1) return;
    o->push_button.normal_look = 0;
    o->push_button.disabled = 1;
    redraw(o, now);
  });
}

void enable_push_button(int16_t n, bool now) {
  for_each_instance(palette_tables.push_button_objects, n, [now](palette_object* o) {
    if (o->push_button.normal_look == 1 && o->push_button.disabled == 0) return;
    o->push_button.normal_look = 1;
    o->push_button.disabled = 0;
    redraw(o, now);
  });
}

void sync_quickdraw_rect(int16_t n, bool now) {
  // Like rect programs, these are refreshed over their hit_rect only.
  for_each_instance(palette_tables.quickdraw_rect_objects, n, [now](palette_object* o) { redraw_rect(o, o->hit_rect, now); });
}

void share_scroll_bar_settings(int16_t n, ControlHandle from) {
  if (from == nullptr) return;
  for_each_instance(palette_tables.scroll_bar_objects, n, [from](palette_object* o) {
    ControlHandle bar = o->scroll_bar.native;
    // The source bar itself is skipped, as is any instance without a native control.
    if (bar == nullptr || bar == from) return;
    // The range is set before the value because the Control Manager pins a value to the current
    // range.
    SetControlMinimum(bar, GetControlMinimum(from));
    SetControlMaximum(bar, GetControlMaximum(from));
    SetControlValue(bar, GetControlValue(from));
    // The highlight is read straight from the source control's record.
    HiliteControl(bar, (**from).contrlHilite);
  });
}

void disable_radio_item(int16_t n, int16_t v, bool now) { look_radio_item(n, v, true, now); }

void enable_radio_item(int16_t n, int16_t v, bool now) { look_radio_item(n, v, false, now); }

bool swap_radio_item_picture(int16_t n, int16_t v, Handle picture, int16_t id, Handle* old_picture, int16_t* old_id) {
  palette_object* button = picture_button(n, v);
  if (button == nullptr) return false;
  // The old handle and id are handed back, not disposed: the caller takes them.
  picture_ref& ref = button->radio_button_icon.picture;
  *old_picture = ref.pic;
  *old_id = ref.id;
  ref = {picture, id};
  // Only the hit rect is invalidated, inside the window's port; the caller's port is restored
  // afterwards.
  if (button->palette && button->palette->window) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(button->palette->window);
    InvalRect(&button->hit_rect);
    SetPort(saved);
  }
  return true;
}

bool get_radio_item_picture(int16_t n, int16_t v, Handle* picture, int16_t* id) {
  palette_object* button = picture_button(n, v);
  // This only reads the picture; nothing is changed or invalidated.
  if (button == nullptr) return false;
  *picture = button->radio_button_icon.picture.pic;
  *id = button->radio_button_icon.picture.id;
  return true;
}
