/*
 * Mixes the primary colour into the target by a signed amount, weighted per pixel by an effect
 * source. tint_dialog gives run_weighted_effect the dialog and the pass's scratch pointers.
 * tint_kernel rebuilds the pass from tint and the current primary colour each time it is called,
 * keeping those pointers. tint_row fills the weights, scales the amount per pixel, and either
 * builds up density, pushes away from the colour, or blends towards it.
 */
#include "effects/colour/tint.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "brush/clone_source.h"
#include "effects/colour/colour_dialog_items.h"
#include "effects/colour/weighted_effect_run.h"
#include "effects/effect_dialog.h"
#include "imagestore/pixel_math.h"
#include "materials/current_colours.h"
#include "toolbox/controls.h"

tint_settings tint;

namespace {

constexpr int16_t tint_dialog_id = 17;
constexpr int16_t preview_item = 3, amount_item = 4, source_label_item = 5, source_item = 6, build_up_item = 7,
                  cover_item = 8;
constexpr int16_t source_menu = 121;
constexpr int16_t tint_undo_name = 18;  // item of string list 17
constexpr int16_t tint_message = 46;    // item of string list 1
constexpr Fixed one = 65536;

void tint_slider_changed();

// One slider from -1 to 1, in steps of 1/100.
constexpr dialog_slider_entry tint_sliders[] = {{amount_item, 55, -one, one, one / 100, tint_slider_changed}};
constexpr int16_t tint_titles[] = {55};

Fixed slider_values[1];
dialog_popup source_popup;
tint_pass pass;

effect_kernel tint_kernel() {
  const tint_pass scratch = pass;
  // The primary colour is read each time the kernel is built, not once per command.
  pass = tint_pass_of(tint, current_colors.primary);
  pass.weights = scratch.weights;
  pass.clone_row = scratch.clone_row;
  return {tint_row, &pass};
}

void tint_slider_changed() {
  tint.amount = setting_of(slider_values[0]);
  preview_effect_now();
}

void show_model(DialogPtr dialog) {
  for (int16_t item : {build_up_item, cover_item}) {
    int16_t kind;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    // Build-up is model 0 and cover is model 1; the button whose offset from build_up_item equals
    // the model is switched on.
    SetControlValue(reinterpret_cast<ControlHandle>(handle), item - build_up_item == tint.model);
  }
}

bool install_tint_items(DialogPtr dialog) {
  init_dialog_popups(dialog);
  slider_values[0] = slider_value_of(tint.amount);
  if (!install_slider_table(dialog, tint_sliders, std::size(tint_sliders), slider_values, tint_titles,
                            std::size(tint_titles)))
    return false;
  install_source_popup(&source_popup, dialog, tint_dialog_id, source_item, source_label_item, source_menu,
                       &tint.source);
  show_model(dialog);
  return true;
}

bool tint_item_hit(DialogPtr dialog, int16_t item) {
  switch (item) {
    case source_item:
      return track_dialog_popup(&source_popup);
    case build_up_item:
    case cover_item:
      // The clicked radio button's offset from build_up_item becomes the model, and both buttons
      // are redrawn.
      tint.model = int16_t(item - build_up_item);
      show_model(dialog);
      return true;
    default:
      if (!track_slider_item(item)) return false;
      tint.amount = setting_of(slider_values[0]);
      return true;
  }
}

}  // namespace

tint_pass tint_pass_of(const tint_settings& settings, uint32_t colour) {
  tint_pass p{};
  int32_t w = int32_t(std::lround(settings.amount * 65536.0));
  p.away = w < 0;
  // The sign is kept in away and the magnitude is capped. Example: -0.5 gives away with weight
  // 32768; 1.0 gives 65536, capped to 65535.
  p.weight = uint32_t(std::min(std::abs(w), 65535));
  p.colour = colour & 0x00FFFFFFu;
  p.model = settings.model;
  p.source = source_of_five_item_list(settings.source);
  return p;
}

void tint_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* settings) {
  const auto& p = *static_cast<const tint_pass*>(settings);
  // When fill_source_row returns false, every pixel uses the full weight.
  const bool weighted = fill_source_row(p.source, y, left, count, row, p.clone_row, p.weights);
  for (int16_t i = 0; i < count; ++i) {
    // Example: source weight 128 at full weight 65535 gives (8388480 + 127) / 255 = 32896; a
    // source weight of 255 keeps the full weight.
    const uint32_t w = weighted ? (p.weights[i] * p.weight + 127) / 255 : p.weight;
    const uint32_t v = row[i];
    uint32_t tinted;
    // Build-up does not check the sign; only the cover model separates a negative amount.
    if (p.model == tint_build_up) tinted = buildup_pixels(v, p.colour, w);
    else if (p.away) tinted = extrapolate_pixels(v, p.colour, w);
    else tinted = blend_pixels(v, p.colour, w);
    // Only the colour bits come from the tint; the mask byte is kept.
    row[i] = (tinted & 0x00FFFFFFu) | (v & 0xFF000000u);
  }
}

void tint_dialog() {
  // Tint uses the five-item source list, so the normalisation goes through that list.
  tint.source = five_item_list_item(usable_source(source_of_five_item_list(tint.source)));
  run_weighted_effect({{tint_dialog_id, preview_item, install_tint_items, tint_item_hit, tint_kernel,
                        dispose_colour_dialog_items, &tint, sizeof tint},
                       tint_undo_name,
                       tint_message,
                       effect_changes::colours,
                       &pass.weights,
                       &pass.clone_row});
}
