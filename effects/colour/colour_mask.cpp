/*
 * Runs the Colour Mask command and its dialog. color_mask_dialog chooses the target, takes the key
 * colour from the primary colour and runs the effect dialog. Each slider track or key-colour pick
 * rebuilds the shared membership tables, which both the preview pass and the final pass read.
 * After OK, the slider values are written back to mask_settings, the target is saved for undo,
 * colour_mask_row is applied over the target rect, and on success the mask is marked edited and
 * traced.
 */
#include "effects/colour/colour_mask.h"

#include <algorithm>
#include <iterator>

#include "effects/colour/colour_dialog_items.h"
#include "effects/effect_dialog.h"
#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/pixel_math.h"
#include "imagestore/undo/undo_store.h"
#include "masks/frisket_state.h"
#include "materials/current_colours.h"
#include "scene3d/painting/screen_to_texture.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

colour_mask_settings mask_settings;
uint8_t mask_invert = 0;

namespace {

constexpr int16_t mask_dialog_id = 139;
constexpr int16_t preview_item = 3, invert_item = 10;
constexpr int16_t mask_undo_name = 109;  // item of string list 17
constexpr int16_t masking_message = 356;  // item of string list 1
constexpr int16_t message_no_undo_record = 249;
constexpr Fixed one = 0x10000;
constexpr uint32_t overlay_red = 0x00FF0000;

// Extents run from 0 to 2.0 and feathers from 0 to 1.0, in steps of 1/256. The entries are paired
// as hue, saturation and lightness, in the same order as slider_values and the stored settings.
constexpr dialog_slider_entry mask_sliders[] = {
    {4, 81, 0, 2 * one, 256, nullptr}, {5, 94, 0, one, 256, nullptr}, {6, 82, 0, 2 * one, 256, nullptr},
    {7, 95, 0, one, 256, nullptr},     {8, 83, 0, 2 * one, 256, nullptr}, {9, 96, 0, one, 256, nullptr},
};
constexpr int16_t mask_titles[] = {59};

// Read by both the preview pass and the final pass, so it must be rebuilt whenever the key colour
// or a slider changes.
membership_tables membership;
Fixed slider_values[6];
uint32_t mask_key_colour = 0;
bool combine = false;

// Example: the default hue extent 0.2 and feather 1.0 give a window with extent 819 and feather
// 819.
void update_mask_membership() {
  build_membership_tables(membership, mask_key_colour, window_of_sliders(slider_values[0], slider_values[1]),
                          window_of_sliders(slider_values[2], slider_values[3]),
                          window_of_sliders(slider_values[4], slider_values[5]));
}

// Kept at file level because the returned kernel holds a pointer to it after mask_preview_kernel
// returns.
colour_mask_pass preview_pass;
effect_kernel mask_preview_kernel() {
  preview_pass = {&membership, mask_invert != 0, combine, true};
  return {colour_mask_row, &preview_pass};
}

bool install_mask_items(DialogPtr dialog) {
  const colour_mask_settings& s = mask_settings;
  const double stored[6] = {s.hue_extent,        s.hue_feather,      s.saturation_extent,
                            s.saturation_feather, s.lightness_extent, s.lightness_feather};
  // The sliders start from the stored settings each time the dialog opens.
  for (size_t i = 0; i < 6; ++i) slider_values[i] = slider_value_of(stored[i]);
  if (!install_slider_table(dialog, mask_sliders, std::size(mask_sliders), slider_values, mask_titles,
                            std::size(mask_titles)))
    return false;
  if (auto box = reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, invert_item)))
    SetControlValue(box, mask_invert);
  update_mask_membership();
  return true;
}

bool mask_item_hit(DialogPtr dialog, int16_t item) {
  if (item == invert_item) {
    // The global is toggled at once, so the next call of mask_preview_kernel uses the new value.
    mask_invert = !mask_invert;
    if (auto box = reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, invert_item)))
      SetControlValue(box, mask_invert);
    return true;
  }
  // Any item that is not a slider returns false and is left to the effect dialog.
  if (!track_slider_item(item)) return false;
  update_mask_membership();
  return true;
}

// The key colour from the texture under a click in the current model's window.
bool pick_key_colour_on_model(const EventRecord* event) {
  WindowPtr window = nullptr;
  scene_record* scene = current_scene();
  if (scene == nullptr || scene->window == nullptr || FindWindow(event->where, &window) != inContent ||
      window != reinterpret_cast<WindowPtr>(scene->window))
    return false;
  if (CursHandle dropper = GetCursor(dropper_cursor)) SetCursor(*dropper);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  Point local = event->where;
  GlobalToLocal(&local);
  SetPort(saved);
  Point texel;
  image_record* image = nullptr;
  int16_t slot = -1;
  // Fails when the click does not land on a textured part of the model.
  if (!screen_to_texture(scene, local, &texel, &image, &slot) || image == nullptr) return false;
  mask_key_colour = composite_pixel_at(image, texel.h, texel.v) & 0x00FFFFFFu;
  make_primary_colour(mask_key_colour);
  return true;
}

