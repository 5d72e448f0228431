/*
 * Runs the image size dialog: it shows the document's width, height and resolution in chosen
 * units, keeps the linked fields in step as the user types or picks units, and on OK changes only
 * the resolution or resamples the pixels. One size_state carries the shown values, their units and
 * the starting values through every handler. Handlers that change the pixel count set
 * refresh_title, and the modal loop redraws the new-size memory title before the next event. The
 * keep-pixels choice lives in a global, so it outlasts the dialog; OK is first validated by
 * accept_size and then carried out by apply_size once the dialog is gone.
 */
#include "effects/image_size/image_size_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/effect_neighbours.h"
#include "effects/image_size/resample_document.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "shell/units.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

// Never reset when the dialog opens, so the box shows the last choice, which also decides how
// typing propagates.
bool keep_pixel_dimensions = true;

namespace {

constexpr int16_t image_size_dialog_id = 62;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  width_item = 3,
  width_unit_item = 4,
  height_item = 5,
  height_unit_item = 6,
  resolution_item = 7,
  resolution_unit_item = 8,
  keep_pixels_item = 9,
  width_label_item = 10,
  height_label_item = 11,
  resolution_label_item = 12,
  current_box_item = 13,
  current_title_item = 14,
  new_box_item = 15,
  new_title_item = 16,
  start_width_item = 18,
  start_width_unit_item = 19,
  start_height_item = 21,
  start_height_unit_item = 22,
  start_resolution_item = 24,
  start_resolution_unit_item = 25,
};
enum : int16_t { width_units_menu = 113, height_units_menu = 114 };
// String list 1.
enum : int16_t {
  kilobytes_text = 83,
  megabytes_text = 84,
  too_large_message = 20,
  too_small_change_message = 349,
  current_size_text = 523,
  new_size_text = 524,
};
// Items 7 and 8 of list 6 name the resolution units: 6 plus resolution_unit, which is 1 or 2.
constexpr int16_t unit_names_list = 6, resolution_unit_names = 6;
// Typed width, height and resolution must lie from 0.2 to 10000, and a resampled side may not
// exceed 32767 pixels.
constexpr double smallest_value = 0.2, largest_value = 10'000.0, largest_side = 32'767.0;
constexpr double centimetres_an_inch = 2.54;

// Pixels per centimetre times 2.54 gives pixels per inch: 28.35 per centimetre is about 72 per
// inch.
double per_inch(double shown, int16_t unit) { return unit == resolution_per_inch ? shown : shown * centimetres_an_inch; }
double shown_from_per_inch(double ppi, int16_t unit) {
  return unit == resolution_per_inch ? ppi : ppi / centimetres_an_inch;
}

// The dialog's state: the values and units shown, and where they started.
struct size_state {
  // start_width, start_height and start_shown_resolution are the document's values in the current
  // units, and they are reconverted whenever a unit changes.
  DialogPtr dialog;
  int16_t document_width, document_height;
  double width_value, height_value;
  int16_t width_unit, height_unit;
  double shown_resolution;
  int16_t resolution_unit;  // 1 per inch, 2 per centimetre
  double resolution;        // pixels an inch
  double start_resolution;  // pixels an inch, the document's
  double start_width, start_height, start_shown_resolution;
  bool refresh_title;
};

Handle item_of(const size_state& s, int16_t item) { return dialog_item_handle(s.dialog, item); }

double width_pixels(const size_state& s, double value, double resolution) {
  return units_to_pixels(value, s.width_unit, resolution, s.document_width);
}
double height_pixels(const size_state& s, double value, double resolution) {
  return units_to_pixels(value, s.height_unit, resolution, s.document_height);
}

void append_message(Str255 text, int16_t message) {
  Str255 words;
  GetIndString(words, 1, message);
  append_pstring(text, words);
}

// A field set by the dialog that holds the text caret has all its text selected again.
void reselect_if_editing(const size_state& s, int16_t item) {
  // editField counts from zero, so adding 1 matches the dialog item number.
  if (reinterpret_cast<DialogPeek>(s.dialog)->editField + 1 == item) SelectDialogItemText(s.dialog, item, 0, 32767);
}
void show_number_text(const size_state& s, int16_t item, double value, int16_t unit) {
  set_item_unit_value(item_of(s, item), value, unit);
  reselect_if_editing(s, item);
}
void show_resolution(const size_state& s) {
  set_item_real1(item_of(s, resolution_item), s.shown_resolution);
  reselect_if_editing(s, resolution_item);
}

