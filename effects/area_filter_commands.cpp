/*
 * Ties the four area filters to their dialogs. mode_facts gives each mode its dialog, undo name
 * and the settings its sliders edit. The open mode and slider values live in globals shared by the
 * dialog callbacks. area_filter_dialog sets the mode and mask choice before the dialog runs;
 * sliders write back into area_settings as they move, and the preview runs the same engine into
 * the preview box. A command chooses the target, runs the dialog, saves for undo, then runs the
 * filter.
 */
#include "effects/area_filter_commands.h"

#include <cmath>
#include <cstring>

#include "effects/effect_dialog.h"
#include "effects/slider_texts.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/sliders.h"
#include "shell/units.h"
#include "toolbox/controls.h"
#include "toolbox/resources.h"

// In field order: radii 3, 3 and 3, sharpen strengths 1 and 1, elliptic radius 10, angle 0 and
// ratio 0.1.
area_filter_settings area_settings = {3.0f, 3.0f, 3.0f, 1.0f, 1.0f, 10.0f, 0.0f, 0.1f};

namespace {

constexpr int16_t ok_item = 1, preview_item = 3, radius_item = 4, second_item = 5, third_item = 6;
constexpr int16_t title_font = 3, title_size = 9;
constexpr int16_t slider_titles = 2;

struct area_mode_facts {
  int16_t dialog_id;
  int16_t undo_name;  // item of string list 17
  float* radius;
  float* second;  // none in modes 0 and 1
  float* third;
};
// Indexed by area_filter_mode, so the rows must stay in the enum's order.
const area_mode_facts mode_facts[4] = {
    {70, 21, &area_settings.average_radius, nullptr, nullptr},
    {73, 22, &area_settings.high_pass_radius, nullptr, nullptr},
    {72, 20, &area_settings.sharpen_radius, &area_settings.sharpen_lighten, &area_settings.sharpen_darken},
    {103, 9, &area_settings.elliptic_radius, &area_settings.elliptic_angle, &area_settings.elliptic_ratio},
};

// The open dialog's mode and its sliders' 16.16 values: radius, second and third setting.
area_filter_mode open_mode = area_average;
Fixed slider_values[3];
dialog_slider* sliders[3];

// Rounded to the nearest 1/65536: 3.0 becomes 196608.
Fixed to_slider(float value) { return Fixed(value * 65536.0f + 0.5f); }

void format_radius(Fixed value, unsigned char* text) {
  format_two_decimals(value, text);
  char digits[32] = {};
  // The length byte text[0] sets the characters copied out and back, so the text keeps its length
  // through the locale's decimal mark.
  std::memcpy(digits, text + 1, text[0]);
  use_locale_decimal(digits);
  std::memcpy(text + 1, digits, text[0]);
}
void copy_sliders_to_settings() {
  const area_mode_facts& facts = mode_facts[open_mode];
  *facts.radius = float(slider_values[0] / 65536.0);
  if (facts.second) *facts.second = float(slider_values[1] / 65536.0);
  if (facts.third) *facts.third = float(slider_values[2] / 65536.0);
}

// The preview box: the filter over the area it shows. A run that fails leaves the box busy
// (grey) and OK dimmed until the radius changes.
void area_filter_preview(bool through_mask) {
  if (preview.busy) return;
  image_record* image = nullptr;
  Rect rect;
  preview_source_rect(&image, &rect);
  if (image == nullptr) return;
  const area_mode_facts& facts = mode_facts[open_mode];
  // A target whose mask is being edited is never blended through the mask.
  const bool blend = through_mask && !image->mask_editing;
  // Absent settings pass 0 and 1, the same fallbacks run_area_command uses.
  if (!run_area_filter(open_mode, image, rect, *facts.radius, facts.second ? *facts.second : 0.0f,
                       facts.third ? *facts.third : 1.0f, blend, true)) {
    preview.busy = 1;
    // Part code 255 dims OK until area_slider_hit lifts it.
    HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(preview.dialog, ok_item)), 255);
  }
}

bool preview_through_mask = false;
void area_filter_slider_changed() {
  copy_sliders_to_settings();
  area_filter_preview(preview_through_mask);
  draw_preview();
}

