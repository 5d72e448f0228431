/*
 * Runs Adjust Selected Colours, the Adjust Colours adjustment with membership tables added, built
 * from a key colour and three extent-and-feather windows. Nine sliders feed slider_values, the six
 * window sliders first. A window slider rebuilds the membership, the saturation and lightness
 * sliders rebuild their tables, and a click outside the dialog can pick a new key from the
 * document. Once the dialog is accepted, the windows and adjustment go into
 * selected_colours_settings, the target is saved for undo and its rows are run through
 * selected_kernel.
 */
#include "effects/colour/adjust_colours.h"

#include <iterator>

#include "effects/colour/colour_adjustment.h"
#include "effects/colour/colour_dialog_items.h"
#include "effects/colour/colour_membership.h"
#include "effects/effect_dialog.h"
#include "effects/run_memory.h"
#include "materials/current_colours.h"
#include "shell/messages.h"

selected_colour_settings selected_colours_settings;

namespace {

constexpr int16_t selected_dialog_id = 138, source_popup_dialog_id = 137;
constexpr int16_t reset_item = 3, preview_item = 4, source_label_item = 5, source_item = 6;
constexpr int16_t hue_extent_item = 7, lightness_feather_item = 12, hue_item = 13, saturation_item = 14,
                  lightness_item = 15;
constexpr int16_t source_menu = 121;
constexpr int16_t selected_undo_name = 111;  // item of string list 17
constexpr int16_t adjusting_message = 252;   // item of string list 1
constexpr int16_t message_no_memory = 11;
// one is 1.0 in 16.16: feathers run up to it, extents up to twice it.
constexpr Fixed half_turn = 32768, amount_limit = 90832, one = 0x10000;

void saturation_changed();
void lightness_changed();

// The windows first (extent, feather for hue, saturation, lightness), then the adjustment.
constexpr dialog_slider_entry selected_sliders[] = {
    {7, 81, 0, 2 * one, 256, nullptr},
    {8, 94, 0, one, 256, nullptr},
    {9, 82, 0, 2 * one, 256, nullptr},
    {10, 95, 0, one, 256, nullptr},
    {11, 83, 0, 2 * one, 256, nullptr},
    {12, 96, 0, one, 256, nullptr},
    {hue_item, 78, -half_turn, half_turn, 256, nullptr},
    {saturation_item, 79, -amount_limit, amount_limit, 1311, saturation_changed},
    {lightness_item, 80, -amount_limit, amount_limit, 1311, lightness_changed},
};
constexpr int16_t selected_titles[] = {59};
// These index the adjustment sliders, which follow the six window sliders at 0 to 5.
enum : size_t { hue_value = 6, saturation_value = 7, lightness_value = 8 };

component_tables tables;
membership_tables membership;
colour_adjustment adjustment;
Fixed slider_values[9];
uint32_t key_colour = 0;
dialog_popup source_popup;

// Only these two sliders rebuild tables as they move; hue needs none, since selected_kernel takes
// the turn from the settings.
void saturation_changed() { build_saturation_table(tables, slider_values[saturation_value]); }
void lightness_changed() { build_lightness_table(tables, slider_values[lightness_value]); }

// Pairs sliders 0 and 1 (hue extent, feather), 2 and 3 (saturation) and 4 and 5 (lightness) into
// the windows around key_colour.
void update_selected_membership() {
  build_membership_tables(membership, key_colour, window_of_sliders(slider_values[0], slider_values[1]),
                          window_of_sliders(slider_values[2], slider_values[3]),
                          window_of_sliders(slider_values[4], slider_values[5]));
}

void store_adjustment() {
  colour_settings& s = selected_colours_settings.adjustment;
  s.hue_shift = setting_of(slider_values[hue_value]);
  s.saturation_amount = setting_of(slider_values[saturation_value]);
  s.lightness_amount = setting_of(slider_values[lightness_value]);
}

effect_kernel selected_kernel() {
  adjustment.hue_turn = hue_turn_of(selected_colours_settings.adjustment.hue_shift);
  adjustment.source = source_of_five_item_list(selected_colours_settings.adjustment.source);
  return {adjust_colour_row, &adjustment};
}

bool install_selected_items(DialogPtr dialog) {
  init_dialog_popups(dialog);
  const selected_colour_settings& s = selected_colours_settings;
  const double stored[9] = {s.hue_extent,           s.hue_feather,          s.saturation_extent,
                            s.saturation_feather,   s.lightness_extent,     s.lightness_feather,
                            s.adjustment.hue_shift, s.adjustment.saturation_amount, s.adjustment.lightness_amount};
  // The order of stored matches the slider table, so entry i feeds slider i.
  for (size_t i = 0; i < 9; ++i) slider_values[i] = slider_value_of(stored[i]);
  if (!install_slider_table(dialog, selected_sliders, std::size(selected_sliders), slider_values, selected_titles,
                            std::size(selected_titles)))
    return false;
  install_source_popup(&source_popup, dialog, source_popup_dialog_id, source_item, source_label_item, source_menu,
                       &selected_colours_settings.adjustment.source);
  // Tables and membership are built once so that the first preview reflects the restored settings.
  saturation_changed();
  lightness_changed();
  update_selected_membership();
  return true;
}

bool selected_item_hit(DialogPtr, int16_t item) {
  if (item == source_item) return track_dialog_popup(&source_popup);
  // Reset zeroes the adjustment sliders only and sets both tables to identity to match; the
  // windows and key colour stay.
  if (item == reset_item) {
    for (int16_t each : {hue_item, saturation_item, lightness_item}) set_slider_of_item(each, 0);
    identity_saturation_table(tables);
    identity_lightness_table(tables);
    store_adjustment();
    return true;
  }
  if (!track_slider_item(item)) return false;
  // Items 7 to 12 are the window sliders, and only they change membership.
  if (item >= hue_extent_item && item <= lightness_feather_item) update_selected_membership();
  store_adjustment();
  return true;
}

// When the click picks a colour, it becomes the key and the membership is rebuilt; otherwise false
// is returned.
bool pick_selected_key(DialogPtr, const EventRecord* event) {
  if (!pick_key_colour_in_document(event, &key_colour)) return false;
  update_selected_membership();
  return true;
}

}  // namespace

