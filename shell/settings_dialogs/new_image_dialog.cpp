/*
 * Runs the File > New Image dialog and keeps its answer in a "NEWP" record in the preferences
 * file. The starting values come from that record when it is usable; otherwise they come from the
 * caller's settings, converted to the default length unit. Each change to a number or unit
 * recomputes the pixel size and a memory estimate, shows them as the group box's title and enables
 * OK only while the image fits. On OK the numbers are checked again, the size is rounded to whole
 * pixels into the caller's settings, and the paper colour is remembered for the run and written
 * back to the record.
 */
#include "shell/settings_dialogs/new_image_dialog.h"

#include <cstdio>
#include <cstring>

#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "shell/units.h"
#include "toolbox/color_picker.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t new_image_dialog_id = 9;
constexpr ResType new_image_record_type = four_cc("NEWP");

// The paper colour the dialog was last confirmed with in this run.
uint32_t last_paper_colour = 0x00FF'FFFF;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  width_item = 3,
  height_item = 4,
  resolution_item = 5,
  width_unit_item = 6,
  height_unit_item = 7,
  resolution_unit_item = 8,
  width_title_item = 9,
  resolution_title_item = 11,
  swatch_item = 12,
  group_box_item = 13,
  size_line_item = 14,
};
enum : int16_t { width_units_menu = 105, height_units_menu = 106 };
// String list 1.
enum : int16_t { kilobytes_text = 83, megabytes_text = 84, paper_colour_prompt = 86, image_size_text = 522 };
// The length units the units menus offer (percent needs a reference a new image has not).
constexpr int16_t last_length_unit = unit_columns;
constexpr double centimetres_an_inch = 2.54;

// Converts to 16.16 fixed point, adding 0.5 to round; for example, 72.0 gives 4718592.
int32_t to_fixed(double value) { return int32_t(value * 65536.0 + 0.5); }
double from_fixed(int32_t value) { return value / 65536.0; }

bool is_length_unit(int16_t unit) { return unit >= unit_pixels && unit <= last_length_unit; }

double shown_resolution(double per_inch, int16_t unit) {
  // Any unit other than per inch is shown per centimetre: 72 per inch shows as about 28.35.
  return unit == resolution_per_inch ? per_inch : per_inch / centimetres_an_inch;
}
double resolution_per_inch_of(double shown, int16_t unit) {
  return unit == resolution_per_inch ? shown : shown * centimetres_an_inch;
}

void append_message(Str255 text, int16_t message) {
  Str255 words;
  GetIndString(words, 1, message);
  append_pstring(text, words);
}

// Read by the user items while the dialog runs.
Rect swatch_rect;
uint32_t swatch_colour;

RGBColor rgb_of(uint32_t colour) {
  // Each 8-bit channel times 257 fills 16 bits, so 0xFF gives 0xFFFF and 0x80 gives 0x8080.
  return {uint16_t(((colour >> 16) & 0xFF) * 257), uint16_t(((colour >> 8) & 0xFF) * 257),
          uint16_t((colour & 0xFF) * 257)};
}
uint32_t colour_of(const RGBColor& rgb) {
  // Dividing by 257 inverts rgb_of exactly; other picker values truncate, so 0x80FF gives 128.
  return (uint32_t(rgb.red / 257) << 16) | (uint32_t(rgb.green / 257) << 8) | uint32_t(rgb.blue / 257);
}

void draw_new_image_items(DialogPtr dialog, int16_t item) {
  Rect box;
  dialog_item_handle(dialog, item, &box);
  // The one procedure serves both user items: the group box, and otherwise the swatch.
  if (item == group_box_item) {
    draw_group_box(dialog, &box, item);
    return;
  }
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  // The swatch is painted one pixel inside swatch_rect and then framed in black, so the paper
  // colour never covers the frame.
  Rect inside = swatch_rect;
  InsetRect(&inside, 1, 1);
  const RGBColor paper = rgb_of(swatch_colour);
  const RGBColor black = {0, 0, 0};
  RGBForeColor(&paper);
  PaintRect(&inside);
  RGBForeColor(&black);
  FrameRect(&swatch_rect);
  SetPort(saved);
}

// The values the items hold now; lengths in pixels.
struct typed_size {
  double width_pixels;
  double height_pixels;
  double resolution;
};