// The unit's name as its pop-up menu lists it.
void show_unit_name(const size_state& s, int16_t item, int16_t menu_id, int16_t unit) {
  Str255 name = {0};
  if (MenuHandle menu = GetMenuHandle(menu_id)) GetMenuItemText(menu, unit, name);
  // A missing menu or an empty item text falls back to the unit's name in string list 6.
  if (name[0] == 0) GetIndString(name, unit_names_list, unit);
  SetDialogItemText(item_of(s, item), name);
}

void show_starting_values(const size_state& s) {
  show_number_text(s, start_width_item, s.start_width, s.width_unit);
  show_number_text(s, start_height_item, s.start_height, s.height_unit);
  set_item_real1(item_of(s, start_resolution_item), s.start_shown_resolution);
  show_unit_name(s, start_width_unit_item, width_units_menu, s.width_unit);
  show_unit_name(s, start_height_unit_item, height_units_menu, s.height_unit);
  Str255 name;
  GetIndString(name, unit_names_list, int16_t(resolution_unit_names + s.resolution_unit));
  SetDialogItemText(item_of(s, start_resolution_unit_item), name);
}

void select_field(const size_state& s, int16_t item) { SelectDialogItemText(s.dialog, item, 0, 32767); }

void set_keep_box(const size_state& s) {
  SetControlValue(reinterpret_cast<ControlHandle>(item_of(s, keep_pixels_item)), keep_pixel_dimensions ? 1 : 0);
}

// Installed at open as the draw procedure of both group-box user items; the Dialog Manager passes
// the item number.
void draw_size_items(DialogPtr dialog, int16_t item) {
  Rect box;
  dialog_item_handle(dialog, item, &box);
  draw_group_box(dialog, &box, item);
}

// The new size's memory as the title of its group box, the old title's band erased first.
void refresh_new_size_title(size_state& s) {
  Str255 old_text, text = {0};
  Handle title = item_of(s, new_title_item);
  GetDialogItemText(title, old_text);
  Rect box;
  dialog_item_handle(s.dialog, new_box_item, &box);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(s.dialog);
  // The band spans the old title's width plus 6-pixel margins across the box's top edge, so a
  // shorter new title leaves no stale pixels. The port is switched because StringWidth and
  // EraseRect use the current port.
  const Rect band = {int16_t(box.top - 6), int16_t(box.left + 6), int16_t(box.top + 6),
                     int16_t(box.left + 6 + StringWidth(old_text) + 6)};
  EraseRect(&band);
  SetPort(saved);
  append_message(text, new_size_text);
  image_size_memory_text(s.width_value, s.height_value, s.resolution, s.width_unit, s.height_unit, s.document_width,
                         s.document_height, text);
  SetDialogItemText(title, text);
  draw_group_box(s.dialog, &box, new_box_item);
  s.refresh_title = false;
}

void clear_keep_box(size_state& s) {
  keep_pixel_dimensions = false;
  set_keep_box(s);
}

