/*
 * Runs Surface Texture on the chosen target: the effect dialog edits the surface_texture settings
 * and the shared emap lights, and its preview runs surface_texture_rows on the preview box.
 * Ordinary sliders write into values, and store_sliders copies them back into surface_texture. The
 * intensity, steps and scale sliders, the sphere, the swatch, the preset buttons and Delete edit
 * the lights instead, then rebuild the table, markers, sphere and swatch. The lights are copied
 * before the dialog and put back on Cancel. On OK undo is saved before the rows run, and a failed
 * run is undone.
 */
#include "effects/surface_texture/surface_texture_command.h"

#include <iterator>

#include "brush/clone_source.h"
#include "effects/effect_dialog.h"
#include "effects/effect_frame.h"
#include "effects/slider_texts.h"
#include "effects/surface_texture/emap.h"
#include "effects/surface_texture/light_sphere.h"
#include "effects/surface_texture/relief_rows.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_popups.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "shell/sliders.h"
#include "toolbox/color_picker.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

// Handed to the effect dialog as its settings block, together with its size.
surface_texture_settings surface_texture;

namespace {

constexpr int16_t dialog_id = 33;
constexpr int16_t preview_item = 3, source_label_item = 4, source_item = 5, smoothing_item = 6, invert_item = 7,
                  amount_item = 8, diffuse_item = 9, highlight_item = 10, reflection_item = 11, sphere_item = 12,
                  intensity_item = 13, steps_item = 14, scale_item = 15, gain_item = 16, swatch_item = 17,
                  show_lights_item = 18, first_preset_item = 19, last_preset_item = 26;
constexpr int16_t source_menu = 111, clone_source_menu_item = 4;
constexpr int16_t message_no_memory = 11, colour_prompt = 384;
constexpr int16_t preset_steps = 5;
constexpr float preset_intensity = 1.15f;
// 1.0 in 16.16.
constexpr Fixed one = 65536;

// Directions before normalising, y upward: above, then clockwise.
constexpr float preset_directions[8][3] = {{0, 4, 4},   {4, 4, 4},   {4, 0, 4},  {4, -4, 4},
                                           {0, -4, 4},  {-4, -4, 4}, {-4, 0, 4}, {-4, 4, 4}};

// Title is a string id; minimum, maximum and step are 16.16.
struct slider_row {
  int16_t item, title;
  Fixed minimum, maximum, step;
  slider_formatter formatter;
};
// The order is fixed: install_surface_items and store_sliders index values by position (0
// smoothing, 1 amount, 2 diffuse, 3 highlight, 4 reflection, 5 intensity, 6 steps, 7 scale).
// Amount runs 0 to 2.0, which is 0 to 200 percent.
const slider_row slider_rows[] = {
    {smoothing_item, 118, 0, 50 * one, one / 3, format_slider_one_decimal},
    {amount_item, 55, 0, 2 * one, one / 100, format_slider_percent},
    {diffuse_item, 103, 0, one, one / 100, format_slider_percent},
    {highlight_item, 104, 0, one, one / 100, format_slider_percent},
    {reflection_item, 119, 0, one, one / 100, format_slider_percent},
    {intensity_item, 41, 0, 2 * one, 512, format_two_decimals},
    {steps_item, 89, 0, 7 * one, one, format_two_decimals},
    {scale_item, 46, 0, 2 * one, 512, format_two_decimals},
};
// Titles measured together before the column is installed; widest_slider_title is reset first, and
// the gain slider's title 90 is measured alone later.
constexpr int16_t column_titles[] = {118, 55, 103, 104, 89, 41, 46};

// The sliders' values, in the order of slider_rows, and the sphere gain's.
Fixed values[std::size(slider_rows)];
// sphere.gain times 16, so a 4.12 value becomes 16.16.
Fixed gain_value;
// One more slot than slider_rows; the last holds the gain slider.
dialog_slider* sliders[std::size(slider_rows) + 1];
dialog_popup source_popup;
uint32_t followed_primary;

// Linear search by item. Any item not in slider_rows falls back to gain_value.
Fixed& value_of(int16_t item) {
  for (size_t i = 0; i < std::size(slider_rows); ++i)
    if (slider_rows[i].item == item) return values[i];
  return gain_value;
}
// Null for items that are not sliders; surface_item_hit relies on this to tell sliders from other
// items.
dialog_slider* slider_of(int16_t item) {
  for (size_t i = 0; i < std::size(slider_rows); ++i)
    if (slider_rows[i].item == item) return sliders[i];
  return item == gain_item ? sliders[std::size(slider_rows)] : nullptr;
}

void item_box(DialogPtr dialog, int16_t item, Rect* box) {
  int16_t kind;
  Handle handle;
  GetDialogItem(dialog, item, &kind, &handle, box);
}
ControlHandle control_of(DialogPtr dialog, int16_t item) {
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  return reinterpret_cast<ControlHandle>(handle);
}

// With preset -1 every preset button is off.
void show_preset(DialogPtr dialog) {
  for (int16_t item = first_preset_item; item <= last_preset_item; ++item)
    SetControlValue(control_of(dialog, item), item - first_preset_item == surface_texture.preset);
}

// The guard is needed because sphere.current indexes the lights. Intensity is rounded into 16.16,
// so 1.15 gives 75366.9 + 0.5, which truncates to 75367.
void show_current_light() {
  if (emap.light_count == 0) return;
  const emap_light& light = emap.lights[sphere.current];
  set_slider_value(slider_of(intensity_item), Fixed(light.intensity * 65536.0f + 0.5f));
  set_slider_value(slider_of(steps_item), Fixed(light.exponent_steps) << 16);
}

// After the lights changed: the table again, the sphere, the markers, the sliders, the swatch.
void light_change(DialogPtr dialog) {
  build_emap();
  place_emap_light_markers();
  show_current_light();
  invalidate_light_sphere();
  Rect swatch;
  item_box(dialog, swatch_item, &swatch);
  InvalRect(&swatch);
}

// The lights no longer match any preset, so preset becomes -1 and all the preset buttons go off.
void edited_lights(DialogPtr dialog) {
  surface_texture.preset = -1;
  show_preset(dialog);
  light_change(dialog);
}

// Draw proc for both user items. The swatch gets a black frame and is filled with the current
// light's marker colour, or white when there are no lights. The pen is left black afterwards.
void draw_surface_texture_item(DialogPtr dialog, int16_t item) {
  if (item == sphere_item) return draw_light_sphere();
  if (item != swatch_item) return;
  Rect box;
  item_box(dialog, item, &box);
  ForeColor(blackColor);
  FrameRect(&box);
  InsetRect(&box, 1, 1);
  set_fore_rgb(emap.light_count > 0 ? sphere.marker_colours[sphere.current] : 0xFFFFFF);
  PaintRect(&box);
  ForeColor(blackColor);
}

// The light sphere must open first; false from any step stops the install. Stored values are
// turned into slider values: amount 100 percent gives 65536, and diffuse 4096 (1.0 in 4.12) times
// 16 gives 65536.
bool install_surface_items(DialogPtr dialog) {
  if (!open_light_sphere(dialog, sphere_item)) return false;
  values[0] = surface_texture.smoothing;
  values[1] = Fixed(surface_texture.amount) * one / 100;
  values[2] = Fixed(surface_texture.diffuse) * 16;
  values[3] = Fixed(surface_texture.highlight) * 16;
  values[4] = Fixed(surface_texture.reflection) * 16;
  values[7] = Fixed(emap.scale * 65536.0f + 0.5f);
  sphere.gain = emap_peak_gain(emap.table);
  gain_value = Fixed(sphere.gain) * 16;
  widest_slider_title = 0;
  for (int16_t title : column_titles) measure_slider_title(2, title, 3, 9);
  for (size_t i = 0; i < std::size(slider_rows); ++i) {
    const slider_row& row = slider_rows[i];
    sliders[i] = install_item_slider(dialog, row.item, row.title, row.minimum, row.maximum, &values[i], row.step,
                                     row.formatter, nullptr);
    if (sliders[i] == nullptr) return false;
  }
  // The gain slider's title is measured on its own, so the column's widest title does not set its
  // width.
  widest_slider_title = 0;
  measure_slider_title(2, 90, 3, 9);
  sliders[std::size(slider_rows)] =
      install_item_slider(dialog, gain_item, 90, 0, one, &gain_value, 256, format_two_decimals, nullptr);
  if (sliders[std::size(slider_rows)] == nullptr) return false;
  for (int16_t item : {sphere_item, swatch_item}) {
    int16_t kind;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_surface_texture_item), &box);
  }
  init_dialog_popups(dialog);
  install_dialog_popup(&source_popup, dialog, dialog_id, source_item, source_label_item, source_menu, nullptr,
                       &surface_texture.source, nullptr, true);
  // The clone luminance entry is greyed while there is no clone source.
  if (source_popup.menu != nullptr && clone_source_image == nullptr) DisableItem(source_popup.menu, clone_source_menu_item);
  SetControlValue(control_of(dialog, invert_item), surface_texture.invert);
  SetControlValue(control_of(dialog, show_lights_item), 1);
  show_preset(dialog);
  place_emap_light_markers();
  show_current_light();
  // Remembered so that only later palette changes recolour a light.
  followed_primary = current_colors.primary;
  return true;
}

