/*
 * Fills palette_tables' procedure slots so that the palette controls (sliders, radio groups, check
 * boxes, pop-ups, the build button, the angle dial and the brush preview) read and change the
 * brush settings. It also hooks procedures into brush_library_neighbours and brush_services, so
 * the brush side can ask for the controls to be synced and for the build button to be enabled.
 * register_brush_controls must run before the palettes use these slots. sync_brush_controls brings
 * every brush control back in line with the current brush.
 */
#include "palettes/brush_control_registry.h"

#include <algorithm>
#include <utility>

#include "brush/brush_controls.h"
#include "brush/brush_library.h"
#include "brush/brush_preview.h"
#include "brush/brush_services.h"
#include "brush/brush_settings.h"
#include "brush/brush_size_drag.h"
#include "brush/method_popups.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawers.h"
#include "palettes/palette_windows.h"
#include "palettes/object_looks.h"
#include "palettes/pics.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw.h"

namespace {

// Group, check-box, button, read-out, rect-program and masked-object numbers: each indexes its own
// table in palette_tables.
constexpr int16_t profile_group = 6, dab_kind_group = 42, stroke_kind_group = 30;
constexpr int16_t random_grain_box = 6, random_clone_box = 7, build_button = 1, angle_readout = 7;
constexpr int16_t preview_program = 9, angle_dial = 4;
constexpr int16_t behaviour_palette = 7, behaviour_page_group = 32;

const brush_slider* slider_entry(int16_t number) {
  // Linear search of the brush sliders; null when none has that number.
  for (const brush_slider& s : brush_sliders())
    if (s.number == number) return &s;
  return nullptr;
}

// Every brush slider binds through one procedure: its palette object names its number.
void bind_brush_slider(dialog_slider* slider) {
  const auto* object = static_cast<const palette_object*>(slider->palette);
  // The value is bound only when the palette object exists and its control number names a brush
  // slider; otherwise the slider keeps its value.
  if (const brush_slider* entry = object != nullptr ? slider_entry(object->slider.control) : nullptr)
    slider->value = entry->value;
}

// One function per slider number, because the tables hold plain function pointers that cannot
// carry the number.
template <int16_t n>
int16_t expression_get() {
  return expression_position(n);
}
template <int16_t n>
void expression_set(int16_t position) {
  set_expression_position(n, position);
}
// The fold expression fills both slots for each number, so the sequence 1 to 11 fills get and
// changed procedures for slots 1 to 11.
template <int16_t... n>
void register_expression_sliders(std::integer_sequence<int16_t, n...>) {
  ((palette_tables.narrow_slider_get_procs[n] = expression_get<n>,
    palette_tables.narrow_slider_changed_procs[n] = expression_set<n>),
   ...);
}

void set_build_button_enabled(bool enabled) {
  if (enabled)
    enable_push_button(build_button, false);
  else
    disable_push_button(build_button, false);
}

// Pop-up 8 takes the chosen category's menu before both show the choice.
void sync_method_popup_controls() {
  // The method pop-up is bound to the chosen category's menu first, so both pop-ups then show a
  // matching choice.
  if (palette_object* popup = table_entry(palette_tables.popup_objects, method_popup)) bind_method_popup(&popup->popup.popup);
  sync_popup(method_popup, false);
  sync_popup(category_popup, false);
}

// --- The preview (rect program 9): the brush at the current document's zoom; a click flips
// between the outline of the sizes and the dab itself.

void draw_preview_program(Handle pic, const Rect*) {
  Rect whole;
  get_pic_rect(pic, &whole);
  // Row bytes are the width times 4, for 4 bytes per pixel.
  draw_brush_preview(pic_pixels(pic), whole.bottom, whole.right, whole.right * 4, current_preview_scale());
}

bool toggle_preview_dab(palette_object*, EventRecord*) {
  // Flips between outline and dab, then redraws the preview.
  preview_shows_dab = !preview_shows_dab;
  sync_rect_program(preview_program, true);
  return true;
}

// --- The angle dial (masked object 4): a press on the dial's picture sets the angle while the
// button is down, the marker and the angle read-out following.

bool track_angle_dial(palette_object* o, EventRecord* event) {
  // A press off the dial's picture is refused.
  if (!on_object_picture(o, event->where)) return false;
  SetPort(o->palette->window);
  Point mouse = event->where;
  // The loop runs at least once, so a single click sets the angle. Only a changed angle redraws
  // the marker and read-out, and the settings are reported once, after release.
  do {
    const Fixed angle = angle_dial_angle(o->hit_rect, mouse);
    if (angle != current_pen.angle) {
      set_brush_angle(angle);
      sync_masked_object(angle_dial, true);
      sync_text_readout(angle_readout, true);
    }
    GetMouse(&mouse);
  } while (StillDown());
  brush_settings_changed();
  return true;
}

// The marker (the dial's second picture, at its third Rect) centred where the angle points.
void place_angle_marker(palette_object* o) {
  const Point centre = angle_marker_centre(o->hit_rect, current_pen.angle);
  Rect& marker = o->third_rect;
  // The marker keeps its size and moves: a 10 by 8 marker centred at (50, 60) gets left 45 and top
  // 56.
  const int16_t width = int16_t(marker.right - marker.left), height = int16_t(marker.bottom - marker.top);
  marker.left = int16_t(centre.h - width / 2);
  marker.top = int16_t(centre.v - height / 2);
  marker.right = int16_t(marker.left + width);
  marker.bottom = int16_t(marker.top + height);
}

// --- Radio group 32: the tabs of the brush behaviour palette (palette 7), one for each page it
// has, in page order. An open drawer is shut before another page shows.

palette_record* behaviour_palette_record() { return table_entry(palette_tables.palette_by_number, behaviour_palette); }

int16_t behaviour_page_tab() {
  palette_record* palette = behaviour_palette_record();
  if (palette == nullptr) return 0;
  // Drawer states are numbered above drawer_state_base; subtracting it gives the page under the
  // drawer. A page with no tab counts as tab 0.
  const int16_t s = palette->current_state > drawer_state_base ? int16_t(palette->current_state - drawer_state_base)
                                                               : palette->current_state;
  return std::max<int16_t>(tab_of_page(palette, s), 0);
}

void show_behaviour_page(int16_t tab) {
  palette_record* palette = behaviour_palette_record();
  if (palette == nullptr) return;
  // Any open drawer is shut before another page is drawn.
  close_shown_drawer(palette);
  redraw_control_set(palette, page_of_tab(palette, tab), true);
}

void sync_brush_shape_controls() {
  // The brush globals are refreshed first so that every control below reads current values.
  refresh_brush_globals();
  sync_rect_program(preview_program, false);
  for (int16_t n : {stroke_kind_group, dab_kind_group}) sync_radio_group(n, false);
  // The build button is disabled on every shape sync.
  disable_push_button(build_button, false);
  for (int16_t n : {9, 10, 11}) sync_slider(n, false);
  sync_masked_object(angle_dial, false);
  for (int16_t n : {15, 16, 12}) sync_slider(n, false);
  sync_radio_group(profile_group, false);
}

}  // namespace

