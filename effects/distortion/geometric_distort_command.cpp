/*
 * Runs Geometric Distort: a dialog whose two sliders and mode buttons edit the shared distortion
 * settings and redraw a preview of the target remapped through distort_map, and a command that
 * chooses the target, runs the dialog, saves undo and remaps. The remap samples the target
 * bilinearly at each pixel centre into a scratch grid and then copies that back, so every source
 * read sees unchanged pixels. A cancel in either pass takes the undo step back. dialog_state
 * carries the target, preview map and sliders between the dialog callbacks.
 */
#include "effects/distortion/geometric_distort_command.h"

#include <cmath>

#include "effects/distortion/distort_map.h"
#include "effects/effect_dialog.h"
#include "effects/item_pixel_map.h"
#include "effects/run_memory.h"
#include "effects/scratch_grid.h"
#include "effects/slider_texts.h"
#include "floaters/selection_state.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "materials/paper_dialog_items.h"
#include "shell/menu_command_registry.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t dialog_id = 207;
constexpr int16_t preview_item = 3, p_item = 4, a_item = 5, first_mode_item = 6;
constexpr int16_t p_title = 120, a_title = 121;
constexpr int16_t message_list = 1, message_no_memory = 11, distorting_message = 546, copying_message = 547;
constexpr Fixed slider_step = 655;  // 1/100

// Shared by the dialog callbacks; the sliders write p_value and a_value through the pointers
// handed to them at install.
struct distortion_dialog_state {
  image_record* target = nullptr;
  item_pixel_map preview;
  Fixed p_value = 0, a_value = 0;
  dialog_slider* p_slider = nullptr;
  dialog_slider* a_slider = nullptr;
} dialog_state;

// Rounds to 16.16: 2.0 becomes 131072.
Fixed to_fixed(double v) { return Fixed(std::lround(v * 65536.0)); }

// The 16.16 point of the target that the source point (0 to 1 both ways) falls on.
Fixed sample_coordinate(int16_t length, double s) { return Fixed(std::lround(double(length) * s * 65536.0)); }

// The settings as the sliders show them.
void take_slider_values() {
  // Going through set_distortion_power keeps q in step with p.
  set_distortion_power(dialog_state.p_value / 65536.0);
  distortion.a = dialog_state.a_value / 65536.0;
}

void set_slider_range(dialog_slider* slider, Fixed minimum, Fixed maximum, Fixed value) {
  slider->minimum = minimum;
  slider->maximum = maximum;
  slider->range = maximum - minimum;
  set_slider_value(slider, value);
  sync_slider_thumb(slider);
}

void show_mode(DialogPtr dialog) {
  for (int16_t mode = 0; mode < distortion_mode_count; ++mode) {
    int16_t kind;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, int16_t(first_mode_item + mode), &kind, &handle, &box);
    // The mode buttons are consecutive items from first_mode_item; only the current mode's is set
    // on.
    SetControlValue(reinterpret_cast<ControlHandle>(handle), mode == distortion.mode);
  }
}

void draw_distortion_preview() {
  const item_pixel_map& map = dialog_state.preview;
  image_record* image = dialog_state.target;
  // Nothing draws until the pixel map is open and the dialog has a target.
  if (map.map == nullptr || image == nullptr) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  // The slider values are taken first so the preview matches what the sliders show.
  take_slider_values();
  const int16_t pw = map.width(), ph = map.height();
  for (int16_t j = 0; j < ph; ++j) {
    uint32_t* row = map.row(j);
    for (int16_t i = 0; i < pw; ++i) {
      double sx, sy;
      // Each preview pixel maps through its centre, so the preview spans the whole target: pixel 0
      // of 100 maps from 0.005.
      distort_map((i + 0.5) / pw, (j + 0.5) / ph, &sx, &sy);
      row[i] = sample_bilinear_rgb(image, sample_coordinate(image->width, sx), sample_coordinate(image->height, sy));
    }
  }
  show_item_pixel_map(map);
  SetCursor(&arrow_cursor);
}

