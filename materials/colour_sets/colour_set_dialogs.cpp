/*
 * Runs the colour set's two modal dialogs against the global set and its list window. Both dialogs
 * share one filter, which maps Return and Enter to OK and Escape to Cancel, and passes the
 * dialog's activate to the swatch list. Renaming appends the typed name at the block's end and
 * points the swatch at it; the old name's bytes stay in the block. The find dialog keeps OK
 * disabled until a search finds a swatch. OK then copies that swatch's colour into the chosen
 * colour and selects the swatch.
 */
#include "materials/colour_sets/colour_set_dialogs.h"

#include <algorithm>
#include <cstring>

#include "materials/colour_sets/colour_set.h"
#include "materials/colour_sets/colour_set_window.h"
#include "materials/current_colours.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/system.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t message_locked = 287;
constexpr int16_t rename_dialog_id = 115, find_dialog_id = 133;
enum : int16_t { ok_item = 1, cancel_item = 2, name_item = 3 };
enum : int16_t { by_name_item = 3, by_colour_item = 4, find_text_item = 5, search_item = 6, found_name_item = 7 };
constexpr int16_t return_key = 13, enter_key = 3, escape_key = 27;

// Turns a C string into the Pascal form the dialog item takes, cut to 255 characters.
void set_item_text(DialogPtr dialog, int16_t item, const char* text) {
  Str255 p;
  p[0] = uint8_t(std::min<size_t>(std::strlen(text), 255));
  std::memcpy(p + 1, text, p[0]);
  SetDialogItemText(dialog_item_handle(dialog, item), p);
}

void set_radio(DialogPtr dialog, bool by_name) {
  SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, by_name_item)), by_name);
  SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, by_colour_item)), !by_name);
}

void enable_ok(DialogPtr dialog, bool enabled) {
  // A hilite of 255 disables the button and 0 enables it.
  HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, ok_item)), enabled ? 0 : 255);
}

}  // namespace

void report_locked_set() { report_error(message_locked); }

int16_t find_swatch_containing(const char* text) {
  const int32_t length = int32_t(std::strlen(text));
  int16_t found = -1;
  // Excess is how many characters a name has beyond the text, and the smallest wins. It is
  // replaced only when strictly smaller, so the earliest of a tie stays. For the text "red", the
  // names "dark red" (excess 5) and "red" (excess 0) give "red". An empty text matches every name,
  // so the shortest name is found.
  int32_t best_excess = 0;
  for (int16_t i = 0; color_set.swatches != nullptr && i < color_set.count; ++i) {
    const char* name = swatch_name(*swatch_at(i));
    const int32_t name_length = int32_t(std::strlen(name));
    for (int32_t at = 0; at + length <= name_length; ++at) {
      if (!bytes_equal(name + at, text, int16_t(length))) continue;
      if (found < 0 || name_length - length < best_excess) {
        found = i;
        best_excess = name_length - length;
      }
      // One occurrence is enough to rate a name, since every later position gives the same excess.
      break;
    }
  }
  return found;
}

Boolean color_set_dialog_filter(DialogPtr dialog, EventRecord* event, int16_t* item) {
  if (event->what == activateEvt && reinterpret_cast<DialogPtr>(event->message) == dialog) {
    // The low modifier bit tells activation from deactivation.
    if (ListHandle list = color_set_list()) LActivate((event->modifiers & 1) != 0, list);
    return false;
  }
  if (event->what != keyDown && event->what != autoKey) return false;
  const int16_t c = int16_t(event->message & charCodeMask);
  if (c == return_key || c == enter_key) {
    *item = ok_item;
    return true;
  }
  if (c == escape_key) {
    *item = cancel_item;
    return true;
  }
  return false;
}

void rename_swatch_dialog(int16_t index) {
  if (color_set.swatches == nullptr || index < 0 || index >= color_set.count) return;
  if (color_set.locked) {
    report_locked_set();
    return;
  }
  DialogPtr dialog = new_dialog_centred_half(rename_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  set_item_text(dialog, name_item, swatch_name(*swatch_at(index)));
  SelectDialogItemText(dialog, name_item, 0, 32767);
  ShowWindow(dialog);
  SetPort(dialog);
  draw_default_ring(dialog);
  int16_t hit = 0;
  // ModalDialog returns for every item hit, including typing in the name field, so the loop waits
  // for OK or Cancel.
  do ModalDialog(color_set_dialog_filter, &hit);
  while (hit != ok_item && hit != cancel_item);
  if (hit == ok_item) {
    Str255 typed;
    GetDialogItemText(dialog_item_handle(dialog, name_item), typed);
    const size_t length = std::min<size_t>(typed[0], longest_swatch_name);
    const Size old_size = GetHandleSize(color_set.swatches);
    // Makes room for the capped name and its terminator; on failure the swatch keeps its old name.
    SetHandleSize(color_set.swatches, old_size + Size(length) + 1);
    if (MemError() != noErr) {
      DisposeDialog(dialog);
      SysBeep(1);
      return;
    }
    // Fetched again after the resize, which may have moved the block.
    char* bytes = reinterpret_cast<char*>(*color_set.swatches);
    std::memcpy(bytes + old_size, typed + 1, length);
    bytes[old_size + Size(length)] = 0;
    swatch_at(index)->name_at = uint32_t(old_size);
    set_swatch_cell(index);
    color_set.changed = 1;
  }
  DisposeDialog(dialog);
  // The cell is redrawn after the dialog is gone, on Cancel as well.
  if (ListHandle list = color_set_list()) LDraw(swatch_cell(index), list);
}

void find_swatch_dialog() {
  SetCursor(&arrow_cursor);
  DialogPtr dialog = show_centred_dialog(find_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  bool by_name = false;
  int16_t found = -1;
  set_radio(dialog, by_name);
  set_item_text(dialog, find_text_item, "");
  SelectDialogItemText(dialog, find_text_item, 0, 32767);
  enable_ok(dialog, false);
  for (;;) {
    int16_t hit = 0;
    ModalDialog(color_set_dialog_filter, &hit);
    if (hit == cancel_item) break;
    if (hit == ok_item) {
      // OK is ignored until a search has found a swatch; found keeps the last search's result even
      // across radio changes.
      if (found < 0) continue;
      *current_colors.chosen_edit = swatch_at(found)->color;
      color_changed();
      select_swatch(found);
      break;
    }
    if (hit == by_name_item || hit == find_text_item || hit == by_colour_item) {
      // A hit on the text field counts as choosing to search by name.
      by_name = hit != by_colour_item;
      set_radio(dialog, by_name);
    } else if (hit == search_item) {
      if (by_name) {
        Str255 typed;
        GetDialogItemText(dialog_item_handle(dialog, find_text_item), typed);
        char text[256];
        // typed[0] is at most 255, so the copy and its terminator fit in the 256 bytes.
        std::memcpy(text, typed + 1, typed[0]);
        text[typed[0]] = 0;
        found = find_swatch_containing(text);
      } else {
        uint8_t exact = 0;
        // Searching by colour looks for the swatch nearest the chosen colour and ignores the text
        // field.
        found = find_nearest_swatch(*current_colors.chosen_edit, &exact);
      }
      set_item_text(dialog, found_name_item, found >= 0 ? swatch_name(*swatch_at(found)) : "");
      enable_ok(dialog, found >= 0);
    }
  }
  DisposeDialog(dialog);
}