void dispose_surface_items(DialogPtr dialog) {
  dispose_dialog_popups(dialog);
  dispose_item_sliders(dialog);
  close_light_sphere();
}

// Rounds to the nearest percent: 1.5 in 16.16 (98304) times 100 plus 32768, divided by 65536,
// gives 150. The other three go from 16.16 back to 4.12.
void store_sliders() {
  surface_texture.smoothing = values[0];
  surface_texture.amount = int16_t((int64_t(values[1]) * 100 + one / 2) / one);
  surface_texture.diffuse = int16_t(values[2] / 16);
  surface_texture.highlight = int16_t(values[3] / 16);
  surface_texture.reflection = int16_t(values[4] / 16);
}

// Channels go from 0–1 floats to 16-bit. A cancelled picker returns false and leaves the light as
// it was.
bool pick_light_colour(DialogPtr dialog) {
  emap_light& light = emap.lights[sphere.current];
  Str255 prompt;
  GetIndString(prompt, 1, colour_prompt);
  const RGBColor in{uint16_t(light.red * 65535.0f), uint16_t(light.green * 65535.0f), uint16_t(light.blue * 65535.0f)};
  RGBColor out = in;
  if (!GetColor({0, 0}, prompt, &in, &out)) return false;
  light.red = out.red / 65535.0f;
  light.green = out.green / 65535.0f;
  light.blue = out.blue / 65535.0f;
  edited_lights(dialog);
  return true;
}

