// The drawer buttons, the scroll bars of open drawers and the title pop-ups, and what the
// libraries ask of their drawers: to be filled again and to choose a thing.
#include <algorithm>

#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawer_filling.h"
#include "palettes/drawers.h"
#include "palettes/object_moves.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_windows.h"
#include "palettes/record_walks.h"
#include "shell/messages.h"
#include "toolbox/controls.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t drawer_buttons[] = {11, 12, 14, 16, 21, 28};
constexpr int16_t first_drawer_scroll_bar = 5, scroll_bar_controls = 14;
constexpr int16_t part_up = 20, part_down = 21, part_page_up = 22, part_page_down = 23, part_thumb = 129;
// The visible area of an open drawer ends above its scrolling divider and library row.
constexpr int16_t below_visible_area = 35;

// The control's value when the click began, and the part being tracked.
int16_t scroll_saved_value, scroll_part;

// Turns a part code into a row step: an arrow moves one row and a page area two, negative toward
// the top. The thumb and any other part give 0, so a thumb drag keeps the value the control
// already holds.
int16_t rows_of_part(int16_t part) {
  switch (part) {
    case part_up: return -1;
    case part_down: return 1;
    case part_page_up: return -2;
    case part_page_down: return 2;
    default: return 0;
  }
}

// Walks every chain of scroll-bar objects, following next_instance within each chain, and returns
// the object whose native control is this one, or null when none owns it.
palette_object* scroll_bar_object_of(ControlHandle control) {
  for (palette_object* first : palette_tables.scroll_bar_objects)
    for (palette_object* object = first; object != nullptr; object = object->next_instance)
      if (object->scroll_bar.native == control) return object;
  return nullptr;
}

// TrackControl calls this repeatedly while the button is held. Rows scroll only while the pointer
// stays in the part that was first pressed, since a different part, such as 0 once the pointer
// leaves the control, is then passed.
void drawer_scroll_action(ControlHandle control, int16_t part) {
  if (part == scroll_part) scroll_drawer_rows(control, part);
}

// A drawer, where it lives: its palette and page (none for a palette's own drawer).
struct drawer_place {
  palette_record* palette;
  state_record* page;
  drawer_record* drawer;
};

// Searches the palettes in ring order, checking each palette's own drawer before its pages, and
// the first match wins. On failure it returns false after a debug message and leaves out
// untouched.
bool find_drawer(int16_t n, drawer_place* out) {
  if (!palette_ring_made()) return false;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    // The cast relies on each node of the palette ring starting a palette_record.
    auto* palette = reinterpret_cast<palette_record*>(node);
    if (palette->drawer != nullptr && palette->drawer->number == n) {
      *out = {palette, nullptr, palette->drawer};
      return true;
    }
    state_record* page = find_record<state_record>(
        palette->states, [n](const state_record* s) { return s->drawer != nullptr && s->drawer->number == n; });
    if (page != nullptr) {
      *out = {palette, page, page->drawer};
      return true;
    }
  }
  debug_message("Can't find drawer");
  return false;
}

// A drawer is on screen only when it is open and its palette shows its drawer state:
// drawer_state_base plus its page number, or drawer_state_base itself for a palette's own drawer.
// A drawer on page 3 needs current_state equal to drawer_state_base + 3.
bool drawer_shown(const drawer_place& place) {
  const int16_t page = place.page != nullptr ? place.page->number : int16_t(0);
  return place.drawer->open && place.palette->current_state == page + drawer_state_base;
}

// Lights the drawer's open button directly, without calling its changed proc. Nothing happens when
// the button is missing or already on. Its rect is invalidated only when the palette has a window.
void set_drawer_button_on(drawer_record* drawer) {
  palette_object* button = drawer->open_button;
  if (button == nullptr || button->two_state_button.state) return;
  auto& k = button->two_state_button;
  k.state = 1;
  k.raised = 0;
  k.framed = 1;
  if (button->palette != nullptr && button->palette->window != nullptr) {
    // InvalRect acts on the current port, so the button's window is made current first.
    SetPort(button->palette->window);
    InvalRect(&button->draw_rect);
  }
}

void repaint(palette_object* object) { repaint_palette_rect(object->palette, &object->draw_rect); }

// Each drawer number gets its own parameterless action, so the pop-up table can hold plain
// action_proc pointers.
template <int16_t n>
void select_thing_of_drawer() {
  select_drawer_thing(n);
}

// The title pop-ups by control number, each of the drawer it names.
constexpr struct {
  int16_t popup;
  action_proc choose;
} title_popups[] = {
    {10, select_thing_of_drawer<2>}, {11, select_thing_of_drawer<3>}, {12, select_thing_of_drawer<4>},
    {14, select_thing_of_drawer<6>}, {15, select_thing_of_drawer<7>}, {17, select_thing_of_drawer<9>},
};

}  // namespace

