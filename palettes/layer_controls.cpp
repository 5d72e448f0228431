// The layer items' controls on the tool options palette's adjuster page and on the pages that take its
// place for a group and for a text shape.
#include "palettes/layer_controls.h"

#include "floaters/canvas_size.h"
#include "floaters/collapse_group.h"
#include "floaters/drop_floaters.h"
#include "floaters/floater_commands.h"
#include "floaters/floater_controls.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_settings.h"
#include "floaters/floater_stacking.h"
#include "floaters/object_list.h"
#include "floaters/object_list_commands.h"
#include "floaters/trim_layers.h"
#include "imagestore/windows/document_windows.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_windows.h"
#include "shell/dialog_popups.h"

namespace {

// These numbers are the indexes of the controls in the control tables, used both to register
// procedures and to sync the controls.
constexpr int16_t floater_palette = 5;
constexpr int16_t layer_list = 1, layer_scroll_bar = 1, composite_popup = 3;
constexpr int16_t opacity_slider = 19, feather_slider = 20;
constexpr int16_t mask_mode_group = 23, visibility_mode_group = 24;
constexpr int16_t outline_check_box = 14, drop_with_mask_check_box = 15;
// The adjuster's page and the pages it turns into for a group and for a text shape.
constexpr int16_t floater_control_sets[] = {7, 21, 22};

// Pairs a push button with its action, so the one table both registers the actions and drives the
// enabling in sync_floater_palette.
struct button_action {
  int16_t button;
  action_proc action;
};
// The second group and drop buttons run the same actions as the first ones but are enabled by
// their own numbers.
constexpr button_action floater_buttons[] = {
    {group_button, group_selected_items},
    {ungroup_button, ungroup_selected_items},
    {drop_button, drop_command},
    {drop_all_button, drop_all_command},
    {trim_button, trim_command},
    {canvas_size_button_number, canvas_size_button},
    {collapse_button, collapse_command},
    {mask_from_friskets_button, mask_from_friskets_command},
    {to_front_button, bring_to_front_command},
    {to_back_button, send_to_back_command},
    {forward_button, bring_forward_command},
    {backward_button, send_backward_command},
    {second_group_button, group_selected_items},
    {second_drop_button, drop_command},
};

palette_record* floater_palette_record() { return table_entry(palette_tables.palette_by_number, floater_palette); }

// Open means the palette has a window and it is visible; a hidden window counts as closed.
bool floater_palette_open() {
  palette_record* palette = floater_palette_record();
  return palette != nullptr && palette->window != nullptr && reinterpret_cast<WindowPeek>(palette->window)->visible;
}

bool shows_floater_controls(const palette_record* palette) {
  for (int16_t set : floater_control_sets)
    if (palette->current_state == set) return true;
  return false;
}

// The palette turns to the page of the item's kind while it shows one of the floater pages.
void show_floater_control_set(int16_t set) {
  // The page is turned only when the palette already shows one of the floater pages, the kind's
  // page differs from it and the palette has that state; a palette showing another page stays
  // where it is.
  palette_record* palette = floater_palette_record();
  if (palette == nullptr || palette->current_state == set || !shows_floater_controls(palette) ||
      find_palette_state(palette, set) == nullptr)
    return;
  redraw_control_set(palette, set, false);
}

// The list of the page shown, where the adjuster's page and the group's and text shape's pages
// each show one; the list of the first of them while the palette shows another page.
bool object_list_place_of(object_list_place* place) {
  palette_object* list = shown_instance(palette_tables.quickdraw_rect_objects[layer_list]);
  // No place when the list has no instance on a palette with a window; the callers then get false.
  if (list == nullptr || list->palette == nullptr || list->palette->window == nullptr) return false;
  palette_object* bar = shown_instance(palette_tables.scroll_bar_objects[layer_scroll_bar]);
  place->window = list->palette->window;
  place->control_rect = list->hit_rect;
  // A list with no scroll bar instance gets no scroll bar in its place.
  place->scroll_bar = bar != nullptr ? bar->scroll_bar.native : nullptr;
  // The window and rect are given even for a page not shown; shown tells the caller whether
  // drawing there is seen.
  place->shown = list->state == list->palette->current;
  return true;
}

// The list redrawn on every page that shows it; their scroll bars follow the one the list set.
void sync_layer_list(bool now) {
  object_list_place place;
  // The scroll bar settings are shared only when a place is found; the list is synced either way.
  if (object_list_place_of(&place)) share_scroll_bar_settings(layer_scroll_bar, place.scroll_bar);
  sync_quickdraw_rect(layer_list, now);
}

// now is a flag: any nonzero value draws the controls at once.
void sync_floater_palette(int16_t now) {
  for (const button_action& b : floater_buttons)
    (floater_button_enabled(b.button) ? enable_push_button : disable_push_button)(b.button, now != 0);
  sync_slider(opacity_slider, now != 0);
  sync_slider(feather_slider, now != 0);
  sync_radio_group(mask_mode_group, now != 0);
  sync_radio_group(visibility_mode_group, now != 0);
  sync_popup(composite_popup, now != 0);
  set_check_box(outline_check_box, show_layer_outlines, now != 0);
  set_check_box(drop_with_mask_check_box, drop_with_mask, now != 0);
  // The rows are drawn from the document only when there is one; otherwise the list control is
  // only synced, not at once.
  if (current_document != nullptr)
    draw_object_list();
  else
    sync_quickdraw_rect(layer_list, false);
}

void draw_layer_list(palette_object* object, const Rect*) {
  object_list_place place;
  if (!object_list_place_of(&place)) return;
  // The place comes from the shown instance, but the rows go into the rect of the object being
  // drawn, so each page's instance draws in its own rect.
  place.control_rect = object->hit_rect;
  draw_object_list_rows(place);
}

void bind_composite_popup(dialog_popup* popup) {
  // The pop-up reads and writes the floater controls' value, and its check marks are set from that
  // value at once.
  popup->value = &floater_controls.composite_popup_value;
  sync_dialog_popup_checks(popup);
}

// Both sliders work directly on the floater controls' values, so the floater code sees a move
// without copying.
void bind_opacity_slider(dialog_slider* slider) { slider->value = &floater_controls.opacity_slider_value; }
void bind_feather_slider(dialog_slider* slider) { slider->value = &floater_controls.feather_slider_value; }

}  // namespace