typed_size read_typed_size(DialogPtr dialog, const new_image_values& values) {
  // The resolution is read first because both lengths need it to become pixels; the units come
  // from values, which the pop-up handlers keep current.
  const double resolution =
      resolution_per_inch_of(get_item_real(dialog_item_handle(dialog, resolution_item)), values.resolution_unit);
  return {units_to_pixels(get_item_real(dialog_item_handle(dialog, width_item)), values.width_unit, resolution, 0),
          units_to_pixels(get_item_real(dialog_item_handle(dialog, height_item)), values.height_unit, resolution, 0),
          resolution};
}

// Shows the size line as the group box's title; false when OK was disabled.
bool show_size_line(DialogPtr dialog, const new_image_values& values) {
  const typed_size size = read_typed_size(dialog, values);
  Str255 text;
  const bool fits = new_image_size_text(size.width_pixels, size.height_pixels, text);
  // OK is disabled when either side is too large; the text is still updated with just the message.
  HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, ok_item)), fits ? 0 : 255);
  Str255 old_text;
  Handle title = dialog_item_handle(dialog, size_line_item);
  GetDialogItemText(title, old_text);
  Rect box;
  dialog_item_handle(dialog, group_box_item, &box);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  // This erases a 12-pixel band across the box's top edge, as wide as the old title plus margins,
  // so a longer old title leaves nothing behind under a shorter new one.
  const Rect old_title = {int16_t(box.top - 6), int16_t(box.left + 6), int16_t(box.top + 6),
                          int16_t(box.left + 6 + StringWidth(old_text) + 6)};
  EraseRect(&old_title);
  SetPort(saved);
  SetDialogItemText(title, text);
  draw_group_box(dialog, &box, group_box_item);
  return fits;
}

// A unit pop-up changed: the length shown in the old unit is shown again in the new one.
void change_length_unit(DialogPtr dialog, int16_t item, int16_t old_unit, int16_t new_unit,
                        const new_image_values& values) {
  Handle text = dialog_item_handle(dialog, item);
  const double resolution = read_typed_size(dialog, values).resolution;
  // The conversion passes through pixels at the resolution now typed, so the size on screen stays
  // the same while its unit changes.
  set_item_unit_value(text, convert_length_unit(get_item_real(text), old_unit, new_unit, resolution), new_unit);
  // editField counts from zero while item numbers count from one; the text is reselected only when
  // this field has the focus.
  if (reinterpret_cast<DialogPeek>(dialog)->editField + 1 == item)
    SelectDialogItemText(dialog, item, 0, 32767);
}

void choose_paper_colour(DialogPtr dialog, new_image_values* values) {
  Str255 prompt;
  GetIndString(prompt, 1, paper_colour_prompt);
  const RGBColor old_colour = rgb_of(values->paper_colour);
  RGBColor chosen = old_colour;
  // A cancelled picker leaves the colour unchanged; otherwise invalidating the swatch makes the
  // next update redraw it.
  if (GetColor(Point{0, 0}, prompt, &old_colour, &chosen)) {
    values->paper_colour = colour_of(chosen);
    swatch_colour = values->paper_colour;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(dialog);
    InvalRect(&swatch_rect);
    SetPort(saved);
  }
  // The default ring is drawn again whether or not a colour was chosen.
  draw_default_ring(dialog);
}

// OK: every number in range and the image not too large; the answer in values.
bool accept_typed_values(DialogPtr dialog, new_image_values* values) {
  double width, height, resolution;
  // Each number must lie between the smallest and largest new-image values; the first failure
  // stops the check.
  if (!get_dialog_item_number(dialog_item_handle(dialog, width_item), &width, smallest_new_image_value,
                              largest_new_image_value) ||
      !get_dialog_item_number(dialog_item_handle(dialog, height_item), &height, smallest_new_image_value,
                              largest_new_image_value) ||
      !get_dialog_item_number(dialog_item_handle(dialog, resolution_item), &resolution, smallest_new_image_value,
                              largest_new_image_value))
    return false;
  // The typed numbers go into values before the size check, so they are kept even when OK is
  // refused.
  values->width = width;
  values->height = height;
  values->resolution = resolution_per_inch_of(resolution, values->resolution_unit);
  const typed_size size = read_typed_size(dialog, *values);
  Str255 unused;
  return new_image_size_text(size.width_pixels, size.height_pixels, unused);
}

}  // namespace

uint32_t paper_colour_of_new_images() {
  new_image_values stored{};
  // A usable stored record wins over the colour remembered in this run.
  return read_new_image_record(preferences_file, &stored) ? stored.paper_colour : last_paper_colour;
}