bool pick_mask_key(DialogPtr, const EventRecord* event) {
  // Tries the document window first, then the model window.
  if (!pick_key_colour_in_document(event, &mask_key_colour) && !pick_key_colour_on_model(event)) return false;
  update_mask_membership();
  return true;
}

// The whole target saved with its mask and the document's friskets; false when the save was
// cancelled or left no record of this command (message 249).
bool save_mask_for_undo(const effect_target& target) {
  image_record* document = target.document;
  // A floater is saved as a floater; otherwise the whole image is saved, with the Rect given as
  // top, left, bottom, right.
  if (target.floating)
    save_floater_for_undo_mode(document, true, mask_undo_name);
  else
    save_rect_for_undo_mode(document, {0, 0, target.image->height, target.image->width}, true, mask_undo_name);
  // The flag is cleared so that a later progress run does not start out cancelled.
  if (progress.cancelled) {
    progress.cancelled = 0;
    return false;
  }
  const undo_record* newest = newest_undo_record(document);
  // Checking the newest record's name confirms that this save actually made a record.
  if (newest == nullptr || newest->menu_name_id != mask_undo_name) {
    report_error(message_no_undo_record);
    return false;
  }
  // The friskets are copied after the pixel save, so the same undo step restores both.
  copy_friskets_to_undo(document);
  return true;
}

// The new mask is recorded over the whole target and traced into outlines: always for a
// floater, for the document while its friskets are shown and not yet rendered.
void finish_colour_mask(const effect_target& target) {
  finish_effect(target);
  image_record* image = target.image;
  const Rect whole = {0, 0, image->height, image->width};
  frisket_fields fields = frisket_fields_of(image);
  fields.mask_edited = 1;
  fields.mask_touched = 0;
  fields.frisket_rect = whole;
  // Traced for a floater, or when the first frisket byte is set and the second is clear.
  if (target.floating || (image->frisket_bytes[0] && !image->frisket_bytes[1])) frisket_hooks.trace_mask(image, whole);
}

}  // namespace

void colour_mask_row(uint32_t* row, int16_t, int16_t, int16_t count, const void* settings) {
  const auto& pass = *static_cast<const colour_mask_pass*>(settings);
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t p = row[i];
    hls12 c;
    rgb_to_hls12(p, c);
    // Membership runs from 0 to 1.0 (65536).
    const Fixed member = whole_membership_of(*pass.membership, c);
    const Fixed m = pass.invert ? member : one - member;
    uint32_t mask;
    // Combine scales the old mask byte. Example: old mask 200 and m 0.5 give 100.
    if (pass.combine) mask = uint32_t((int64_t(p >> 24) * m) >> 16);
    else mask = uint32_t(std::min<Fixed>(m, 65535)) >> 8;
    // (255 - mask) * 257 spreads the byte over 0..65535 as the mixing weight with red. Mask 0
    // gives 65535 and mask 255 gives 0.
    if (pass.preview) row[i] = (blend_pixels(p, overlay_red, (255 - mask) * 257) & 0x00FFFFFFu) | mask << 24;
    else row[i] = (p & 0x00FFFFFFu) | mask << 24;
  }
}

void color_mask_dialog() {
  effect_target target;
  if (!choose_effect_target(&target)) return;
  // Combine applies only when the target is neither a marquee nor a floater.
  combine = !target.marquee && !target.floating;
  mask_key_colour = current_colors.primary;
  effect_dialog dialog{mask_dialog_id, preview_item, install_mask_items, mask_item_hit, mask_preview_kernel,
                       dispose_colour_dialog_items, &mask_settings, sizeof mask_settings};
  // Clicks outside the dialog go to pick_mask_key, which can change the key colour.
  dialog.outside_click = pick_mask_key;
  // The preview shows the new mask over the colours, not the colours through the old mask.
  effect_target previewed = target;
  previewed.through_mask = false;
  if (!run_effect_dialog(dialog, previewed)) return;
  colour_mask_settings& s = mask_settings;
  double* stored[6] = {&s.hue_extent,        &s.hue_feather,      &s.saturation_extent,
                       &s.saturation_feather, &s.lightness_extent, &s.lightness_feather};
  // Written back only after OK, so a cancelled dialog leaves the stored extents and feathers as
  // they were.
  for (size_t i = 0; i < 6; ++i) *stored[i] = setting_of(slider_values[i]);
  if (!save_mask_for_undo(target)) return;
  const colour_mask_pass pass{&membership, mask_invert != 0, combine, false};
  // The mask is marked and traced only when every row was applied.
  if (apply_effect_rows(target.image, target.rect, false, masking_message, {colour_mask_row, &pass}))
    finish_colour_mask(target);
}
