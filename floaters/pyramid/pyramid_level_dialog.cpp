// The resolution dialog of pyramid images (dialog 91).
#include "floaters/pyramid/pyramid_level_dialog.h"

#include <algorithm>
#include <cmath>

#include "floaters/floater_neighbours.h"
#include "floaters/pyramid/pyramid_record.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/main_loop/dialog_event_filter.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t level_dialog_id = 91;
enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  resolution_item = 3,
  unit_item = 4,
  file_width_item = 5,
  file_height_item = 6,
  file_memory_item = 7,
  file_memory_unit_item = 8,
  file_resolution_item = 9,
  file_unit_item = 10,
  read_width_item = 11,
  read_height_item = 12,
  read_memory_item = 13,
  read_memory_unit_item = 14,
  bias_item = 15,
  resolution_label_item = 16,
  bias_label_item = 17,
  bias_percent_item = 18,
};
// Indexes into string list 1. show_memory picks kilobytes for sizes under 1,048,576 bytes and
// megabytes from there up.
constexpr int16_t kilobytes_text = 83, megabytes_text = 84;  // of string list 1
constexpr int16_t unit_names_list = 6, per_inch_name = 7, per_centimetre_name = 8;
constexpr double centimetres_an_inch = 2.54;
// The range OK accepts for the typed resolution, in whichever unit is shown. Only accepted checks
// it, so recalculate also sizes numbers outside it.
constexpr double smallest_resolution = 0.2, largest_resolution = 10'000.0;

Handle item_of(DialogPtr dialog, int16_t item) { return dialog_item_handle(dialog, item); }

// The memory of a size: the number in K below 1 MB, otherwise in MB, and the unit's text.
void show_memory(DialogPtr dialog, int16_t number_item, int16_t unit_item, double width, double height) {
  // Four bytes a pixel, with the sides rounded first because read sizes arrive as doubles.
  // Example: 1000 x 800 gives 3,200,000 bytes, which is at least 1 MB, so (3,200,000 + 1,048,575)
  // / 1,048,576 floors to 4 MB.
  const double bytes = std::round(width) * std::round(height) * 4;
  const bool small = bytes < 1'048'576;
  // Both branches round up, so any non-empty size shows at least 1, while a size of 0 shows 0 K.
  set_item_long(item_of(dialog, number_item),
                int32_t(small ? std::floor((bytes + 1023) / 1024) : std::floor((bytes + 1'048'575) / 1'048'576)));
  Str255 text;
  GetIndString(text, 1, small ? kilobytes_text : megabytes_text);
  SetDialogItemText(item_of(dialog, unit_item), text);
}

void set_whole(DialogPtr dialog, int16_t item, double value) {
  // Clamped to INT32_MAX before the int32_t conversion, so an oversized read side still shows a
  // number rather than overflowing the cast.
  set_item_long(item_of(dialog, item), int32_t(std::min(value, double(INT32_MAX))));
}

// The size read at the typed resolution; OK is dimmed while it is too large.
void recalculate(DialogPtr dialog, const pyramid_record* pyramid, int16_t unit) {
  // The typed number is turned from the chosen unit into pixels per inch before sizing, so the
  // same text gives a different read size per unit.
  const double ppi = pyramid_per_inch(get_item_real(item_of(dialog, resolution_item)), unit);
  double height = 0, width = 0;
  pyramid_read_size(pyramid, ppi, &height, &width);
  set_whole(dialog, read_width_item, width);
  set_whole(dialog, read_height_item, height);
  // Example: a level 0 of 20,000 pixels wide at 300 ppi, read at 600 ppi, gives 40,000 over
  // 32,767, so OK gets hilite 255 (dimmed) and the memory fields are blanked.
  const bool fits = height <= pyramid_largest_read_side && width <= pyramid_largest_read_side;
  HiliteControl(reinterpret_cast<ControlHandle>(item_of(dialog, ok_item)), fits ? 0 : 255);
  if (fits) {
    show_memory(dialog, read_memory_item, read_memory_unit_item, width, height);
  } else {
    // A Pascal string of length 0, which clears the item's text.
    const unsigned char empty[1] = {0};
    SetDialogItemText(item_of(dialog, read_memory_item), empty);
    SetDialogItemText(item_of(dialog, read_memory_unit_item), empty);
  }
}

void show_file_values(DialogPtr dialog, const pyramid_record* pyramid) {
  // Only level 0, the full-size level, is described by the file fields.
  const pyramid_level_entry& level = pyramid->header.levels[0];
  set_item_long(item_of(dialog, file_width_item), level.width);
  set_item_long(item_of(dialog, file_height_item), level.height);
  show_memory(dialog, file_memory_item, file_memory_unit_item, level.width, level.height);
  // open_pyramid_record has already turned a 0 unit into 1. Any value other than 1 is named per
  // centimetre here.
  const int16_t file_unit = pyramid->header.resolution_unit;
  set_item_real1(item_of(dialog, file_resolution_item),
                 pyramid_shown_resolution(pyramid->header.pyramid_resolution / 65536.0, file_unit));
  Str255 name;
  GetIndString(name, unit_names_list, file_unit == 1 ? per_inch_name : per_centimetre_name);
  SetDialogItemText(item_of(dialog, file_unit_item), name);
}