void register_layer_controls() {
  control_tables& t = palette_tables;
  t.quickdraw_rect_draw_procs[layer_list] = draw_layer_list;
  // The list's clicks and its scroll bar's clicks ignore the object and pass only the event to the
  // object list.
  t.quickdraw_rect_click_procs[layer_list] = [](palette_object*, EventRecord* event) { return object_list_click(event); };
  t.scroll_bar_click_procs[layer_scroll_bar] = [](palette_object*, EventRecord* event) { return object_list_scroll(event); };
  t.popup_bind_procs[composite_popup] = bind_composite_popup;
  t.popup_choose_procs[composite_popup] = composite_popup_set;
  t.slider_bind_procs[opacity_slider] = bind_opacity_slider;
  t.slider_format_procs[opacity_slider] = format_slider_percent;
  t.slider_changed_procs[opacity_slider] = apply_opacity_to_selected;
  t.slider_bind_procs[feather_slider] = bind_feather_slider;
  t.slider_changed_procs[feather_slider] = feather_slider_changed;
  t.radio_get_procs[mask_mode_group] = mask_mode_radio_get;
  t.radio_set_procs[mask_mode_group] = mask_mode_radio_set;
  t.radio_get_procs[visibility_mode_group] = visibility_mode_radio_get;
  t.radio_set_procs[visibility_mode_group] = visibility_mode_radio_set;
  t.check_box_changed_procs[outline_check_box] = apply_to_selected_floaters;
  t.check_box_changed_procs[drop_with_mask_check_box] = set_drop_with_mask;
  // Every button of floater_buttons gets its action from the same table that sync_floater_palette
  // enables them from.
  for (const button_action& b : floater_buttons) t.push_button_action_procs[b.button] = b.action;
  floater_hooks.object_list_place = object_list_place_of;
  floater_hooks.sync_object_list = sync_layer_list;
  floater_hooks.floater_palette_open = floater_palette_open;
  floater_hooks.show_floater_control_set = show_floater_control_set;
  floater_hooks.sync_floater_palette = sync_floater_palette;
  // After a shape's values are taken, the opacity slider is synced to show them, not at once.
  floater_hooks.take_shape_values = [](cruiser* shape) {
    take_shape_control_values(shape);
    sync_slider(opacity_slider, false);
  };
}