bool read_new_image_record(short preferences_file, new_image_values* values) {
  // A negative reference means there is no preferences file.
  if (preferences_file < 0) return false;
  const short saved = CurResFile();
  UseResFile(preferences_file);
  Handle record = Get1Resource(new_image_record_type, 0);
  // The previous current file is restored right after the lookup; the handle stays usable for the
  // reads below.
  UseResFile(saved);
  if (!record) return false;
  // The layout is width 4, height 4, width unit 2, height unit 2, resolution 4, resolution unit 2
  // and paper 4 bytes, with the three numbers in 16.16 fixed point.
  bool usable = GetHandleSize(record) == new_image_record_size;
  if (usable) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*record);
    int32_t width, height, resolution;
    int16_t width_unit, height_unit, resolution_unit;
    uint32_t paper;
    std::memcpy(&width, bytes, 4);
    std::memcpy(&height, bytes + 4, 4);
    std::memcpy(&width_unit, bytes + 8, 2);
    std::memcpy(&height_unit, bytes + 10, 2);
    std::memcpy(&resolution, bytes + 12, 4);
    std::memcpy(&resolution_unit, bytes + 16, 2);
    std::memcpy(&paper, bytes + 18, 4);
    // Only the two length units and a positive resolution are checked; the resolution unit is
    // taken as stored.
    usable = is_length_unit(width_unit) && is_length_unit(height_unit) && resolution > 0;
    if (usable)
      *values = {from_fixed(width), from_fixed(height), from_fixed(resolution), width_unit, height_unit,
                 resolution_unit, paper & 0xFFFFFF};
  }
  ReleaseResource(record);
  return usable;
}

bool write_new_image_record(short preferences_file, const new_image_values& values) {
  uint8_t bytes[new_image_record_size];
  const int32_t width = to_fixed(values.width), height = to_fixed(values.height),
                resolution = to_fixed(values.resolution);
  std::memcpy(bytes, &width, 4);
  std::memcpy(bytes + 4, &height, 4);
  std::memcpy(bytes + 8, &values.width_unit, 2);
  std::memcpy(bytes + 10, &values.height_unit, 2);
  std::memcpy(bytes + 12, &resolution, 4);
  std::memcpy(bytes + 16, &values.resolution_unit, 2);
  std::memcpy(bytes + 18, &values.paper_colour, 4);
  // The bytes are built even without a file, and in that case false is returned.
  return preferences_file >= 0 &&
         replace_settings_resource(preferences_file, new_image_record_type, 0, bytes, new_image_record_size);
}

new_image_values starting_new_image_values(const new_image_settings& settings, short preferences_file,
                                            int16_t default_units) {
  new_image_values values;
  // A stored record wins over both settings and default_units.
  if (read_new_image_record(preferences_file, &values)) return values;
  // A default unit outside the length units falls back to pixels.
  const int16_t unit = is_length_unit(default_units) ? default_units : int16_t(unit_pixels);
  return {pixels_to_units(settings.width, unit, settings.resolution, 0),
          pixels_to_units(settings.height, unit, settings.resolution, 0),
          settings.resolution,
          unit,
          unit,
          settings.resolution_unit,
          settings.paper_colour};
}

bool new_image_size_text(double width_pixels, double height_pixels, Str255 text) {
  text[0] = 0;
  append_message(text, image_size_text);
  if (width_pixels > largest_new_image_side || height_pixels > largest_new_image_side) return false;
  // Four bytes a pixel, rounded up to KB below 1 MB and to MB above. For example, 100 × 100 gives
  // 40000 bytes, or 40 KB, and 640 × 480 gives 1228800 bytes, or 2 MB.
  const int64_t bytes = int64_t(round_float(float(width_pixels))) * round_float(float(height_pixels)) * 4;
  const bool small = bytes < 1048576;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", small ? (long long)((bytes + 1023) / 1024)
                                                      : (long long)((bytes + 1048575) / 1048576));
  // digits is turned in place into a length-prefixed string so that it can be appended.
  c_to_pstr(digits);
  append_pstring(text, reinterpret_cast<const unsigned char*>(digits));
  append_message(text, small ? kilobytes_text : megabytes_text);
  return true;
}

double convert_length_unit(double value, int16_t from_unit, int16_t to_unit, double resolution) {
  // Going through pixels lets any two length units convert at the given resolution.
  return pixels_to_units(units_to_pixels(value, from_unit, resolution, 0), to_unit, resolution, 0);
}