// Fills the control tables: each drawer button gets the toggle handler, scroll bars 5 through 18
// get the click handler, and each title pop-up gets the chooser of its drawer.
void register_drawer_controls() {
  control_tables& t = palette_tables;
  for (int16_t n : drawer_buttons) t.two_state_changed_procs[n] = drawer_toggle_changed;
  for (int16_t n = 0; n < scroll_bar_controls; ++n) t.scroll_bar_click_procs[first_drawer_scroll_bar + n] = drawer_scroll_bar_click;
  for (const auto& entry : title_popups) t.popup_choose_procs[entry.popup] = entry.choose;
}

// Turning a button on builds its palette's drawer, treated as the palette's own drawer when the
// button belongs to no state. Turning it off tears the drawer down, as the palette's own when the
// current state is drawer_state_base.
void drawer_toggle_changed(int16_t control, uint8_t on) {
  palette_object* button = table_entry(palette_tables.two_state_objects, control);
  if (button == nullptr || button->palette == nullptr) return;
  palette_record* palette = button->palette;
  if (on)
    build_drawer(palette, button->state == nullptr);
  else
    tear_down_drawer(palette, palette->current_state == drawer_state_base);
}

// Returns false when the palette has no window or the click hits no control, leaving the event to
// the caller. The value is saved before tracking so a thumb drag can be measured against it.
bool drawer_scroll_bar_click(palette_object* scroll_bar, EventRecord* event) {
  if (scroll_bar->palette == nullptr || scroll_bar->palette->window == nullptr) return false;
  ControlHandle control = nullptr;
  const int16_t part = FindControl(event->where, scroll_bar->palette->window, &control);
  if (part == 0 || control == nullptr) return false;
  scroll_saved_value = GetControlValue(control);
  if (part == part_thumb) {
    // With no action proc the thumb is dragged freely, and the rows are moved once afterward, by
    // the difference from the saved value.
    TrackControl(control, event->where, nullptr);
    scroll_drawer_rows(control, part_thumb);
  } else {
    // Saved for drawer_scroll_action, which ignores every other part.
    scroll_part = part;
    TrackControl(control, event->where, drawer_scroll_action);
  }
  return true;
}

// Moves the bar by its part's step, clamped to 0..maximum, then shifts the drawer's inside icons
// by icon_pitch per row. With value 3, maximum 4 and part_page_down: 5 clamps to 4, d is 3 - 4 =
// -1, and the icons move up by one pitch.
void scroll_drawer_rows(ControlHandle control, int16_t part) {
  palette_object* bar = scroll_bar_object_of(control);
  if (bar == nullptr) return;
  // After a thumb drag the control already holds the new value, so the earlier value comes from
  // the one saved at the click.
  const int16_t before = part == part_thumb ? scroll_saved_value : GetControlValue(control);
  int32_t value = GetControlValue(control) + rows_of_part(part);
  value = std::clamp<int32_t>(value, 0, GetControlMaximum(control));
  SetControlValue(control, int16_t(value));
  scroll_saved_value = int16_t(value);
  // At either end the value does not change, so nothing moves or repaints.
  if (value == before) return;
  const int16_t d = int16_t(before - value);
  // A bar's drawer number is its control number less 5: control 7 scrolls drawer 2.
  drawer_record* drawer = table_entry(palette_tables.drawer_by_number, int16_t(bar->scroll_bar.control - first_drawer_scroll_bar));
  if (drawer == nullptr || bar->state == nullptr) return;
  const Rect& under = drawer->outline_rects[1];
  // Rect fields run top, left, bottom, right: the area starts at the bottom of the second outline
  // rect and ends below_visible_area short of the drawer's height.
  const Rect visible = {under.bottom, under.left, int16_t(under.bottom + drawer->height - below_visible_area), under.right};
  for_each_record<palette_object>(bar->state->objects, [&](palette_object* object) {
    // Icons of the front group stay put; only the drawer's inside icons scroll.
    if (object->kind != kind_radio_button_icon || object->radio_button_icon.group == drawer->front_group) return;
    move_object_vertically(object, int16_t(drawer->icon_pitch * d));
    auto& k = object->radio_button_icon;
    const bool out = object->hit_rect.top < visible.top || object->hit_rect.bottom > visible.bottom;
    // The high bit of look marks an icon lying partly outside the visible area; the other bits are
    // kept.
    k.look = uint8_t((k.look & ~0x80) | (out ? 0x80 : 0));
  });
  // Things keep the places of their icons.
  for_each_record<thing_record>(drawer->things, [](thing_record* thing) {
    if (thing->inside_object != nullptr) thing->inside_rect = thing->inside_object->hit_rect;
  });
  repaint_palette_rect(bar->palette, &visible);
}