void adjust_selected_colors_dialog() {
  image_record* document = current_document;
  if (document == nullptr) return;
  colour_settings& s = selected_colours_settings.adjustment;
  s.source = five_item_list_item(offered_colour_source(source_of_five_item_list(s.source), document));
  effect_target target;
  if (!choose_effect_target(&target)) return;
  run_memory memory;
  // Unlike in Adjust Colours, the adjustment carries the membership tables as well, so
  // adjust_colour_row receives them.
  adjustment = {0, effect_source::uniform, &tables, &membership, nullptr, nullptr};
  if (!take_adjustment_scratch(memory, target, adjustment)) {
    report_error(message_no_memory);
    return;
  }
  // The key is reset to the primary colour each time the dialog opens.
  key_colour = current_colors.primary;
  effect_dialog dialog{selected_dialog_id, preview_item,        install_selected_items,
                       selected_item_hit,  selected_kernel,     dispose_colour_dialog_items,
                       &selected_colours_settings, sizeof selected_colours_settings};
  dialog.outside_click = pick_selected_key;
  if (!run_effect_dialog(dialog, target)) return;
  selected_colour_settings& stored = selected_colours_settings;
  double* windows[6] = {&stored.hue_extent,       &stored.hue_feather,      &stored.saturation_extent,
                        &stored.saturation_feather, &stored.lightness_extent, &stored.lightness_feather};
  // The windows are stored only on acceptance, from the last state of the sliders.
  for (size_t i = 0; i < 6; ++i) *windows[i] = setting_of(slider_values[i]);
  store_adjustment();
  if (!save_effect_for_undo(target, selected_undo_name, effect_changes::colours)) return;
  if (apply_effect_rows(target.image, target.rect, target.through_mask, adjusting_message, selected_kernel()))
    finish_effect(target);
}