// A width (or height) was typed: the other side follows in proportion; with the pixels kept
// the resolution follows instead.
void length_typed(size_state& s, bool width) {
  double& value = width ? s.width_value : s.height_value;
  double& other_value = width ? s.height_value : s.width_value;
  const int16_t unit = width ? s.width_unit : s.height_unit;
  const int16_t other_unit = width ? s.height_unit : s.width_unit;
  const int16_t side = width ? s.document_width : s.document_height;
  const int16_t other_side = width ? s.document_height : s.document_width;
  value = get_item_real(item_of(s, width ? width_item : height_item));
  // An empty or non-positive entry falls back to the starting value.
  if (value <= 0) value = width ? s.start_width : s.start_height;
  // A percent other than 100, or a pixel count other than the document's side, would change the
  // pixels, so keeping them is switched off.
  if (keep_pixel_dimensions &&
      ((unit == unit_percent && std::round(value * 100) / 100 != 100.0) || (unit == unit_pixels && std::round(value) != side)))
    clear_keep_box(s);
  const double pixels = units_to_pixels(value, unit, s.resolution, side);
  // The other side scales by the document's proportions: with 800 by 600, typing 400 pixels of
  // width gives 400 × 600 / 800 = 300 pixels of height. It stays unchanged when it is shown in
  // pixels and the pixels are kept.
  if (!(other_unit == unit_pixels && keep_pixel_dimensions)) {
    const double other_pixels = pixels * other_side / side;
    other_value = pixels_to_units(other_pixels, other_unit, s.resolution, other_side);
    show_number_text(s, width ? height_item : width_item, other_value, other_unit);
  }
  if (keep_pixel_dimensions && unit != unit_pixels && unit != unit_percent) {
    // The printed size changes, the pixels stay: the resolution is what follows.
    const double at_start = units_to_pixels(value, unit, s.start_resolution, side);
    // If the typed value comes to 360 pixels at the start resolution on an 800-pixel side shown at
    // 72, the shown resolution becomes 72 × 800 / 360 = 160.
    s.shown_resolution = s.start_shown_resolution * side / at_start;
    s.resolution = per_inch(s.shown_resolution, s.resolution_unit);
    show_resolution(s);
  } else {
    // The pixel count may have changed, so the memory title is redrawn at the top of the loop.
    s.refresh_title = true;
  }
}

void length_unit_chosen(size_state& s, bool width, int16_t old_unit, int16_t new_unit) {
  double& value = width ? s.width_value : s.height_value;
  double& start = width ? s.start_width : s.start_height;
  const int16_t side = width ? s.document_width : s.document_height;
  // With pixels kept, the count is always the document's side, so switching units cannot drift it.
  const double pixels = keep_pixel_dimensions ? side : units_to_pixels(value, old_unit, s.resolution, side);
  (width ? s.width_unit : s.height_unit) = new_unit;
  // The starting value is reconverted at the document's resolution so the starting column reads in
  // the new unit.
  start = pixels_to_units(side, new_unit, s.start_resolution, side);
  value = pixels_to_units(pixels, new_unit, s.resolution, side);
  show_number_text(s, width ? width_item : height_item, value, new_unit);
  show_starting_values(s);
}

void resolution_typed(size_state& s) {
  s.shown_resolution = get_item_real(item_of(s, resolution_item));
  if (s.shown_resolution <= 0) s.shown_resolution = s.start_shown_resolution;
  s.resolution = per_inch(s.shown_resolution, s.resolution_unit);
  // Without kept pixels the lengths stand and the pixel count follows the resolution, so only the
  // title needs redrawing.
  if (!keep_pixel_dimensions) {
    s.refresh_title = true;
    return;
  }
  // The pixels stay: the printed size follows the resolution.
  for (const bool width : {true, false}) {
    const int16_t unit = width ? s.width_unit : s.height_unit;
    if (unit == unit_pixels || unit == unit_percent) continue;
    double& value = width ? s.width_value : s.height_value;
    // The printed size varies inversely: a start of 10 at 72 becomes 72 × 10 / 144 = 5 at 144.
    // Pixel and percent sides do not depend on resolution and are skipped.
    value = s.start_shown_resolution * (width ? s.start_width : s.start_height) / s.shown_resolution;
    show_number_text(s, width ? width_item : height_item, value, unit);
  }
}

void resolution_unit_chosen(size_state& s, int16_t new_unit) {
  if (new_unit == s.resolution_unit) return;
  // The per-inch resolution stays the same; only its shown number changes, by 2.54 one way or the
  // other.
  const double by = new_unit == resolution_per_inch ? centimetres_an_inch : 1 / centimetres_an_inch;
  s.shown_resolution *= by;
  s.start_shown_resolution *= by;
  s.resolution_unit = new_unit;
  show_resolution(s);
  show_starting_values(s);
}

void keep_box_clicked(size_state& s) {
  keep_pixel_dimensions = !keep_pixel_dimensions;
  set_keep_box(s);
  // Turning the box off keeps the current entries. Turning it on restores the starting values,
  // since the pixels are again the document's.
  if (!keep_pixel_dimensions) return;
  s.width_value = s.start_width;
  s.height_value = s.start_height;
  s.shown_resolution = s.start_shown_resolution;
  s.resolution = per_inch(s.shown_resolution, s.resolution_unit);
  show_number_text(s, width_item, s.width_value, s.width_unit);
  show_number_text(s, height_item, s.height_value, s.height_unit);
  show_resolution(s);
  s.refresh_title = true;
  select_field(s, width_item);
}