// Returns true after changes that alter the relief. Showing the lights and the gain slider only
// change how the sphere is drawn, so they return false.
bool surface_item_hit(DialogPtr dialog, int16_t item) {
  switch (item) {
    case source_item:
      return track_dialog_popup(&source_popup);
    case invert_item:
      // Toggles between 0 and 1.
      surface_texture.invert ^= 1;
      SetControlValue(control_of(dialog, invert_item), surface_texture.invert);
      return true;
    case show_lights_item:
      sphere.show_lights = !sphere.show_lights;
      SetControlValue(control_of(dialog, show_lights_item), sphere.show_lights);
      invalidate_light_sphere();
      return false;
    case sphere_item: {
      Point where;
      GetMouse(&where);
      if (!click_light_sphere(where)) return false;
      edited_lights(dialog);
      return true;
    }
    case swatch_item:
      return emap.light_count > 0 && pick_light_colour(dialog);
    default:
      break;
  }
  if (item >= first_preset_item && item <= last_preset_item) {
    apply_light_preset(int16_t(item - first_preset_item));
    show_preset(dialog);
    light_change(dialog);
    return true;
  }
  dialog_slider* slider = slider_of(item);
  if (slider == nullptr) return false;
  track_item_slider(slider);
  if (item == gain_item) {
    sphere.gain = int16_t(gain_value / 16);
    invalidate_light_sphere();
    return false;
  }
  // All three values are written back to the current light even though only one slider moved.
  // Steps are rounded, so 2.5 in 16.16 becomes 3.
  if (item == intensity_item || item == steps_item || item == scale_item) {
    if (emap.light_count == 0) return false;
    emap.lights[sphere.current].intensity = float(value_of(intensity_item)) / 65536.0f;
    emap.lights[sphere.current].exponent_steps = int16_t((value_of(steps_item) + 32768) >> 16);
    emap.scale = float(value_of(scale_item)) / 65536.0f;
    edited_lights(dialog);
    return true;
  }
  store_sliders();
  return true;
}

// Backspace or Delete with two or more lights removes the current one.
bool surface_key(DialogPtr dialog, const EventRecord* event) {
  const char key = char(event->message & charCodeMask);
  if ((key != 8 && key != 127) || emap.light_count < 2) return false;
  std::copy(emap.lights + sphere.current + 1, emap.lights + emap.light_count, emap.lights + sphere.current);
  --emap.light_count;
  if (sphere.current >= emap.light_count) sphere.current = int16_t(emap.light_count - 1);
  edited_lights(dialog);
  return true;
}

