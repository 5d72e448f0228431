/*
 * Recolours the target from a gradation ramp by each pixel's luminance.
 * luminance_to_gradation_command turns a current shape into floaters, chooses the target and
 * builds the ramp. It then runs the dialog, where the offset slider writes gradation_offset and a
 * palette change rebuilds the ramp. Finally it saves undo and rewrites the rows.
 * gradation_map_kernel copies the offset, scaled to the 65536 place scale, and the ramp pointer
 * into the single static pass that gradation_map_row reads for every row.
 */
#include "effects/colour/gradation_map.h"

#include <cmath>
#include <iterator>

#include "effects/colour/colour_dialog_items.h"
#include "effects/effect_dialog.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/gradation.h"
#include "shell/messages.h"

double gradation_offset = 0.0;

namespace {

constexpr int16_t map_dialog_id = 38;
constexpr int16_t preview_item = 3, offset_item = 4;
constexpr int16_t map_undo_name = 148;  // item of string list 17
constexpr int16_t map_message = 112;    // item of string list 1
constexpr int16_t message_no_memory = 11;
constexpr Fixed one = 65536;

void offset_changed();

// One slider from 0 to one Fixed unit in steps of 1/256, calling offset_changed on each move.
constexpr dialog_slider_entry offset_slider[] = {{offset_item, 101, 0, one, one / 256, offset_changed}};
constexpr int16_t offset_titles[] = {101};

Fixed slider_values[1];
gradation_map_pass pass;

effect_kernel gradation_map_kernel() {
  // The single static pass is refilled on every call and the kernel points at it, so the pass must
  // stay alive while rows are applied.
  pass = gradation_map_pass_of(gradation_offset, grad_ramp.entries);
  return {gradation_map_row, &pass};
}

void offset_changed() {
  gradation_offset = setting_of(slider_values[0]);
  preview_effect_now();
}

bool install_offset_slider(DialogPtr dialog) {
  // The slider opens at the stored offset, so the dialog resumes from the last use.
  slider_values[0] = slider_value_of(gradation_offset);
  return install_slider_table(dialog, offset_slider, std::size(offset_slider), slider_values, offset_titles,
                              std::size(offset_titles));
}

bool offset_tracked(DialogPtr, int16_t item) {
  // Items other than the slider return false and are left to the dialog; unlike offset_changed, no
  // preview is asked for here.
  if (!track_slider_item(item)) return false;
  gradation_offset = setting_of(slider_values[0]);
  return true;
}

// A gradation changed in its palette while the dialog is open: the ramp again, and a new
// preview.
bool gradation_followed(DialogPtr) {
  // A change flagged before this call and one flagged by the rebuild are merged, and the flag is
  // cleared so the next call starts from false.
  const bool built_meanwhile = grad_ramp.changed;
  grad_ramp.changed = false;
  build_grad_ramp();
  const bool changed = built_meanwhile || grad_ramp.changed;
  grad_ramp.changed = false;
  return changed;
}

}  // namespace

gradation_map_pass gradation_map_pass_of(double offset, const uint32_t* ramp) {
  // Example: an offset of 0.25 gives 16384, a quarter of the place scale.
  return {ramp, int32_t(std::lround(offset * 65536.0))};
}

void gradation_map_row(uint32_t* row, int16_t, int16_t, int16_t count, const void* settings) {
  const auto& p = *static_cast<const gradation_map_pass*>(settings);
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t v = row[i];
    // Weighted luminance mapped onto 0 to 65536: white gives 25500 × 65536 / 25500 = 65536, and
    // grey 128 gives 32896.
    int32_t place = int32_t((30 * ((v >> 16) & 255) + 59 * ((v >> 8) & 255) + 11 * (v & 255)) * 65536 / 25500);
    // With any nonzero offset the place wraps, so white lands on the offset itself. Example: grey
    // 128 with an offset of 0.5 gives (32896 + 32768) % 65536 = 128.
    if (p.offset != 0) place = (place + p.offset) % 65536;
    // Place / 16 indexes the ramp: 32896 gives entry 2056, and unshifted white gives entry 4096.
    // Only the low 24 bits come from the ramp.
    row[i] = (p.ramp[place / 16] & 0x00FFFFFFu) | (v & 0xFF000000u);
  }
}

void luminance_to_gradation_command() {
  image_record* document = current_document;
  if (document == nullptr) return;
  if (!current_shape_made_floaters(document)) return;
  effect_target target;
  if (!choose_effect_target(&target)) return;
  // If making the gradation or building the ramp fails, message 11 is shown and nothing is
  // changed.
  if (!new_two_color_gradation() || !build_grad_ramp()) {
    report_error(message_no_memory);
    return;
  }
  effect_dialog dialog{map_dialog_id,        preview_item,       install_offset_slider, offset_tracked,
                       gradation_map_kernel, dispose_colour_dialog_items, &gradation_offset, sizeof gradation_offset};
  dialog.follow_settings = gradation_followed;
  if (!run_effect_dialog(dialog, target)) return;
  // The ramp is built again after the dialog, so the rows use the gradation as it stands on OK.
  if (!build_grad_ramp()) {
    report_error(message_no_memory);
    return;
  }
  // Undo is saved before any row is rewritten; if that fails the image is untouched.
  if (!save_effect_for_undo(target, map_undo_name, effect_changes::colours)) return;
  if (apply_effect_rows(target.image, target.rect, target.through_mask, map_message, gradation_map_kernel()))
    finish_effect(target);
}