// OK: the numbers in range and the new size not too large; the factor, or none to stay.
bool accept_size(size_state& s, double* factor) {
  double width = 0, height = 0, shown = 0;
  if (!get_dialog_item_number(item_of(s, width_item), &width, smallest_value, largest_value) ||
      !get_dialog_item_number(item_of(s, height_item), &height, smallest_value, largest_value) ||
      !get_dialog_item_number(item_of(s, resolution_item), &shown, smallest_value, largest_value))
    return false;
  // The resolution is taken from the field at OK, so apply_size uses exactly what was confirmed.
  s.resolution = per_inch(shown, s.resolution_unit);
  if (keep_pixel_dimensions) {
    *factor = 1.0;
    return true;
  }
  const double new_width = width_pixels(s, width, s.resolution), new_height = height_pixels(s, height, s.resolution);
  if (new_width > largest_side || new_height > largest_side) {
    report_error(too_large_message);
    return false;
  }
  *factor = std::sqrt(new_width * new_height / (double(s.document_height) * s.document_width));
  return true;
}

// The document takes the dialog's units and resolution; the pixels are resampled when the
// factor is not 1.
void apply_size(image_record* document, const size_state& s, double factor) {
  // A percent is relative to the current size, so it is not kept as the document's unit.
  if (s.width_unit != unit_percent) document->width_unit = s.width_unit;
  if (s.height_unit != unit_percent) document->height_unit = s.height_unit;
  document->resolution_unit = s.resolution_unit;
  const float resolution = float(s.resolution);
  // Factors within 0.001 of 1 do not resample; only the resolution changes.
  if (factor >= 0.999 && factor < 1.001) {
    const double previous = document->resolution;
    if (document->resolution != resolution) {
      document->resolution = resolution;
      document->changed = 1;
      adjust_menus_now();
    }
    if (factor != 1.0) {
      report_error(too_small_change_message);
    } else if (begin_undo(document, undo_resolution, image_size_undo_name)) {
      newest_undo_record(document)->saved_resolution = previous;
    }
    return;
  }
  resample_document(factor, resolution);
}

}  // namespace

void image_size_memory_text(double width_value, double height_value, double resolution, int16_t width_unit,
                            int16_t height_unit, int16_t document_width, int16_t document_height, Str255 text) {
  const double width = units_to_pixels(width_value, width_unit, resolution, document_width);
  const double height = units_to_pixels(height_value, height_unit, resolution, document_height);
  // The size assumes 4 bytes a pixel. Adding 1023 or 1048575 before truncating rounds up: 300 by
  // 200 gives 240000 bytes, shown as 235 KB.
  const double bytes = std::round(width) * std::round(height) * 4;
  const bool small = bytes < 1048576;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld",
                small ? (long long)((bytes + 1023) / 1024) : (long long)((bytes + 1048575) / 1048576));
  // The digits become a length-prefixed string in place, ready to append.
  c_to_pstr(digits);
  append_pstring(text, reinterpret_cast<const unsigned char*>(digits));
  append_message(text, small ? kilobytes_text : megabytes_text);
}

