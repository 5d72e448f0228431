/*
 * Replaces every pixel with one of three colours, chosen by its luminance plus a source weight.
 * threshold_command gives run_weighted_effect a dialog of two threshold sliders, three colour
 * swatches and a source popup, along with the pass's scratch pointers. threshold_kernel rebuilds
 * the pass from threshold and keeps those scratch rows. The swatches are user items drawn by
 * draw_swatch and recoloured through the system colour picker in pick_swatch_colour.
 */
#include "effects/colour/threshold.h"

#include <cmath>
#include <iterator>

#include "effects/colour/colour_dialog_items.h"
#include "effects/colour/weighted_effect_run.h"
#include "effects/effect_dialog.h"
#include "shell/dialog_helpers.h"
#include "shell/pixel_maps.h"
#include "toolbox/color_picker.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

threshold_settings threshold;

namespace {

constexpr int16_t threshold_dialog_id = 44;
constexpr int16_t preview_item = 3, first_swatch_item = 4, last_swatch_item = 6, first_item = 7, second_item = 8,
                  source_label_item = 9, source_item = 10;
constexpr int16_t source_menu = 123;
constexpr int16_t threshold_undo_name = 15;  // item of string list 17
constexpr int16_t threshold_message = 112;   // item of string list 1
constexpr int16_t colour_prompt = 385;
constexpr Fixed one = 65536;

void threshold_slider_changed();

// Two sliders from 0 to 2 in steps of 1/256. Times 255, they match the 0 to 510 range of luminance
// plus weight.
constexpr dialog_slider_entry threshold_sliders[] = {
    {first_item, 62, 0, 2 * one, one / 256, threshold_slider_changed},
    {second_item, 63, 0, 2 * one, one / 256, threshold_slider_changed},
};
constexpr int16_t threshold_titles[] = {62, 63};

Fixed slider_values[2];
dialog_popup source_popup;
threshold_pass pass;

effect_kernel threshold_kernel() {
  // threshold_pass_of zeroes the scratch pointers, so the ones the run stored are carried over.
  const threshold_pass scratch = pass;
  pass = threshold_pass_of(threshold);
  pass.weights = scratch.weights;
  pass.clone_row = scratch.clone_row;
  return {threshold_row, &pass};
}

void read_sliders() {
  threshold.first = setting_of(slider_values[0]);
  threshold.second = setting_of(slider_values[1]);
}

void threshold_slider_changed() {
  read_sliders();
  preview_effect_now();
}

// A black frame with the colour inside it.
void draw_swatch(DialogPtr dialog, int16_t item) {
  Rect box = dialog_item_rect(dialog, item);
  ForeColor(blackColor);
  FrameRect(&box);
  InsetRect(&box, 1, 1);
  // Swatch items 4 to 6 index colours 0 to 2.
  set_fore_rgb(threshold.colours[item - first_swatch_item]);
  PaintRect(&box);
  // Black is restored, so later dialog drawing does not use the swatch colour.
  ForeColor(blackColor);
}

bool pick_swatch_colour(DialogPtr dialog, int16_t item) {
  uint32_t& colour = threshold.colours[item - first_swatch_item];
  Str255 prompt;
  GetIndString(prompt, 1, colour_prompt);
  // Eight-bit channels are widened by × 257: 255 gives 65535, 128 gives 32896.
  const RGBColor in{uint16_t(((colour >> 16) & 255) * 257), uint16_t(((colour >> 8) & 255) * 257),
                    uint16_t((colour & 255) * 257)};
  RGBColor out = in;
  const bool chosen = GetColor({0, 0}, prompt, &in, &out);
  // The port is set back to the dialog after the picker, before the swatch is redrawn into it.
  SetPort(dialog);
  if (chosen) {
    // Dividing by 257 reverses the widening: 32896 gives 128 and 65535 gives 255.
    colour = uint32_t(out.red / 257) << 16 | uint32_t(out.green / 257) << 8 | uint32_t(out.blue / 257);
    draw_swatch(dialog, item);
  }
  // The default ring is redrawn whether or not a colour was chosen.
  draw_default_ring(dialog);
  return chosen;
}

bool install_threshold_items(DialogPtr dialog) {
  init_dialog_popups(dialog);
  for (int16_t item = first_swatch_item; item <= last_swatch_item; ++item) {
    int16_t kind;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    // Each swatch item's handle is replaced by draw_swatch, which the Dialog Manager calls to draw
    // that user item.
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_swatch), &box);
  }
  slider_values[0] = slider_value_of(threshold.first);
  slider_values[1] = slider_value_of(threshold.second);
  if (!install_slider_table(dialog, threshold_sliders, std::size(threshold_sliders), slider_values,
                            threshold_titles, std::size(threshold_titles)))
    return false;
  install_source_popup(&source_popup, dialog, threshold_dialog_id, source_item, source_label_item, source_menu,
                       &threshold.source, true);
  return true;
}

bool threshold_item_hit(DialogPtr dialog, int16_t item) {
  // A click on a swatch opens the picker; the result tells the dialog whether anything changed.
  if (item >= first_swatch_item && item <= last_swatch_item) return pick_swatch_colour(dialog, item);
  if (item == source_item) return track_dialog_popup(&source_popup);
  if (!track_slider_item(item)) return false;
  read_sliders();
  return true;
}

}  // namespace

threshold_pass threshold_pass_of(const threshold_settings& settings) {
  threshold_pass p{};
  // Example: 0.8 × 255 rounds to 204.
  p.first = int32_t(std::lround(settings.first * 255.0));
  p.second = int32_t(std::lround(settings.second * 255.0));
  // The top byte is cleared, so each colour can be ORed with the pixel's mask byte.
  for (int i = 0; i < 3; ++i) p.colours[i] = settings.colours[i] & 0x00FFFFFFu;
  p.source = source_of_four_item_list(settings.source);
  return p;
}

void threshold_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* settings) {
  const auto& p = *static_cast<const threshold_pass*>(settings);
  fill_source_row(p.source, y, left, count, row, p.clone_row, p.weights);
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t v = row[i];
    const int32_t luminance = int32_t(30 * ((v >> 16) & 255) + 59 * ((v >> 8) & 255) + 11 * (v & 255) + 50) / 100;
    // The weight (0 to 255) plus luminance (0 to 255) gives a level from 0 to 510.
    const int32_t level = p.weights[i] + luminance;
    // The tests are strict. With first at 255 and second at 204, level 300 picks colours[0], 210
    // picks colours[1], and 204 picks colours[2].
    const uint32_t colour = level > p.first ? p.colours[0] : level > p.second ? p.colours[1] : p.colours[2];
    row[i] = colour | (v & 0xFF000000u);
  }
}

void threshold_command() {
  threshold.source = four_item_list_item(usable_source(source_of_four_item_list(threshold.source)));
  // No target_chosen callback is given: the target needs no setup.
  run_weighted_effect({{threshold_dialog_id, preview_item, install_threshold_items, threshold_item_hit,
                        threshold_kernel, dispose_colour_dialog_items, &threshold, sizeof threshold},
                       threshold_undo_name,
                       threshold_message,
                       effect_changes::colours,
                       &pass.weights,
                       &pass.clone_row});
}
