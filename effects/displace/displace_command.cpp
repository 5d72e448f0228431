/*
 * Displaces the target's pixels by a source. displace_command turns a current shape into floaters,
 * chooses the target, and falls back from the clone source when there is no clone image. It then
 * runs a dialog of four sliders, three popups and an invert box, whose preview runs displace_rows
 * on the preview area and keeps the mean it returns. On OK, displace_target saves undo and runs
 * displace_rows over the target with that mean; on failure it removes the undo record it just
 * saved. install_displace registers the command in the focus menu.
 */
#include "effects/displace/displace_command.h"

#include <cmath>
#include <iterator>

#include "brush/clone_source.h"
#include "effects/displace/displace_rows.h"
#include "effects/effect_dialog.h"
#include "effects/effect_frame.h"
#include "effects/slider_texts.h"
#include "imagestore/undo/undo_store.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_popups.h"
#include "shell/menu_command_registry.h"
#include "shell/messages.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/menus.h"

displace_settings displace = {1.0f, 1, 1, 0, displace_slope, 0, sample_bilinear, 3 * 65536};
// The mean from the last completed preview. It is reset at each command and passed to the final
// run.
float displace_previewed_mean = 0;

namespace {

constexpr int16_t dialog_id = 90;
constexpr int16_t amount_item = 3, steps_item = 4, angle_item = 5, preview_item = 6, source_label_item = 7,
                  source_item = 8, smoothing_item = 9, invert_item = 10, mode_label_item = 11, mode_item = 12,
                  sampling_label_item = 13, sampling_item = 14;
constexpr int16_t source_menu = 111, mode_menu = 10, sampling_menu = 11, clone_source_menu_item = 4;
constexpr int16_t message_no_memory = 11, message_no_undo = 249;
constexpr Fixed one = 65536;

struct slider_row {
  int16_t item, title;
  Fixed minimum, maximum, step;
  slider_formatter formatter;
};
// The amount slider holds log2 of the amount from -1 to 4, so amounts run from 0.5 to 16. Steps
// are whole numbers from 1 to 20, and smoothing moves in thirds up to 50.
const slider_row slider_rows[] = {
    {amount_item, 47, -one, 4 * one, one / 50, format_two_decimals},
    {steps_item, 65, one, 20 * one, one, format_two_decimals},
    {angle_item, 117, 0, 411775, 1143, format_slider_degrees},
    {smoothing_item, 118, 0, 50 * one, one / 3, format_slider_one_decimal},
};

// Indexed in the same order as slider_rows.
Fixed values[std::size(slider_rows)];
dialog_slider* sliders[std::size(slider_rows)];
dialog_popup popups[3];
bool through_mask_of_target = false;

void store_sliders() {
  // Example: a slider value of 65536 gives an amount of 2; a value of 0 gives 1.
  displace.amount = float(std::exp2(values[0] / 65536.0));
  // Rounds to the nearest whole step: 2.5 (163840) plus half gives 196608, and >> 16 gives 3.
  displace.steps = int16_t((values[1] + one / 2) >> 16);
  displace.angle = values[2];
  displace.smoothing = values[3];
}

ControlHandle control_of(DialogPtr dialog, int16_t item) {
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  return reinterpret_cast<ControlHandle>(handle);
}

bool install_displace_items(DialogPtr dialog) {
  // The inverse of store_sliders: an amount of 2 puts the slider at 65536.
  values[0] = Fixed(std::log2(double(displace.amount)) * 65536 + 0.5);
  values[1] = Fixed(displace.steps) << 16;
  values[2] = displace.angle;
  values[3] = displace.smoothing;
  // The widest title is reset, then all four titles are measured before any slider is installed,
  // so the sliders line up on the widest.
  widest_slider_title = 0;
  for (const slider_row& row : slider_rows) measure_slider_title(2, row.title, 3, 9);
  for (size_t i = 0; i < std::size(slider_rows); ++i) {
    const slider_row& row = slider_rows[i];
    sliders[i] = install_item_slider(dialog, row.item, row.title, row.minimum, row.maximum, &values[i], row.step,
                                     row.formatter, nullptr);
    if (sliders[i] == nullptr) return false;
  }
  init_dialog_popups(dialog);
  install_dialog_popup(&popups[0], dialog, dialog_id, source_item, source_label_item, source_menu, nullptr,
                       &displace.source, nullptr, true);
  // The clone source entry is disabled while there is no clone image.
  if (popups[0].menu != nullptr && clone_source_image == nullptr) DisableItem(popups[0].menu, clone_source_menu_item);
  install_dialog_popup(&popups[1], dialog, dialog_id, mode_item, mode_label_item, mode_menu, nullptr, &displace.mode,
                       nullptr, true);
  install_dialog_popup(&popups[2], dialog, dialog_id, sampling_item, sampling_label_item, sampling_menu, nullptr,
                       &displace.sampling, nullptr, true);
  SetControlValue(control_of(dialog, invert_item), displace.invert);
  return true;
}

void dispose_displace_items(DialogPtr dialog) {
  dispose_dialog_popups(dialog);
  dispose_item_sliders(dialog);
}

bool displace_item_hit(DialogPtr dialog, int16_t item) {
  switch (item) {
    case source_item:
      return track_dialog_popup(&popups[0]);
    case mode_item:
      return track_dialog_popup(&popups[1]);
    case sampling_item:
      return track_dialog_popup(&popups[2]);
    case invert_item:
      // The invert flag toggles between 0 and 1 and the checkbox follows it.
      displace.invert ^= 1;
      SetControlValue(control_of(dialog, invert_item), displace.invert);
      return true;
    default:
      break;
  }
  for (size_t i = 0; i < std::size(slider_rows); ++i)
    if (slider_rows[i].item == item) {
      track_item_slider(sliders[i]);
      // After any slider moves, all four values are stored again.
      store_sliders();
      return true;
    }
  return false;
}

displace_run run_of(image_record* image, image_record* document, const Rect& rect, bool through_mask, bool preview,
                    float mean) {
  return {image,         document,        rect,          displace.amount, displace.source, displace.invert != 0,
          through_mask,  displace.steps,  displace.mode, preview,         mean,            displace.angle,
          displace.sampling, displace.smoothing};
}

void displace_preview(bool through_mask) {
  image_record* image = nullptr;
  Rect rect;
  preview_source_rect(&image, &rect);
  if (image == nullptr) return;
  // Previews run with a mean of 0, and the mean they return is kept only when they finish.
  const displace_result result = displace_rows(run_of(image, current_document, rect, through_mask, true, 0));
  preview.busy = result.status != displace_status::done;
  if (result.status == displace_status::done) displace_previewed_mean = result.mean;
}

// There is no row kernel: the dialog previews through displace_preview, and the final run calls
// displace_rows directly.
effect_kernel no_kernel() { return {nullptr, nullptr}; }

// The step saved for undo is taken off without being reversed: the target was not touched.
void drop_displace_record(image_record* document) {
  undo_record* record = newest_undo_record(document);
  // Only a newest record named for displace is removed; a record with another name is left.
  if (record == nullptr || record->menu_name_id != displace_undo_name) return;
  ring_remove(&record->links);
  dispose_undo_record(record);
}

}  // namespace