// Hands the drawer to its library's attach proc: a closed drawer with its page (null for a
// palette's own), a shown drawer with the palette's current state. An open drawer that is off
// screen is neither attached nor rebuilt. A shown drawer is torn down, rebuilt and has its button
// lit again.
void refresh_drawer(int16_t n) {
  drawer_place place{};
  if (!find_drawer(n, &place)) return;
  drawer_record* drawer = place.drawer;
  const bool shown = drawer_shown(place);
  if (drawer_attach_proc attach = table_entry(palette_tables.drawer_attach_procs, n)) {
    if (!drawer->open)
      attach(drawer, place.palette, place.page, nullptr);
    else if (shown)
      attach(drawer, place.palette, place.palette->current, nullptr);
  }
  if (!drawer->open || !shown) return;
  const bool own = place.page == nullptr;
  tear_down_drawer(place.palette, own);
  build_drawer(place.palette, own);
  set_drawer_button_on(drawer);
}

// A drawer already on screen is only refreshed. Otherwise any drawer shown in the palette is
// closed, the drawer's page is brought up if needed (page 0 for a palette's own drawer), and the
// drawer is attached and built.
void open_drawer(int16_t n) {
  drawer_place place{};
  if (!find_drawer(n, &place)) return;
  if (place.drawer->open && drawer_shown(place)) {
    refresh_drawer(n);
    return;
  }
  palette_record* palette = place.palette;
  close_shown_drawer(palette);
  const int16_t page = place.page != nullptr ? place.page->number : int16_t(0);
  // This compares against the plain page number, not its drawer state.
  if (palette->current_state != page) {
    redraw_control_set(palette, page, true);
    // The page's tab follows.
    for_each_record<radio_group_record>(palette->radio_groups, [](radio_group_record* group) {
      // A control of -1 marks a group with no control to sync.
      if (group->control != -1) sync_radio_group(group->control, true);
    });
  }
  if (drawer_attach_proc attach = table_entry(palette_tables.drawer_attach_procs, n))
    attach(place.drawer, palette, place.page, nullptr);
  build_drawer(palette, place.page == nullptr);
  // The button is lit only if building left the drawer open.
  if (place.drawer->open) set_drawer_button_on(place.drawer);
}

// Chooses the thing whose number drawer_selection holds for drawer n. A thing outside the front
// row is brought in, through the inside icon when it has one. A front thing has its radio icon
// selected by hand, and then the group's set proc and the library's choose proc are called.
void select_drawer_thing(int16_t n) {
  drawer_place place{};
  if (!find_drawer(n, &place)) return;
  drawer_record* drawer = place.drawer;
  const int16_t number = palette_tables.drawer_selection[n];
  thing_record* thing = find_record<thing_record>(drawer->things, [number](const thing_record* t) { return t->number == number; });
  if (thing == nullptr) {
    debug_message("thing not found in popup");
    return;
  }
  if (!thing->front) {
    // Closed, the drawer has no inside icon to take the thing from: the front row takes it.
    if (thing->inside_object == nullptr)
      drawer_lru_insert(place.palette, thing, drawer, true);
    else
      choose_inside_thing(place.palette, place.page, thing->inside_object, drawer);
    return;
  }
  palette_object* icon = thing->front_object;
  // An icon already selected is left alone, so the procs are not called again.
  if (icon == nullptr || icon->radio_button_icon.selected) return;
  radio_group_record* group = icon->radio_button_icon.group;
  if (group != nullptr && group->chosen != nullptr) {
    group->chosen->radio_button_icon.selected = 0;
    group->chosen->radio_button_icon.raised = 1;
    repaint(group->chosen);
  }
  icon->radio_button_icon.selected = 1;
  icon->radio_button_icon.raised = 0;
  repaint(icon);
  if (group == nullptr) return;
  group->value = icon->radio_button_icon.value;
  group->chosen = icon;
  if (group->control != -1)
    if (value_set_proc set = table_entry(palette_tables.radio_set_procs, group->control)) set(group->value);
  if (drawer_choose_proc choose = table_entry(palette_tables.drawer_choose_procs, n)) choose(drawer, thing);
}

// Finds the drawer through the number table rather than the palette ring, records the named thing
// as the selection, and chooses it. Returns false when either the drawer or the name is not found.
bool select_drawer_thing_named(int16_t n, ConstStr255Param name) {
  drawer_record* drawer = table_entry(palette_tables.drawer_by_number, n);
  const thing_record* thing = drawer != nullptr ? drawer_thing_named(drawer, name) : nullptr;
  if (thing == nullptr) return false;
  palette_tables.drawer_selection[n] = thing->number;
  select_drawer_thing(n);
  return true;
}

// Gives the drawer's window and area when the drawer is on screen or its page is current. The
// closed area is the first outline rect; an open one reaches down to the second rect's bottom plus
// the drawer's height.
bool drawer_area_shown(int16_t n, WindowPtr* window, Rect* area) {
  drawer_place place{};
  if (!find_drawer(n, &place) || place.palette->window == nullptr) return false;
  const int16_t page = place.page != nullptr ? place.page->number : int16_t(0);
  const bool open = drawer_shown(place);
  if (!open && place.palette->current_state != page) return false;
  *window = place.palette->window;
  *area = place.drawer->outline_rects[0];
  if (open) area->bottom = int16_t(place.drawer->outline_rects[1].bottom + place.drawer->height);
  return true;
}