bool new_image_dialog(new_image_settings* settings) {
  // The default-units preference is read as a 16-bit little-endian value.
  new_image_values values = starting_new_image_values(*settings, preferences_file, int16_t(pref_u16_le(pref_default_units)));
  DialogPtr dialog = new_dialog_centred_half(new_image_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  init_dialog_popups(dialog);
  swatch_colour = values.paper_colour;

  int16_t kind = 0;
  Handle handle = nullptr;
  Str255 text = {0};
  append_message(text, image_size_text);
  SetDialogItemText(dialog_item_handle(dialog, size_line_item), text);
  // The title item starts with just the message; it is hidden because the group box shows its
  // text, and show_size_line reads it to erase the old title.
  HideDialogItem(dialog, size_line_item);
  for (int16_t item : {swatch_item, group_box_item}) {
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_new_image_items), &box);
    if (item == swatch_item) swatch_rect = box;
  }
  int16_t width_unit = values.width_unit, height_unit = values.height_unit,
          resolution_unit = values.resolution_unit == resolution_per_inch ? 1 : 2;
  dialog_popup width_popup, height_popup, resolution_popup;
  install_dialog_popup(&width_popup, dialog, new_image_dialog_id, width_unit_item, -1, width_units_menu, nullptr,
                       &width_unit, nullptr, true);
  install_dialog_popup(&height_popup, dialog, new_image_dialog_id, height_unit_item, -1, height_units_menu, nullptr,
                       &height_unit, nullptr, true);
  install_dialog_popup(&resolution_popup, dialog, new_image_dialog_id, resolution_unit_item, -1,
                       resolution_units_menu, nullptr, &resolution_unit, nullptr, true);
  set_item_unit_value(dialog_item_handle(dialog, width_item), values.width, values.width_unit);
  set_item_unit_value(dialog_item_handle(dialog, height_item), values.height, values.height_unit);
  set_item_real1(dialog_item_handle(dialog, resolution_item), shown_resolution(values.resolution, values.resolution_unit));
  SelectDialogItemText(dialog, width_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  for (dialog_popup* popup : {&width_popup, &height_popup, &resolution_popup}) draw_dialog_popup(popup);
  draw_default_ring(dialog);

  // Starting true shows the size line before the first event.
  bool size_changed = true;
  bool confirmed = false;
  for (;;) {
    if (size_changed) show_size_line(dialog, values);
    size_changed = false;
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    // Cancel leaves the settings, the record and last_paper_colour untouched.
    if (hit == cancel_item) break;
    if (hit == ok_item) {
      if (!accept_typed_values(dialog, &values)) continue;
      confirmed = true;
      break;
    }
    switch (hit) {
      case width_item:
      case height_item:
      case resolution_item:
        size_changed = true;
        break;
      case width_unit_item:
      case height_unit_item: {
        dialog_popup* popup = hit == width_unit_item ? &width_popup : &height_popup;
        int16_t* unit = hit == width_unit_item ? &values.width_unit : &values.height_unit;
        if (track_dialog_popup(popup)) {
          // The field is converted using the old unit before values takes the new one; the reverse
          // order would convert from the wrong unit.
          change_length_unit(dialog, hit == width_unit_item ? width_item : height_item, *unit, *popup->value, values);
          *unit = *popup->value;
          size_changed = true;
        }
        break;
      }
      case resolution_unit_item:
        if (track_dialog_popup(&resolution_popup)) {
          // The resolution text is not converted: the same number is read in the new unit.
          values.resolution_unit = resolution_unit;
          size_changed = true;
        }
        break;
      case width_title_item:
      case width_title_item + 1:
      case resolution_title_item:
        // Titles 9, 10 and 11 select fields 3, 4 and 5.
        SelectDialogItemText(dialog, int16_t(hit - width_title_item + width_item), 0, 32767);
        break;
      case swatch_item:
        choose_paper_colour(dialog, &values);
        break;
      default:
        break;
    }
  }
  dispose_dialog_popups(dialog);
  DisposeDialog(dialog);
  if (!confirmed) return false;
  // Pixels come from the accepted values with their units and the per-inch resolution, and are
  // then rounded to whole pixels.
  const typed_size size = {units_to_pixels(values.width, values.width_unit, values.resolution, 0),
                           units_to_pixels(values.height, values.height_unit, values.resolution, 0),
                           values.resolution};
  *settings = {round_float(float(size.width_pixels)), round_float(float(size.height_pixels)), values.resolution,
               values.width_unit, values.height_unit, values.resolution_unit, values.paper_colour};
  last_paper_colour = values.paper_colour;
  // The record's write result is ignored, and the dialog still returns true.
  write_new_image_record(preferences_file, values);
  return true;
}
