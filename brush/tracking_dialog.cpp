/*
 * Runs the pen tracking dialog. Four sliders edit working copies of the tracking parameters. A
 * click in the scribble area swaps in linear parameters and tables, paints the queued pen samples
 * while the button is held, then restores the old parameters before moving the sliders. Only OK
 * stores the values; once the dialog exists it is disposed on every path.
 */
#include "brush/tracking_dialog.h"

#include <cmath>

#include "brush/brush_controls.h"
#include "brush/pen_queue.h"
#include "brush/pressure_tables.h"
#include "brush/tracking_calibration.h"
#include "brush/tracking_parameters.h"
#include "imagestore/colour_forms.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/menu_command_registry.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t tracking_dialog_id = 20, ok_item = 1, cancel_item = 2, scribble_item = 3;
constexpr int16_t slider_titles_list = 2, message_list = 1, scribble_prompt = 76;
constexpr int16_t title_font = 3, title_size = 9;
// These are 16.16 fixed values: 6554/65536 is about 0.1 and 655/65536 about 0.01.
constexpr Fixed tenth = 6554, hundredth = 655;
// Mid lightness: at full lightness every spot would be white on the white area.
constexpr uint8_t spot_lightness = 128, spot_saturation = 128;

// The four sliders in item order: speed scale, speed exponent, pressure scale, pressure exponent.
struct tracking_slider_spec {
  int16_t item, title;
  Fixed minimum, maximum, step;
};
// Speed scale runs 0.1 to 100 in steps of 1, pressure scale 0.01 to 1 in steps of 0.01, and both
// exponents -4 to 4 in steps of 0.1.
constexpr tracking_slider_spec slider_specs[] = {
    {4, 13, tenth, 100 << 16, 1 << 16},
    {5, 14, -4 << 16, 4 << 16, tenth},
    {6, 20, hundredth, 1 << 16, hundredth},
    {7, 21, -4 << 16, 4 << 16, tenth},
};
constexpr int slider_count = 4;

void frame_scribble_area(const Rect& area) {
  EraseRect(&area);
  FrameRect(&area);
}

void draw_scribble_area(DialogPtr dialog, int16_t item) {
  const Rect area = dialog_item_rect(dialog, item);
  frame_scribble_area(area);
  Str255 prompt;
  GetIndString(prompt, message_list, scribble_prompt);
  // The prompt is centred by its width, with its baseline at (top + bottom - 9) / 2, so an area
  // from 0 to 100 puts it at 45.
  MoveTo(int16_t((area.left + area.right - StringWidth(prompt)) / 2), int16_t((area.top + area.bottom - 9) / 2));
  DrawString(prompt);
}

// A spot where the pen passed: its hue from the speed, its radius five times the pressure.
void paint_spot(Fixed x, Fixed y, Fixed speed, Fixed pressure) {
  // Hue goes in the top byte, then saturation and lightness, with the low byte zero.
  set_fore_rgb(hls_to_rgb(uint32_t(tracking_spot_hue(speed)) << 24 | uint32_t(spot_saturation) << 16 |
                          uint32_t(spot_lightness) << 8));
  // Pressure 0.5 gives r = 2.5, so a spot at x = 10.0 spans lround(7.5) = 8 to lround(12.5) + 1 =
  // 14.
  const double r = 5.0 * pressure / 65536.0, cx = x / 65536.0, cy = y / 65536.0;
  const Rect spot = {int16_t(std::lround(cy - r)), int16_t(std::lround(cx - r)), int16_t(std::lround(cy + r) + 1),
                     int16_t(std::lround(cx + r) + 1)};
  PaintOval(&spot);
}