// A palette click that changed the primary colour colours the current light.
bool follow_primary(DialogPtr dialog) {
  if (current_colors.primary == followed_primary || emap.light_count == 0) return false;
  followed_primary = current_colors.primary;
  emap_light& light = emap.lights[sphere.current];
  light.red = float((followed_primary >> 16) & 255) / 255.0f;
  light.green = float((followed_primary >> 8) & 255) / 255.0f;
  light.blue = float(followed_primary & 255) / 255.0f;
  edited_lights(dialog);
  return true;
}

// A preview passes slope 0, so it measures anew. The final run reuses the slope the last preview
// measured, or measures its own when that is still 0. Amounts are packed as highlight, diffuse,
// reflection.
relief_run run_settings(image_record* image, const Rect& area, bool through_mask, bool previewing) {
  return {image,
          area,
          surface_texture.amount,
          relief_source(surface_texture.source),
          surface_texture.invert != 0,
          through_mask,
          previewing,
          previewing ? 0.0f : surface_texture.measured_slope,
          surface_texture.smoothing,
          {surface_texture.highlight, surface_texture.diffuse, surface_texture.reflection}};
}

void surface_texture_preview(bool through_mask) {
  image_record* image = nullptr;
  Rect rect;
  preview_source_rect(&image, &rect);
  if (image == nullptr) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  const relief_result result = surface_texture_rows(run_settings(image, rect, through_mask, true));
  // The slope is kept only from a preview that completed.
  preview.busy = result.status != relief_status::done;
  if (result.status == relief_status::done) surface_texture.measured_slope = result.slope;
  SetCursor(&arrow_cursor);
}

// No row kernel: the relief is drawn by the preview hook and by surface_texture_rows.
effect_kernel no_kernel() { return {nullptr, nullptr}; }

// Every light slot, the count and the scale, kept so Cancel can put them back.
struct kept_lights {
  emap_light lights[most_emap_lights];
  int16_t count;
  float scale;
};

}  // namespace

// Preset must be 0 to 7, since it indexes preset_directions. It leaves one white light in the
// preset's direction, with intensity 1.15 and 5 steps.
void apply_light_preset(int16_t preset) {
  surface_texture.preset = preset;
  emap.light_count = 0;
  const float* d = preset_directions[preset];
  add_emap_light(preset_intensity, d[0], d[1], d[2], 1, 1, 1, preset_steps);
  sphere.current = 0;
}

void surface_texture_command() {
  init_emap_lighting();
  // The table is built before the document check, so it exists even when the command returns
  // early.
  const bool table = build_emap();
  image_record* document = current_document;
  if (document == nullptr) return;
  if (!table) {
    report_error(message_no_memory);
    return;
  }
  if (!current_shape_made_floaters(document)) return;
  effect_target target;
  if (!choose_effect_target(&target)) return;
  // A clone luminance setting left over with no clone image falls back to paper grain.
  if (clone_source_image == nullptr && surface_texture.source == int16_t(relief_source::clone_luminance))
    surface_texture.source = int16_t(relief_source::paper_grain);
  kept_lights kept{};
  std::copy(emap.lights, emap.lights + most_emap_lights, kept.lights);
  kept.count = emap.light_count;
  kept.scale = emap.scale;
  effect_dialog dialog{dialog_id, preview_item, install_surface_items, surface_item_hit, no_kernel,
                       dispose_surface_items, &surface_texture, sizeof surface_texture};
  dialog.preview = surface_texture_preview;
  dialog.follow_settings = follow_primary;
  dialog.key = surface_key;
  if (!run_effect_dialog(dialog, target)) {
    // Cancel: the saved lights and scale come back and the table is rebuilt from them.
    std::copy(kept.lights, kept.lights + most_emap_lights, emap.lights);
    emap.light_count = kept.count;
    emap.scale = kept.scale;
    build_emap();
    return;
  }
  if (!save_effect_for_undo(target, surface_texture_undo_name, effect_changes::colours)) return;
  const relief_result result =
      surface_texture_rows(run_settings(target.image, target.rect, target.through_mask, false));
  if (result.status != relief_status::done) {
    // The rows may have changed part of the target, so the saved undo restores it. The cancel flag
    // is then cleared.
    undo_last(true);
    if (result.status == relief_status::no_memory) report_error(message_no_memory);
    progress.cancelled = 0;
    return;
  }
  finish_effect(target);
}