bool install_area_sliders(DialogPtr dialog) {
  const area_mode_facts& facts = mode_facts[open_mode];
  // The widest title is measured afresh over the titles this mode shows.
  widest_slider_title = 0;
  measure_slider_title(slider_titles, 56, title_font, title_size);
  if (open_mode == area_sharpen) {
    measure_slider_title(slider_titles, 57, title_font, title_size);
    measure_slider_title(slider_titles, 58, title_font, title_size);
  } else if (open_mode == area_elliptic) {
    measure_slider_title(slider_titles, 67, title_font, title_size);
    measure_slider_title(slider_titles, 68, title_font, title_size);
  }
  slider_values[0] = to_slider(*facts.radius);
  slider_values[1] = facts.second ? to_slider(*facts.second) : 0;
  slider_values[2] = facts.third ? to_slider(*facts.third) : 0;
  sliders[1] = sliders[2] = nullptr;
  // Radius from 1 to 100 in steps of 32768, a half.
  sliders[0] = install_item_slider(dialog, radius_item, 56, 65536, 100 * 65536, &slider_values[0], 32768,
                                   format_radius, area_filter_slider_changed);
  if (sliders[0] == nullptr) return false;
  if (open_mode == area_sharpen) {
    sliders[1] = install_item_slider(dialog, second_item, 57, 0, 65536, &slider_values[1], 655, format_slider_percent,
                                     area_filter_slider_changed);
    sliders[2] = install_item_slider(dialog, third_item, 58, 0, 65536, &slider_values[2], 655, format_slider_percent,
                                     area_filter_slider_changed);
  } else if (open_mode == area_elliptic) {
    // 205888 / 65536 is about 3.1416, the pi that bounds the angle; a step of 1143 is about
    // 0.0174, one degree in radians.
    sliders[1] = install_item_slider(dialog, second_item, 67, 0, 205888, &slider_values[1], 1143, format_slider_degrees,
                                     area_filter_slider_changed);
    // The ratio runs from 655, about 0.01, to 1.
    sliders[2] = install_item_slider(dialog, third_item, 68, 655, 65536, &slider_values[2], 655,
                                     format_slider_percent, area_filter_slider_changed);
  } else {
    // Modes 0 and 1 have the radius slider only.
    return true;
  }
  return sliders[1] != nullptr && sliders[2] != nullptr;
}

// A slider was clicked: it follows the mouse, changing the settings (and the preview) as it
// goes. Moving the radius takes a busy preview up again.
bool area_slider_hit(DialogPtr dialog, int16_t item) {
  // Items 4 to 6 map to sliders 0 to 2; any other item, or a missing slider, is not handled here.
  if (item < radius_item || item > third_item || sliders[item - radius_item] == nullptr) return false;
  track_item_slider(sliders[item - radius_item]);
  copy_sliders_to_settings();
  // True only when the radius moved while the preview was busy: the busy state is cleared and OK
  // enabled again.
  if (item != radius_item || !preview.busy) return false;
  preview.busy = 0;
  HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, ok_item)), 0);
  return true;
}

void dispose_area_sliders(DialogPtr dialog) {
  dispose_item_sliders(dialog);
  // Cleared so that a later hit finds no stale slider.
  sliders[0] = sliders[1] = sliders[2] = nullptr;
}

void run_area_command(area_filter_mode mode) {
  effect_target target;
  if (!choose_effect_target(&target)) return;
  if (!area_filter_dialog(target, mode)) return;
  const area_mode_facts& facts = mode_facts[mode];
  // The filter runs only once its target is saved under the mode's undo name; finish_effect
  // follows only a successful run.
  if (!save_effect_for_undo(target, facts.undo_name)) return;
  if (run_area_filter(mode, target.image, target.rect, *facts.radius, facts.second ? *facts.second : 0.0f,
                      facts.third ? *facts.third : 1.0f, target.through_mask, false))
    finish_effect(target);
}

}  // namespace

bool area_filter_dialog(const effect_target& target, area_filter_mode mode) {
  // Set before the dialog runs, as the callbacks read these globals.
  open_mode = mode;
  preview_through_mask = target.through_mask;
  effect_dialog dialog{mode_facts[mode].dialog_id, preview_item, install_area_sliders, area_slider_hit, nullptr,
                       dispose_area_sliders, &area_settings, sizeof area_settings};
  dialog.preview = area_filter_preview;
  return run_effect_dialog(dialog, target);
}

void area_average_command() { run_area_command(area_average); }
void high_pass_command() { run_area_command(area_high_pass); }
void sharpen_command() { run_area_command(area_sharpen); }
void elliptic_blur_command() { run_area_command(area_elliptic); }