// The scribble: pressures measured linearly while it lasts; the sliders set from its maximum and
// mean speed and pressure.
void measure_scribble(DialogPtr dialog, dialog_slider* sliders[slider_count]) {
  // Kept so the linear settings never outlive the scribble; they are restored before any slider
  // moves.
  const tracking_parameters_record kept = tracking_parameters;
  tracking_parameters.pressure_scale = tracking_parameters.pressure_exponent = 1 << 16;
  build_pressure_tables(true);
  SetPort(dialog);
  pen_queue_start();
  const Rect area = dialog_item_rect(dialog, scribble_item);
  frame_scribble_area(area);
  Point origin = {0, 0};
  // Converting global (0, 0) gives the offset added to each queued position below.
  GlobalToLocal(&origin);
  tracking_scribble scribble;
  while (StillDown()) {
    Fixed x, y, pressure, tilt, bearing, speed;
    int32_t time;
    // The samples queued now: taking one pumps the host, which may queue another.
    for (int32_t queued = pen_queue_count(); queued > 0 && pen_queue_next(&x, &y, &pressure, &time, &tilt, &bearing);
         --queued) {
      x += Fixed(origin.h) << 16;
      y += Fixed(origin.v) << 16;
      // A sample the scribble does not accept gives no speed and paints nothing.
      if (!add_tracking_sample(scribble, x, y, uint32_t(time), pressure, &speed)) continue;
      const Point at = {int16_t((y + 32768) >> 16), int16_t((x + 32768) >> 16)};
      // Spots are painted only inside the area, so the rest of the dialog stays untouched.
      if (PtInRect(at, &area)) paint_spot(x, y, speed, pressure);
    }
  }
  pen_queue_stop();
  pen_queue_flush();
  tracking_parameters = kept;
  build_pressure_tables(true);
  // Back to black so later drawing does not take the last spot's colour.
  ForeColor(blackColor);
  // A scribble with no accepted samples leaves the sliders as they were.
  if (scribble.count == 0) return;
  Fixed exponent;
  // The mean is the sum over the count. Each pair of sliders moves only when tracking_exponent
  // succeeds; a maximum of 36.0 becomes 36 << 16.
  if (tracking_exponent(scribble.speed_sum / scribble.count, scribble.max_speed, &exponent)) {
    set_slider_value(sliders[0], Fixed(scribble.max_speed * 65536.0));
    set_slider_value(sliders[1], exponent);
  }
  if (tracking_exponent(scribble.pressure_sum / scribble.count, scribble.max_pressure, &exponent)) {
    set_slider_value(sliders[2], Fixed(scribble.max_pressure * 65536.0));
    set_slider_value(sliders[3], exponent);
  }
}

void tracking_command(int16_t, EventModifiers) { tracking_dialog(); }

constexpr menu_command_entry commands[] = {{preferences_menu, 2, 2, nullptr, tracking_command}};

}  // namespace

void tracking_dialog() {
  InitCursor();
  DialogPtr dialog = new_dialog_centred_half(tracking_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, scribble_item, &kind, &handle, &box);
  // The item's handle becomes the drawing procedure, so the Dialog Manager draws the area through
  // draw_scribble_area.
  SetDialogItem(dialog, scribble_item, kind, reinterpret_cast<Handle>(draw_scribble_area), &box);
  // The sliders get these addresses, so tracking_parameters changes only on OK.
  Fixed values[slider_count] = {tracking_parameters.speed_scale, tracking_parameters.speed_exponent,
                                tracking_parameters.pressure_scale, tracking_parameters.pressure_exponent};
  widest_slider_title = 0;
  for (const tracking_slider_spec& spec : slider_specs) measure_slider_title(slider_titles_list, spec.title, title_font, title_size);
  dialog_slider* sliders[slider_count] = {};
  bool made = true;
  // Stops at the first slider that cannot be made; the later entries stay null.
  for (int i = 0; i < slider_count && made; ++i) {
    const tracking_slider_spec& s = slider_specs[i];
    sliders[i] = install_item_slider(dialog, s.item, s.title, s.minimum, s.maximum, &values[i], s.step,
                                     format_value_two_decimals, nullptr);
    made = sliders[i] != nullptr;
  }
  // If any slider failed, the dialog is never shown and goes straight to disposal.
  if (made) {
    ShowWindow(dialog);
    draw_default_ring(dialog);
    for (;;) {
      int16_t hit = 0;
      // Loops until OK or Cancel; scribble and slider hits keep the dialog open.
      ModalDialog(alert_key_filter, &hit);
      if (hit == ok_item) {
        tracking_parameters = {values[0], values[1], values[2], values[3]};
        build_pressure_tables(true);
        break;
      }
      if (hit == cancel_item) break;
      if (hit == scribble_item) measure_scribble(dialog, sliders);
      for (int i = 0; i < slider_count; ++i)
        if (hit == slider_specs[i].item) track_item_slider(sliders[i]);
    }
  }
  dispose_item_sliders(dialog);
  DisposeDialog(dialog);
}

void install_tracking_dialog() { register_menu_commands(commands); }