void register_brush_controls() {
  control_tables& t = palette_tables;
  for (const brush_slider& s : brush_sliders()) {
    // Every brush slider shares one bind procedure and keeps its own live and changed procedures.
    t.slider_bind_procs[s.number] = bind_brush_slider;
    t.slider_live_procs[s.number] = s.live;
    t.slider_changed_procs[s.number] = s.changed;
  }
  // The format family serves every palette's sliders that no owner formats otherwise.
  for (int16_t n = 0; n < slider_group_slots; ++n)
    if (t.slider_format_procs[n] == nullptr) t.slider_format_procs[n] = slider_format_for(n);
  t.radio_get_procs[profile_group] = dab_profile_button;
  t.radio_set_procs[profile_group] = set_dab_profile_button;
  t.radio_get_procs[dab_kind_group] = dab_kind_button;
  t.radio_set_procs[dab_kind_group] = set_dab_kind_button;
  t.radio_get_procs[stroke_kind_group] = stroke_kind_button;
  t.radio_set_procs[stroke_kind_group] = set_stroke_kind_button;
  t.check_box_changed_procs[random_grain_box] = random_grain_changed;
  t.check_box_changed_procs[random_clone_box] = random_clone_place_changed;
  register_expression_sliders(std::integer_sequence<int16_t, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11>{});
  t.push_button_action_procs[build_button] = build_brush_command;
  t.text_format_procs[angle_readout] = format_angle_readout;
  t.rect_program_draw_procs[preview_program] = draw_preview_program;
  t.rect_program_click_procs[preview_program] = toggle_preview_dab;
  t.masked_click_procs[angle_dial] = track_angle_dial;
  t.masked_sync_procs[angle_dial] = place_angle_marker;
  t.radio_get_procs[behaviour_page_group] = behaviour_page_tab;
  t.radio_set_procs[behaviour_page_group] = show_behaviour_page;
  t.popup_bind_procs[method_popup] = bind_method_popup;
  t.popup_choose_procs[method_popup] = method_popup_chosen;
  t.popup_bind_procs[category_popup] = bind_category_popup;
  t.popup_choose_procs[category_popup] = category_popup_chosen;
  // Hooks the brush library calls back into, so syncing and the build button stay with the
  // palettes.
  brush_library_neighbours.sync_method_popups = sync_method_popup_controls;
  brush_library_neighbours.sync_brush_controls = sync_brush_controls;
  brush_services.set_build_button_enabled = set_build_button_enabled;
}

void sync_brush_controls() {
  sync_brush_shape_controls();
  for (int16_t n : {24, 13, 14, 30, 31, 32, 25, 26, 33}) sync_slider(n, false);
  // The check boxes mirror the random-grain and random-clone-place stroke flags.
  set_check_box(random_grain_box, (current_pen_method.stroke_flags & stroke_random_grain) ? 1 : 0, false);
  set_check_box(random_clone_box, (current_pen_method.stroke_flags & stroke_random_clone_place) ? 1 : 0, false);
  for (int16_t n : {stroke_kind_group, dab_kind_group}) sync_radio_group(n, false);
  for (int16_t n : {17, 18}) sync_slider(n, false);
  sync_method_popups();
  for (int16_t n : {2, 3, 4, 46, 47, 48, 49, 50, 51}) sync_slider(n, false);
  // The expression sliders are narrow sliders and sync through their own call.
  for (int16_t n = first_expression_slider; n <= last_expression_slider; ++n) sync_narrow_slider(n, false);
  sync_text_readout(angle_readout, false);
}