void invalidate_distortion_preview() {
  GrafPtr saved;
  GetPort(&saved);
  // InvalRect works in the current port, so the dialog is made current and the caller's port
  // restored.
  SetPort(dialog_state.preview.dialog);
  InvalRect(&dialog_state.preview.box);
  SetPort(saved);
}

void distortion_user_item(DialogPtr, int16_t item) {
  if (item == preview_item) draw_distortion_preview();
}

bool install_distortion_items(DialogPtr dialog) {
  if (!open_item_pixel_map(&dialog_state.preview, dialog, preview_item)) return false;
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, preview_item, &kind, &handle, &box);
  // The preview item's handle becomes distortion_user_item, which the Dialog Manager calls to draw
  // that user item.
  SetDialogItem(dialog, preview_item, kind, reinterpret_cast<Handle>(distortion_user_item), &box);
  // The sliders start from the current settings, bounded by the current mode's ranges.
  const distortion_ranges& ranges = ranges_of_mode(distortion.mode);
  dialog_state.p_value = to_fixed(distortion.p);
  dialog_state.a_value = to_fixed(distortion.a);
  widest_slider_title = 0;
  measure_slider_title(2, p_title, 3, 9);
  measure_slider_title(2, a_title, 3, 9);
  dialog_state.p_slider = install_item_slider(dialog, p_item, p_title, ranges.p_minimum, ranges.p_maximum,
                                              &dialog_state.p_value, slider_step, format_slider_one_decimal, nullptr);
  dialog_state.a_slider = install_item_slider(dialog, a_item, a_title, ranges.a_minimum, ranges.a_maximum,
                                              &dialog_state.a_value, slider_step, format_slider_one_decimal, nullptr);
  if (dialog_state.p_slider == nullptr || dialog_state.a_slider == nullptr) return false;
  show_mode(dialog);
  return true;
}

void dispose_distortion_items(DialogPtr dialog) {
  dispose_item_sliders(dialog);
  close_item_pixel_map(&dialog_state.preview);
  dialog_state.p_slider = dialog_state.a_slider = nullptr;
}

// A slider moved or another formula was chosen: the preview follows.
bool distortion_item_hit(DialogPtr dialog, int16_t item) {
  if (item == p_item || item == a_item) {
    // Tracking writes straight into p_value or a_value.
    track_item_slider(item == p_item ? dialog_state.p_slider : dialog_state.a_slider);
  } else if (item >= first_mode_item && item < first_mode_item + distortion_mode_count) {
    // A new mode resets both sliders to its ranges and start values, so values are not carried
    // between formulas.
    distortion.mode = int16_t(item - first_mode_item);
    const distortion_ranges& ranges = ranges_of_mode(distortion.mode);
    set_slider_range(dialog_state.p_slider, ranges.p_minimum, ranges.p_maximum, to_fixed(ranges.p_start));
    set_slider_range(dialog_state.a_slider, ranges.a_minimum, ranges.a_maximum, to_fixed(ranges.a_start));
    show_mode(dialog);
  } else {
    // Other items are left to the effect dialog.
    return false;
  }
  take_slider_values();
  invalidate_distortion_preview();
  return true;
}

// No kernel: the preview is drawn by the user item instead.
effect_kernel no_kernel() { return {nullptr, nullptr}; }

// The whole document, unless friskets limit the selection (then nothing), or the current floater.
bool choose_distortion_target(effect_target* target) {
  image_record* document = current_document;
  if (document == nullptr || !current_shape_made_floaters(document)) return false;
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  // A target needs a marquee or a floater.
  if (!floating && !marquee) return false;
  if (!choose_effect_target(target)) return false;
  // A document target covers the whole document (top, left, bottom, right); a floater keeps its
  // own rectangle.
  if (!target->floating) target->rect = {0, 0, document->height, document->width};
  target->through_mask = false;
  return true;
}

effect_target chosen_target;

bool begin_message(int16_t item) {
  Str255 text;
  GetIndString(text, message_list, item);
  begin_progress(text);
  return true;
}

