/*
 * Runs modal dialogs that ask for a name in item 3. name_dialog_filter sees every event: it dims
 * OK while the name is empty and turns keys into button hits. run_name_dialog loops on ModalDialog
 * until Cancel, or until OK with a name that accept_name passes. ask_name builds, shows and
 * disposes of a dialog around that loop. A caller running its own dialog must make it the current
 * port first, because ModalDialog and the filter act on the front dialog.
 */
#include "shell/name_dialog.h"

#include <cstring>

#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"

namespace {

constexpr int16_t name_too_long_message = 335;

bool name_is_empty(DialogPtr dialog) {
  Str255 name;
  GetDialogItemText(dialog_item_handle(dialog, name_dialog_name_item), name);
  return name[0] == 0;
}

// The name is read again on every event, so OK follows each keystroke: a hilite of 255 dims it and
// 0 enables it.
Boolean name_dialog_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  const bool empty = name_is_empty(dialog);
  HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, name_dialog_ok_item)), empty ? 255 : 0);
  if (event->what != keyDown && event->what != autoKey) return false;
  const int16_t button = button_of_key(event);
  // A key that chooses no button (0), or OK while it is dimmed, goes on to the dialog as an
  // ordinary key.
  if (button == 0 || (button == name_dialog_ok_item && empty)) return false;
  *item_hit = button;
  return true;
}

// The name of item 3 when it is short enough; otherwise message 335 and false.
bool accept_name(DialogPtr dialog, StringPtr name) {
  Str255 typed;
  GetDialogItemText(dialog_item_handle(dialog, name_dialog_name_item), typed);
  // With longest_item_name 31, a name of 31 characters passes and one of 32 is refused.
  if (typed[0] > longest_item_name) {
    report_error(name_too_long_message);
    return false;
  }
  // The length byte is copied as well, so 5 characters take 6 bytes.
  std::memcpy(name, typed, size_t(typed[0]) + 1);
  return true;
}

}  // namespace

void set_name_item(DialogPtr dialog, ConstStr255Param name) {
  SetDialogItemText(dialog_item_handle(dialog, name_dialog_name_item), name);
  SelectDialogItemText(dialog, name_dialog_name_item, 0, 32767);
}

bool run_name_dialog(DialogPtr dialog, StringPtr name, const std::function<void(int16_t item)>& other_item) {
  for (;;) {
    int16_t hit = 0;
    ModalDialog(name_dialog_filter, &hit);
    if (hit == name_dialog_cancel_item) return false;
    if (hit == name_dialog_ok_item) {
      if (accept_name(dialog, name)) return true;
      // A refused name keeps the dialog open and loops back to ModalDialog.
      continue;
    }
    other_item(hit);
  }
}

bool ask_name(int16_t dialog_id, ConstStr255Param initial, StringPtr name) {
  DialogPtr dialog = new_dialog_centred_half(dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  SetPort(dialog);
  set_name_item(dialog, initial);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  // The empty action ignores any item other than OK and Cancel.
  const bool confirmed = run_name_dialog(dialog, name, [](int16_t) {});
  DisposeDialog(dialog);
  return confirmed;
}
