/*
 * Runs the Brightness/Contrast dialog. Each slider move calls build_brightness_contrast_tables,
 * which builds one curve table into all four channel tables and redraws the view through them. OK
 * applies the tables to the target. Whether it was OK or Cancel, reset_brightness_contrast returns
 * both amounts to 0 and the tables to the identity.
 */
#include "effects/tone/brightness_contrast.h"

#include "brush/clone_source.h"
#include "effects/effect_dialog.h"
#include "effects/effect_neighbours.h"
#include "effects/tone/channel_tables.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/sliders.h"
#include "toolbox/fixmath.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

Fixed contrast_amount = 0;
Fixed brightness_amount = 0;

namespace {

constexpr int16_t tone_dialog_id = 2;
constexpr int16_t contrast_item = 3, brightness_item = 4, reset_item = 5;
constexpr int16_t tone_undo_name = 67;  // item of string list 17
// The clone source shown over the image would be drawn through the tables too: it goes first.
constexpr int16_t clone_overlay_alert = 81;
constexpr Fixed one = 0x10000;
constexpr Fixed small_power = 2000;  // below this pow(x, g) loses its precision

// The open dialog and its sliders: contrast, brightness. None while closed.
DialogPtr tone_dialog = nullptr;
// Index 0 is contrast, index 1 is brightness, matching item minus contrast_item.
dialog_slider* tone_sliders[2] = {};

// Installed only on items 3 and 4, so item minus contrast_item is 0 or 1. It redraws that slider's
// thumb.
void tone_item_proc(DialogPtr, int16_t item) {
  if (tone_dialog == nullptr) return;
  if (dialog_slider* slider = tone_sliders[item - contrast_item]) sync_slider_thumb(slider);
}

// Both sliders run from -tone_amount_limit to +tone_amount_limit in steps of 1/50 and rebuild the
// tables on every move. The closing reset zeroes them and leaves the tables as the identity.
bool install_tone_sliders(DialogPtr dialog) {
  tone_dialog = dialog;
  Fixed* values[2] = {&contrast_amount, &brightness_amount};
  for (int16_t item = contrast_item; item <= brightness_item; ++item) {
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(tone_item_proc), &box);
    InsetRect(&box, 1, 1);
    tone_sliders[item - contrast_item] =
        new_slider(&box, -tone_amount_limit, tone_amount_limit, values[item - contrast_item], dialog,
                   build_brightness_contrast_tables, nullptr, nullptr, FixRatio(1, 50));
    if (tone_sliders[item - contrast_item] == nullptr) return false;
  }
  reset_brightness_contrast();
  return true;
}

// Always returns false. Reset zeroes both sliders, and a slider click is tracked only when it
// lands on the slider.
bool tone_item_hit(DialogPtr, int16_t item) {
  if (item == reset_item) {
    reset_brightness_contrast();
    return false;
  }
  if (item != contrast_item && item != brightness_item) return false;
  dialog_slider* slider = tone_sliders[item - contrast_item];
  Point where;
  GetMouse(&where);
  if (slider != nullptr && slider_hit(where, slider)) track_slider(slider, where);
  return false;
}

void dispose_tone_sliders(DialogPtr) {
  for (dialog_slider*& slider : tone_sliders) {
    if (slider != nullptr) dispose_slider(slider);
    slider = nullptr;
  }
  tone_dialog = nullptr;
}

}  // namespace

// Contrast 0 and brightness ln 2 (about 45426) give a = 1, g = 0.5, ag = 0.5.
tone_factors tone_factors_of(Fixed contrast, Fixed brightness) {
  const Fixed a = fixed_exp(contrast);
  const Fixed g = fixed_exp(-brightness);
  return {a, g, FixMul(g, a)};
}

// p = x^g. The lower half maps to (2p)^a / 2 and the upper half is its mirror: with a = 2, p =
// 0.25 gives 0.125 and p = 0.75 gives 0.875. When g > 1 makes p tiny, the same value
// 2^(a−1)·x^(ag) is computed from x directly, so precision is kept.
Fixed brightness_contrast_curve(Fixed x, const tone_factors& f) {
  const Fixed p = fixed_pow(x, f.g);
  if (x > 0 && p < small_power && f.g > one) return FixMul(fixed_pow(2 * one, f.a - one), fixed_pow(x, f.ag));
  if (p < one / 2) return fixed_pow(2 * p, f.a) / 2;
  return one - fixed_pow(2 * (one - p), f.a) / 2;
}

// 257·i spreads bytes over 16.16, so 255 gives 65535 and 128 gives 32896 (about 0.502). Each
// result is scaled by 255 and rounded. Only the endpoints are forced.
void build_tone_table(Fixed contrast, Fixed brightness, uint8_t table[256]) {
  const tone_factors factors = tone_factors_of(contrast, brightness);
  table[0] = 0;
  table[255] = 255;
  for (int i = 1; i < 255; ++i) {
    const Fixed r = brightness_contrast_curve(Fixed(257 * i), factors);
    table[i] = uint8_t((FixMul(255 * one, r) + 0x8000) >> 16);
  }
}

void build_brightness_contrast_tables() {
  // Both zero gives exact identity tables and sets the identity flag, so the view skips them.
  // Otherwise the mask table is built, copied into red, green and blue, and the flag is cleared.
  if (contrast_amount == 0 && brightness_amount == 0) {
    reset_channel_tables();
  } else {
    build_tone_table(contrast_amount, brightness_amount, mask_table());
    copy_to_all_channel_tables(mask_table());
    channel_tables_identity = 0;
  }
  redraw_channel_preview();
}

void reset_brightness_contrast() {
  if (tone_dialog != nullptr) {
    for (dialog_slider* slider : tone_sliders)
      if (slider != nullptr) set_slider_value(slider, 0);
  }
  contrast_amount = brightness_amount = 0;
  build_brightness_contrast_tables();
}

void brightness_contrast_command() {
  if (current_document == nullptr) return;
  // Continues only if the alert's first button is chosen. The overlay is then hidden and the whole
  // window invalidated.
  if (clone_source_image != nullptr && effect_hooks.clone_overlay_shown()) {
    if (show_stop_alert(clone_overlay_alert) != 1) return;
    effect_hooks.hide_clone_overlay();
    if (auto window = static_cast<WindowPtr>(current_document->window)) {
      SetPort(window);
      InvalRect(&window->portRect);
    }
  }
  effect_target target;
  if (channel_tables == nullptr || !choose_effect_target(&target)) return;
  // The amounts start at 0 and end at 0 whatever the user chooses: nothing to put back.
  Fixed opening_amounts[2] = {0, 0};
  effect_dialog dialog{tone_dialog_id, 0, install_tone_sliders, tone_item_hit, nullptr, dispose_tone_sliders,
                       opening_amounts, sizeof opening_amounts};
  if (run_effect_dialog(dialog, target)) apply_channel_tables(tone_undo_name);
  reset_brightness_contrast();
}