// A cancel in either pass: the rows changed so far come back and the record goes.
bool cancelled_at(int32_t done, int32_t total) {
  // update_progress returns false to carry on; on a cancel the progress ends, the undo step is
  // taken back and the cancel flag cleared.
  if (!update_progress(uint16_t(done * 65536 / total))) return false;
  end_progress();
  undo_last(true);
  progress.cancelled = 0;
  return true;
}

}  // namespace

bool distortion_settings_dialog(double* p, double* a, int16_t* mode) {
  if (!choose_distortion_target(&chosen_target)) return false;
  dialog_state.target = chosen_target.image;
  // Loads the caller's values into the shared settings, q following p as set_distortion_power
  // computes it.
  distortion = {*p, *p == 0 ? 0 : 1 / *p, *a, *mode};
  effect_dialog dialog{dialog_id, 0, install_distortion_items, distortion_item_hit, no_kernel,
                       dispose_distortion_items, &distortion, sizeof distortion};
  const bool ok = run_effect_dialog(dialog, chosen_target);
  // The target is cleared on either outcome, so the preview's null check stops any later draw.
  dialog_state.target = nullptr;
  if (!ok) return false;
  *p = distortion.p;
  *a = distortion.a;
  *mode = distortion.mode;
  return true;
}

bool distort_target(const effect_target& target) {
  image_record* image = target.image;
  const int16_t width = image->width, height = image->height;
  // An empty image counts as done.
  if (width <= 0 || height <= 0) return true;
  scratch_grid scratch(image, width, height);
  run_memory memory;
  uint32_t* row = scratch.made() ? memory.take<uint32_t>(width) : nullptr;
  // Without the scratch grid or the row buffer, the undo step is taken back and message 11
  // reported.
  if (row == nullptr) {
    undo_last(true);
    report_error(message_no_memory);
    return false;
  }
  begin_message(distorting_message);
  for (int16_t r = 0; r < height; ++r) {
    // The row is read first so each pixel keeps its mask byte.
    read_pixel_row(&image->image_grid, r, 0, width, row);
    for (int16_t c = 0; c < width; ++c) {
      double sx, sy;
      distort_map((c + 0.5) / width, (r + 0.5) / height, &sx, &sy);
      // Source coordinates scale by the image's own size: width 200 and sx = 0.5 give 100 pixels,
      // 6553600 in 16.16.
      const uint32_t sample = sample_bilinear_rgb(image, sample_coordinate(width, sx), sample_coordinate(height, sy));
      row[c] = (row[c] & 0xFF000000u) | (sample & 0x00FFFFFFu);
    }
    write_pixel_row(scratch.grid(), r, 0, width, row);
    // A cancel takes back through undo_last whatever has changed so far.
    if (cancelled_at(r, height)) return false;
  }
  end_progress();
  begin_message(copying_message);
  for (int16_t r = 0; r < height; ++r) {
    read_pixel_row(scratch.grid(), r, 0, width, row);
    write_pixel_row(&image->image_grid, r, 0, width, row);
    if (cancelled_at(r, height)) return false;
  }
  end_progress();
  return true;
}

bool apply_geometric_distortion(const effect_target& target) {
  // A failed save skips the distortion, and a failed distortion has already taken its step back,
  // so finish_effect runs only after both succeed.
  if (!save_effect_for_undo(target, geometric_distort_undo_name, effect_changes::colours) || !distort_target(target))
    return false;
  finish_effect(target);
  return true;
}

void geometric_distort_command() {
  // The dialog starts from the settings kept for the run.
  double p = distortion.p, a = distortion.a;
  int16_t mode = distortion.mode;
  if (!distortion_settings_dialog(&p, &a, &mode)) return;
  // The returned values are stored again, p through set_distortion_power so q follows.
  set_distortion_power(p);
  distortion.a = a;
  distortion.mode = mode;
  apply_geometric_distortion(chosen_target);
}

namespace {
constexpr menu_command_entry distortion_entry[] = {
    {surface_menu, geometric_distort_item, geometric_distort_item, has_current_document,
     [](int16_t, EventModifiers) { geometric_distort_command(); }, command_kind::effect},
};
}  // namespace

void install_geometric_distort() {
  register_menu_commands(distortion_entry);
  set_command_shift_action('F', geometric_distort_command);
}
