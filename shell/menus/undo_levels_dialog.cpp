/*
 * Runs the undo-levels dialog: it is centred, shows the present count fully selected, and stays
 * open until Cancel or an acceptable number.
 */
#include "shell/menus/undo_levels_dialog.h"

#include "imagestore/undo/undo_store.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text_utils.h"
#include "shell/dialog_helpers.h"

namespace {

enum : int16_t { ok_item = 1, cancel_item = 2, levels_item = 3 };

// Across: the middle of the main screen; down: the middle of the part below the menu bar.
void centre_below_menu_bar(DialogPtr dialog) {
  // For example, a 300 by 200 dialog on a 640 by 480 screen with a 20-pixel bar goes to left 170
  // and top 20 + (460 - 200) / 2 = 150.
  const Rect bounds = dialog->portRect;
  const Rect screen = (**GetMainDevice()).gdRect;
  const int top_limit = screen.top + GetMBarHeight();
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  MoveWindow(dialog, int16_t(screen.left + (screen.right - screen.left - width) / 2),
             int16_t(top_limit + (screen.bottom - top_limit - height) / 2), true);
}

}  // namespace

void undo_levels_dialog() {
  DialogPtr dialog = GetNewDialog(undo_levels_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return;
  centre_below_menu_bar(dialog);
  Str255 text;
  NumToString(undo_levels(), text);
  SetDialogItemText(dialog_item_handle(dialog, levels_item), text);
  // Selects the whole text so that typing replaces it.
  SelectDialogItemText(dialog, levels_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  for (;;) {
    int16_t hit = 0;
    ModalDialog(nullptr, &hit);
    if (hit == cancel_item) break;
    // Hits on items other than OK and Cancel keep the loop going.
    if (hit != ok_item) continue;
    int32_t levels = 0;
    GetDialogItemText(dialog_item_handle(dialog, levels_item), text);
    StringToNum(text, &levels);
    if (levels >= 1 && levels <= undo_pool_size) {
      DisposeDialog(dialog);
      set_undo_levels(int16_t(levels));
      return;
    }
    // A number outside 1 to undo_pool_size beeps, and the dialog stays for another try.
    SysBeep(1);
  }
  DisposeDialog(dialog);
}
