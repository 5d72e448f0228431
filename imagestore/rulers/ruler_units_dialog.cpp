// Dialog 149: the ruler unit of the current document, taken at once so the rulers follow.
#include "imagestore/rulers/rulers.h"
#include "imagestore/windows/document_windows.h"
#include "shell/dialog_helpers.h"
#include "shell/dialog_popups.h"
#include "shell/main_loop/event_loop.h"
#include "shell/menus/menu_bar.h"
#include "shell/messages.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t units_dialog_id = 149, units_menu = 136;
enum : int16_t { ok_item = 1, cancel_item = 2, unit_item = 3 };

// The unit is set first. The window is invalidated in its own port, then the rulers are redrawn at
// once; with no window only the unit changes.
void show_unit(image_record* image, int16_t unit) {
  image->ruler->unit = unit;
  WindowPtr window = static_cast<WindowPtr>(image->window);
  if (window == nullptr) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  InvalRect(&window->portRect);
  SetPort(saved);
  draw_rulers(image);
}

}  // namespace

void ruler_units_dialog() {
  image_record* image = current_document;
  if (image == nullptr || image->ruler == nullptr) return;
  DialogPtr dialog = new_dialog_centred_half(units_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  // The menu bar stays disabled while the dialog is modal, and the menus are adjusted after it
  // closes.
  disable_menu_bar();
  init_dialog_popups(dialog);
  // kept is the unit to restore on Cancel, while unit receives the popup's choices.
  const int16_t kept = image->ruler->unit;
  int16_t unit = kept;
  dialog_popup popup;
  install_dialog_popup(&popup, dialog, units_dialog_id, unit_item, -1, units_menu, nullptr, &unit, nullptr, true);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_dialog_popup(&popup);
  draw_default_ring(dialog);
  for (;;) {
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == ok_item) {
      // OK keeps the unit already shown and marks the document changed.
      image->changed = 1;
      break;
    }
    if (hit == cancel_item) {
      // Cancel redraws only when a choice differed from the kept unit.
      if (image->ruler->unit != kept) show_unit(image, kept);
      break;
    }
    // Each choice tracked in the popup is applied and drawn at once.
    if (hit == unit_item && track_dialog_popup(&popup)) show_unit(image, unit);
  }
  dispose_dialog_popups(dialog);
  DisposeDialog(dialog);
  adjust_program_menus();
}
