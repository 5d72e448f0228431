/*
 * Makes the target grey, or remakes its mask byte, from luminance raised by a weighted source
 * texture. texture_to_grey_command gives run_weighted_effect the dialog, the pass's scratch
 * pointers and a callback that records whether the target edits its mask. grey_kernel rebuilds the
 * pass from grey while keeping the scratch the run allocated. grey_row fills the weights for each
 * row from the source, then maps each pixel through level, amount and contrast.
 */
#include "effects/colour/texture_to_grey.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "effects/colour/colour_dialog_items.h"
#include "effects/colour/weighted_effect_run.h"
#include "effects/effect_dialog.h"

grey_settings grey;

namespace {

constexpr int16_t grey_dialog_id = 22;
constexpr int16_t preview_item = 3, level_item = 4, amount_item = 5, contrast_item = 6, source_label_item = 7,
                  source_item = 8;
constexpr int16_t source_menu = 123;
constexpr int16_t grey_undo_name = 149;  // item of string list 17
constexpr int16_t grey_message = 112;    // item of string list 1
constexpr Fixed one = 65536;

void grey_slider_changed();

// Three sliders, each from 0 to 4, in steps of 1/256.
constexpr dialog_slider_entry grey_sliders[] = {
    {level_item, 98, 0, 4 * one, one / 256, grey_slider_changed},
    {amount_item, 55, 0, 4 * one, one / 256, grey_slider_changed},
    {contrast_item, 99, 0, 4 * one, one / 256, grey_slider_changed},
};
constexpr int16_t grey_titles[] = {98, 55, 99};

Fixed slider_values[3];
dialog_popup source_popup;
grey_pass pass;
bool target_edits_mask = false;

effect_kernel grey_kernel() {
  // grey_pass_of zeroes weights and clone_row, so the scratch pointers the run stored in pass are
  // saved and put back. Without this, grey_row would pass null scratch to fill_source_row.
  const grey_pass scratch = pass;
  pass = grey_pass_of(grey, target_edits_mask);
  pass.weights = scratch.weights;
  pass.clone_row = scratch.clone_row;
  return {grey_row, &pass};
}

void read_sliders() {
  grey.level = setting_of(slider_values[0]);
  grey.amount = setting_of(slider_values[1]);
  grey.contrast = setting_of(slider_values[2]);
}

void grey_slider_changed() {
  read_sliders();
  preview_effect_now();
}

bool install_grey_items(DialogPtr dialog) {
  init_dialog_popups(dialog);
  slider_values[0] = slider_value_of(grey.level);
  slider_values[1] = slider_value_of(grey.amount);
  slider_values[2] = slider_value_of(grey.contrast);
  if (!install_slider_table(dialog, grey_sliders, std::size(grey_sliders), slider_values, grey_titles,
                            std::size(grey_titles)))
    return false;
  install_source_popup(&source_popup, dialog, grey_dialog_id, source_item, source_label_item, source_menu,
                       &grey.source, true);
  return true;
}

bool grey_item_hit(DialogPtr, int16_t item) {
  // Items that are neither the popup nor a slider return false.
  if (item == source_item) return track_dialog_popup(&source_popup);
  if (!track_slider_item(item)) return false;
  read_sliders();
  return true;
}

}  // namespace

grey_pass grey_pass_of(const grey_settings& settings, bool mask_bytes) {
  grey_pass p{};
  // trunc(x + 0.5) rounds to the nearest, with halves going up, for the non-negative values the
  // sliders give.
  p.level = int32_t(std::trunc(settings.level * 255.0 + 0.5));
  p.amount = int32_t(std::trunc(settings.amount * 65536.0 + 0.5));
  // Contrast is squared: the default 3.0 gives 9 × 65536 = 589824.
  p.contrast = int32_t(std::trunc(settings.contrast * settings.contrast * 65536.0 + 0.5));
  p.mask_bytes = mask_bytes;
  p.source = source_of_four_item_list(settings.source);
  return p;
}

void grey_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* settings) {
  const auto& p = *static_cast<const grey_pass*>(settings);
  fill_source_row(p.source, y, left, count, row, p.clone_row, p.weights);
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t v = row[i];
    // The value being reshaped is the mask byte when the mask is edited, otherwise the rounded
    // weighted luminance from 0 to 255.
    const int32_t own = p.mask_bytes ? int32_t(v >> 24)
                                     : int32_t(30 * ((v >> 16) & 255) + 59 * ((v >> 8) & 255) + 11 * (v & 255) + 50) / 100;
    // A weight from 0 to 255 scaled by amount: at amount 0.8 (52429), a weight of 255 adds 204.
    const int32_t s = (p.weights[i] * p.amount) >> 16;
    // Example at contrast 3.0: own 140, s 0 and level 128 give 12 × 589824 >> 16 = 108, then + 128
    // = 236. Equal own + s and level give mid-grey 128.
    const int64_t stretched = (int64_t(own + s - p.level) * p.contrast) >> 16;
    const uint32_t g = uint32_t(std::clamp<int64_t>(stretched + 128, 0, 255));
    // When editing the mask, the grey goes into the top byte and the colours are kept. Otherwise
    // R, G and B all become the grey and the mask byte is kept.
    row[i] = p.mask_bytes ? g << 24 | (v & 0x00FFFFFFu) : (v & 0xFF000000u) | g << 16 | g << 8 | g;
  }
}

void texture_to_grey_command() {
  // The stored source goes through usable_source and back, so the popup opens on a source that
  // usable_source accepts.
  grey.source = four_item_list_item(usable_source(source_of_four_item_list(grey.source)));
  // The callback runs after the target is chosen and before the dialog, so target_edits_mask is
  // set before grey_kernel builds any pass.
  weighted_effect_run run{{grey_dialog_id, preview_item, install_grey_items, grey_item_hit, grey_kernel,
                           dispose_colour_dialog_items, &grey, sizeof grey},
                          grey_undo_name,
                          grey_message,
                          effect_changes::as_target,
                          &pass.weights,
                          &pass.clone_row,
                          [](const effect_target& target) { target_edits_mask = target.image->mask_editing != 0; }};
  // This is set on this run's copy of the dialog before run_weighted_effect opens it.
  run.dialog.mask_shown_grey = true;
  // A floater is marked changed and the menus adjusted too (finish_effect), so that closing asks
  // to save it.
  run_weighted_effect(run);
}