// 0 to 32767 spans the whole text of the item.
void select_text(DialogPtr dialog, int16_t item) { SelectDialogItemText(dialog, item, 0, 32767); }

// OK: both numbers in range; the messages of get_dialog_item_number otherwise.
bool accepted(DialogPtr dialog, double* shown, double* percentage) {
  // Evaluation stops at the first failure, so a bad resolution leaves the bias neither read nor
  // reported.
  return get_dialog_item_number(item_of(dialog, resolution_item), shown, smallest_resolution, largest_resolution) &&
         get_dialog_item_number(item_of(dialog, bias_item), percentage, 0, 100);
}

// Return and Enter do not reach a dimmed OK: the size is too large. The palettes and documents
// that the dialog (or the open dialog before it) uncovered redraw while it is up: an update the
// dialog's loop spent unanswered would leave them blank.
Boolean level_dialog_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  // An update for any window that is not a dialog is handed to the program and returned as
  // unhandled, so ModalDialog keeps waiting.
  if (event->what == updateEvt && reinterpret_cast<WindowPeek>(event->message)->windowKind != dialogKind) {
    pass_event_to_program(dialog, event);
    return false;
  }
  // The check reads hilite 255, which recalculate sets. The swallowed key returns item 0, which
  // matches no case in the caller's loop.
  if (event->what == keyDown && button_of_key(event) == ok_item &&
      (**reinterpret_cast<ControlHandle>(item_of(dialog, ok_item))).contrlHilite == 255) {
    SysBeep(1);
    *item_hit = 0;
    return true;
  }
  return alert_key_filter(dialog, event, item_hit);
}

}  // namespace

// Unit 2 is per centimetre: 100 per cm gives 254 ppi. Every other unit is taken as per inch.
double pyramid_per_inch(double shown, int16_t unit) { return unit == 2 ? shown * centimetres_an_inch : shown; }
double pyramid_shown_resolution(double pixels_per_inch, int16_t unit) {
  return unit == 2 ? pixels_per_inch / centimetres_an_inch : pixels_per_inch;
}
// Example: 50% gives 0.5 x 65536 + 0.5 and truncates to 0, while 0% gives 32768.5, truncating to
// 32768 (half a level).
Fixed pyramid_level_offset(double percentage) { return Fixed((0.5 - percentage * 0.01) * 65536.0 + 0.5); }

bool choose_pyramid_level(pyramid_record* pyramid, Fixed* resolution, int16_t* unit, Fixed* level_offset) {
  SetCursor(&arrow_cursor);
  // When the dialog cannot be made, the outputs are left untouched.
  DialogPtr dialog = new_dialog_centred_half(level_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  init_dialog_popups(dialog);
  // Any unit but 2 starts as per inch. The popup writes its choice straight into chosen_unit
  // through the pointer passed below.
  int16_t chosen_unit = *unit == 2 ? int16_t(2) : int16_t(1);
  set_item_real1(item_of(dialog, resolution_item), pyramid_shown_resolution(*resolution / 65536.0, chosen_unit));
  // The inverse of pyramid_level_offset: offset 0 shows 50, and offset -0.5 (-32768) shows 100.
  set_item_real1(item_of(dialog, bias_item), (0.5 - *level_offset / 65536.0) * 100);
  show_file_values(dialog, pyramid);
  dialog_popup unit_popup;
  install_dialog_popup(&unit_popup, dialog, level_dialog_id, unit_item, -1, resolution_units_menu, nullptr,
                       &chosen_unit, nullptr, true);
  // Done before ShowWindow, so the read size, OK's hilite and the memory are right on first
  // drawing.
  recalculate(dialog, pyramid, chosen_unit);
  select_text(dialog, resolution_item);
  ShowWindow(dialog);
  draw_dialog_popup(&unit_popup);
  bool confirmed = false;
  double shown = 0, percentage = 0;
  for (;;) {
    draw_default_ring(dialog);
    int16_t hit = 0;
    ModalDialog(level_dialog_filter, &hit);
    if (hit == cancel_item) break;
    // OK leaves only when both numbers are in range. Otherwise accepted has shown its message, and
    // OK falls through the switch unmatched.
    if (hit == ok_item && accepted(dialog, &shown, &percentage)) {
      confirmed = true;
      break;
    }
    switch (hit) {
      // Every edit of the resolution text resizes, so the read size follows typing.
      case resolution_item: recalculate(dialog, pyramid, chosen_unit); break;
      case unit_item:
        // The size is recalculated only when track_dialog_popup returns true.
        if (track_dialog_popup(&unit_popup)) recalculate(dialog, pyramid, chosen_unit);
        break;
      // A click on a label moves the selection into that label's field.
      case resolution_label_item: select_text(dialog, resolution_item); break;
      case bias_label_item:
      case bias_percent_item: select_text(dialog, bias_item); break;
      default: break;
    }
  }
  // The popups are disposed while their dialog still exists.
  dispose_dialog_popups(dialog);
  DisposeDialog(dialog);
  adjust_menus_now();
  // On Cancel the three outputs keep the values passed in.
  if (!confirmed) return false;
  *level_offset = pyramid_level_offset(percentage);
  *resolution = Fixed(pyramid_per_inch(shown, chosen_unit) * 65536.0 + 0.5);
  *unit = chosen_unit;
  return true;
}
