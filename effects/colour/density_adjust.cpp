/*
 * Runs the Density command and its dialog. density_adjust_command replaces an unusable clone
 * source and hands the dialog to run_weighted_effect, together with the addresses of the pass's
 * scratch pointers. The sliders write into density as they move. density_kernel turns the two
 * amounts into factors each time a kernel is requested. density_row then picks a factor per pixel
 * between low and high by the source weight and builds up white onto the pixel by that factor.
 */
#include "effects/colour/density_adjust.h"

#include <cmath>
#include <iterator>

#include "brush/clone_source.h"
#include "effects/colour/colour_dialog_items.h"
#include "effects/colour/weighted_effect_run.h"
#include "effects/effect_dialog.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixel_math.h"

density_settings density;

namespace {

constexpr int16_t density_dialog_id = 18;
constexpr int16_t preview_item = 3, high_item = 4, low_item = 5, source_label_item = 6, source_item = 7;
constexpr int16_t source_menu = 122;
constexpr int16_t density_undo_name = 17;  // item of string list 17
constexpr int16_t density_message = 45;    // item of string list 1
constexpr Fixed most = 8 << 16;
constexpr uint32_t white = 0x00FFFFFF;

void density_slider_changed();

// A step of 655 is about 0.01 in 16.16; both sliders preview while they are dragged.
constexpr dialog_slider_entry density_sliders[] = {
    {high_item, 60, 0, most, 655, density_slider_changed},
    {low_item, 61, 0, most, 655, density_slider_changed},
};
constexpr int16_t density_titles[] = {60, 61};

Fixed slider_values[2];
dialog_popup source_popup;
// Shared by the preview and the final run; its weights and clone_row pointers are set through the
// addresses given to run_weighted_effect.
density_pass pass;

effect_kernel density_kernel() {
  pass.high = density_factor(density.amount);
  pass.low = density_factor(density.low_amount);
  pass.source = source_of_five_item_list(density.source);
  return {density_row, &pass};
}

void density_slider_changed() {
  density.amount = setting_of(slider_values[0]);
  density.low_amount = setting_of(slider_values[1]);
  preview_effect_now();
}

bool install_density_items(DialogPtr dialog) {
  // The pop-ups are initialised before install_source_popup adds the source pop-up.
  init_dialog_popups(dialog);
  slider_values[0] = slider_value_of(density.amount);
  slider_values[1] = slider_value_of(density.low_amount);
  if (!install_slider_table(dialog, density_sliders, std::size(density_sliders), slider_values, density_titles,
                            std::size(density_titles)))
    return false;
  install_source_popup(&source_popup, dialog, density_dialog_id, source_item, source_label_item, source_menu,
                       &density.source);
  return true;
}

bool density_item_hit(DialogPtr, int16_t item) {
  if (item == source_item) return track_dialog_popup(&source_popup);
  if (!track_slider_item(item)) return false;
  density.amount = setting_of(slider_values[0]);
  density.low_amount = setting_of(slider_values[1]);
  return true;
}

}  // namespace

// 8191.875 makes 8.0 land exactly on 65535. 1.0 gives 8192 and 0.5 gives 4096.
uint32_t density_factor(double amount) { return uint32_t(std::trunc(amount * 8191.875 + 0.5)); }

void density_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* settings) {
  const auto& p = *static_cast<const density_pass*>(settings);
  const bool weighted = fill_source_row(p.source, y, left, count, row, p.clone_row, p.weights);
  const int32_t high = int32_t(p.high), low = int32_t(p.low);
  for (int16_t i = 0; i < count; ++i) {
    // A weight of 255 gives the high factor and 0 gives the low factor. Example: high 8192, low
    // 4096 and weight 128 give 6152.
    const uint32_t factor = weighted ? uint32_t(low + (p.weights[i] * (high - low) + 127) / 255) : p.high;
    // Only the colour bytes are rebuilt; the mask byte comes from the pixel as read.
    row[i] = (buildup_pixels_fine(white, row[i], factor) & 0x00FFFFFFu) | (row[i] & 0xFF000000u);
  }
}

void density_adjust_command() {
  // Without a clone source, a stored clone-luminance choice becomes paper grain before the dialog
  // opens.
  if (clone_source_image == nullptr && source_of_five_item_list(density.source) == effect_source::clone_luminance)
    density.source = five_item_list_item(effect_source::paper_grain);
  run_weighted_effect({{density_dialog_id, preview_item, install_density_items, density_item_hit, density_kernel,
                        dispose_colour_dialog_items, &density, sizeof density},
                       density_undo_name,
                       density_message,
                       effect_changes::colours,
                       &pass.weights,
                       &pass.clone_row});
}