bool displace_target(const effect_target& target, bool through_mask) {
  image_record* document = target.document;
  if (!save_effect_for_undo(target, displace_undo_name)) return false;
  undo_record* newest = newest_undo_record(document);
  // If the saved record is not the newest one for displace, message 249 is shown before any pixel
  // is moved.
  if (newest == nullptr || newest->menu_name_id != displace_undo_name) {
    report_error(message_no_undo);
    return false;
  }
  const displace_result result =
      displace_rows(run_of(target.image, document, target.rect, through_mask, false, displace_previewed_mean));
  if (result.status != displace_status::done) {
    drop_displace_record(document);
    if (result.status == displace_status::no_memory) report_error(message_no_memory);
    // The cancel flag is cleared, so a cancelled run does not carry into the next operation.
    progress.cancelled = 0;
    return false;
  }
  finish_effect(target);
  return true;
}

void displace_command() {
  image_record* document = current_document;
  if (document == nullptr || !current_shape_made_floaters(document)) return;
  effect_target target;
  if (!choose_effect_target(&target)) return;
  // A clone source choice (item 4) falls back to item 1 when there is no clone image.
  if (clone_source_image == nullptr && displace.source == clone_source_menu_item) displace.source = 1;
  // Kept before the dialog and used for the final run after it.
  through_mask_of_target = target.through_mask;
  displace_previewed_mean = 0;
  effect_dialog dialog{dialog_id, preview_item, install_displace_items, displace_item_hit, no_kernel,
                       dispose_displace_items, &displace, sizeof displace};
  dialog.preview = displace_preview;
  dialog.mask_shown_grey = true;
  if (!run_effect_dialog(dialog, target)) return;
  displace_target(target, through_mask_of_target);
}

namespace {
constexpr menu_command_entry displace_entry[] = {
    {focus_menu, displace_item, displace_item, has_current_document, [](int16_t, EventModifiers) { displace_command(); },
     command_kind::effect},
};
}  // namespace

void install_displace() { register_menu_commands(displace_entry); }