void image_size_command() {
  image_record* document = current_document;
  if (document == nullptr || document->width <= 0 || document->height <= 0) return;
  SetCursor(&arrow_cursor);
  DialogPtr dialog = new_dialog_centred_half(image_size_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  init_dialog_popups(dialog);
  size_state s{};
  s.dialog = dialog;
  s.document_width = document->width;
  s.document_height = document->height;
  const int16_t preferred = effect_hooks.preferred_unit();
  // Only a preferred unit within the range from pixels to percent is used; otherwise the dialog
  // starts in pixels.
  s.width_unit = s.height_unit = preferred >= unit_pixels && preferred <= unit_percent ? preferred : int16_t(unit_pixels);
  s.resolution_unit = document->resolution_unit == resolution_per_inch ? 1 : 2;
  // A document without a positive resolution is shown at 72 pixels an inch.
  s.resolution = s.start_resolution = document->resolution > 0 ? document->resolution : 72.0;
  s.width_value = s.start_width = pixels_to_units(s.document_width, s.width_unit, s.resolution, s.document_width);
  s.height_value = s.start_height = pixels_to_units(s.document_height, s.height_unit, s.resolution, s.document_height);
  s.shown_resolution = s.start_shown_resolution = shown_from_per_inch(s.resolution, s.resolution_unit);
  set_keep_box(s);

  show_number_text(s, width_item, s.width_value, s.width_unit);
  show_number_text(s, height_item, s.height_value, s.height_unit);
  set_item_real1(item_of(s, resolution_item), s.shown_resolution);
  // The pop-ups write their chosen item into these locals, while s keeps the old unit until a
  // handler converts the values.
  int16_t width_unit = s.width_unit, height_unit = s.height_unit, resolution_unit = s.resolution_unit;
  dialog_popup width_popup, height_popup, resolution_popup;
  install_dialog_popup(&width_popup, dialog, image_size_dialog_id, width_unit_item, -1, width_units_menu, nullptr,
                       &width_unit, nullptr, true);
  install_dialog_popup(&height_popup, dialog, image_size_dialog_id, height_unit_item, -1, height_units_menu, nullptr,
                       &height_unit, nullptr, true);
  install_dialog_popup(&resolution_popup, dialog, image_size_dialog_id, resolution_unit_item, -1,
                       resolution_units_menu, nullptr, &resolution_unit, nullptr, true);
  show_starting_values(s);

  Str255 title = {0};
  append_message(title, current_size_text);
  image_size_memory_text(s.width_value, s.height_value, s.resolution, s.width_unit, s.height_unit, s.document_width,
                         s.document_height, title);
  SetDialogItemText(item_of(s, current_title_item), title);
  title[0] = 0;
  append_message(title, new_size_text);
  image_size_memory_text(s.width_value, s.height_value, s.resolution, s.width_unit, s.height_unit, s.document_width,
                         s.document_height, title);
  SetDialogItemText(item_of(s, new_title_item), title);
  // The title texts are filled in and hidden, and each group box's user item is given
  // draw_size_items as its draw procedure.
  HideDialogItem(dialog, current_title_item);
  HideDialogItem(dialog, new_title_item);
  for (int16_t box : {current_box_item, new_box_item}) {
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect rect;
    GetDialogItem(dialog, box, &kind, &handle, &rect);
    SetDialogItem(dialog, box, kind, reinterpret_cast<Handle>(draw_size_items), &rect);
  }
  select_field(s, width_item);
  ShowWindow(dialog);
  for (dialog_popup* popup : {&width_popup, &height_popup, &resolution_popup}) draw_dialog_popup(popup);

  double factor = 1.0;
  bool confirmed = false;
  for (;;) {
    draw_default_ring(dialog);
    // The title is refreshed before each event, after whichever handler set the flag.
    if (s.refresh_title) refresh_new_size_title(s);
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == cancel_item) break;
    if (hit == ok_item) {
      // A rejected OK leaves the dialog open for correction.
      if (!accept_size(s, &factor)) continue;
      confirmed = true;
      break;
    }
    switch (hit) {
      case width_item: length_typed(s, true); break;
      case height_item: length_typed(s, false); break;
      case width_unit_item:
      case height_unit_item: {
        const bool width = hit == width_unit_item;
        const int16_t old_unit = width ? s.width_unit : s.height_unit;
        if (track_dialog_popup(width ? &width_popup : &height_popup))
          length_unit_chosen(s, width, old_unit, width ? width_unit : height_unit);
        break;
      }
      case resolution_item: resolution_typed(s); break;
      case resolution_unit_item:
        if (track_dialog_popup(&resolution_popup)) resolution_unit_chosen(s, resolution_unit);
        break;
      case keep_pixels_item: keep_box_clicked(s); break;
      case width_label_item: select_field(s, width_item); break;
      case height_label_item: select_field(s, height_item); break;
      case resolution_label_item: select_field(s, resolution_item); break;
      default: break;
    }
  }
  dispose_dialog_popups(dialog);
  DisposeDialog(dialog);
  // The document window becomes the current port again before the size is applied.
  if (document->window != nullptr) SetPort(static_cast<WindowPtr>(document->window));
  if (confirmed) apply_size(document, s, factor);
  adjust_menus_now();
}
