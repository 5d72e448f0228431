/*
 * Runs Adjust Colours and applies it. Three sliders and a source popup write into
 * adjust_colours_settings. Each slider move stores the values, rebuilds the saturation and
 * lightness tables and redraws the preview through colours_kernel, which hands adjust_colour_row
 * the shared adjustment. Once the dialog is accepted, the tables are rebuilt from the settings,
 * the target is saved for undo and its rows are run through the kernel.
 */
#include "effects/colour/adjust_colours.h"

#include <iterator>

#include "effects/colour/colour_adjustment.h"
#include "effects/colour/colour_dialog_items.h"
#include "effects/effect_dialog.h"
#include "effects/run_memory.h"
#include "shell/messages.h"

colour_settings adjust_colours_settings;

namespace {

constexpr int16_t colours_dialog_id = 137;
constexpr int16_t preview_item = 3, hue_item = 4, source_label_item = 5, source_item = 6, saturation_item = 7,
                  lightness_item = 8, reset_item = 9;
constexpr int16_t source_menu = 121;
constexpr int16_t colours_undo_name = 110;   // item of string list 17
constexpr int16_t adjusting_message = 252;   // item of string list 1
constexpr int16_t message_no_memory = 11;
// These are 16.16 limits: half_turn is 0.5 of a turn, and amount_limit is about 1.386, the range
// of the saturation and lightness amounts.
constexpr Fixed half_turn = 32768, amount_limit = 90832;

void adjust_colors_slider_changed();

// Each entry ties a dialog item to its 16.16 range and to the function called as it moves; the
// order matches slider_values.
constexpr dialog_slider_entry colour_sliders[] = {
    {hue_item, 78, -half_turn, half_turn, 256, adjust_colors_slider_changed},
    {saturation_item, 79, -amount_limit, amount_limit, 1311, adjust_colors_slider_changed},
    {lightness_item, 80, -amount_limit, amount_limit, 1311, adjust_colors_slider_changed},
};
constexpr int16_t colour_titles[] = {59};

component_tables tables;
colour_adjustment adjustment;
Fixed slider_values[3];  // hue, saturation, lightness
dialog_popup source_popup;

// Called whenever a kernel is needed, so the hue turn and source always follow the current
// settings; store_sliders fills the tables.
effect_kernel colours_kernel() {
  adjustment.hue_turn = hue_turn_of(adjust_colours_settings.hue_shift);
  adjustment.source = source_of_five_item_list(adjust_colours_settings.source);
  return {adjust_colour_row, &adjustment};
}

void store_sliders() {
  adjust_colours_settings.hue_shift = setting_of(slider_values[0]);
  adjust_colours_settings.saturation_amount = setting_of(slider_values[1]);
  adjust_colours_settings.lightness_amount = setting_of(slider_values[2]);
  build_saturation_table(tables, slider_values[1]);
  build_lightness_table(tables, slider_values[2]);
}

void adjust_colors_slider_changed() {
  store_sliders();
  preview_effect_now();
}

bool install_colour_items(DialogPtr dialog) {
  init_dialog_popups(dialog);
  slider_values[0] = slider_value_of(adjust_colours_settings.hue_shift);
  slider_values[1] = slider_value_of(adjust_colours_settings.saturation_amount);
  slider_values[2] = slider_value_of(adjust_colours_settings.lightness_amount);
  if (!install_slider_table(dialog, colour_sliders, std::size(colour_sliders), slider_values, colour_titles,
                            std::size(colour_titles)))
    return false;
  install_source_popup(&source_popup, dialog, colours_dialog_id, source_item, source_label_item, source_menu,
                       &adjust_colours_settings.source);
  // The tables are built once from the restored values so that the first preview matches the
  // sliders.
  store_sliders();
  return true;
}

bool colour_item_hit(DialogPtr, int16_t item) {
  if (item == source_item) return track_dialog_popup(&source_popup);
  if (item == reset_item) {
    // Reset zeroes only the three adjustment sliders; the source popup keeps its choice.
    for (int16_t each : {hue_item, saturation_item, lightness_item}) set_slider_of_item(each, 0);
    store_sliders();
    return true;
  }
  if (!track_slider_item(item)) return false;
  store_sliders();
  return true;
}

}  // namespace

void adjust_colors_dialog() {
  image_record* document = current_document;
  if (document == nullptr) return;
  // The stored source is passed through offered_colour_source for this document before the dialog
  // shows it.
  adjust_colours_settings.source = five_item_list_item(
      offered_colour_source(source_of_five_item_list(adjust_colours_settings.source), document));
  effect_target target;
  if (!choose_effect_target(&target)) return;
  run_memory memory;
  // The shared adjustment starts at hue 0, a uniform source and these tables, with no membership,
  // before scratch is taken for the target.
  adjustment = {0, effect_source::uniform, &tables, nullptr, nullptr, nullptr};
  if (!take_adjustment_scratch(memory, target, adjustment)) {
    report_error(message_no_memory);
    return;
  }
  effect_dialog dialog{colours_dialog_id,    preview_item, install_colour_items,
                       colour_item_hit,      colours_kernel, dispose_colour_dialog_items,
                       &adjust_colours_settings, sizeof adjust_colours_settings};
  if (!run_effect_dialog(dialog, target)) return;
  // The tables are rebuilt from the stored settings rather than relying on whatever state the
  // preview left.
  build_saturation_table(tables, slider_value_of(adjust_colours_settings.saturation_amount));
  build_lightness_table(tables, slider_value_of(adjust_colours_settings.lightness_amount));
  if (!save_effect_for_undo(target, colours_undo_name, effect_changes::colours)) return;
  if (apply_effect_rows(target.image, target.rect, target.through_mask, adjusting_message, colours_kernel()))
    finish_effect(target);
}
