/*
 * Runs an effect's modal dialog. run_effect_dialog keeps a copy of the settings, opens the dialog,
 * points the preview user item at a drawing procedure and calls the effect's install hook, then
 * shows the window and loops on ModalDialog. The file-scope running pointer gives the drawing
 * procedure, the cursor and the filter access to the effect's hooks, since toolbox callbacks
 * receive only the dialog; it is set before the item is installed and cleared on close. The filter
 * sends keys, outside clicks and idle time to the effect's optional hooks and invalidates the
 * preview whenever a hook reports a change.
 */
#include "effects/effect_dialog.h"

#include <cstring>

#include "effects/effect_neighbours.h"
#include "floaters/floater_neighbours.h"
#include "shell/dialog_helpers.h"
#include "shell/main_loop/dialog_event_filter.h"
#include "shell/messages.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Item numbers of OK and Cancel; the loop and the filter compare hits against them.
constexpr int16_t ok_item = 1, cancel_item = 2;
// Message number passed to report_error when the settings copy or the effect's install runs short
// of memory.
constexpr int16_t message_no_memory = 11;

// The dialog that runs now, for the preview item's drawing procedure.
const effect_dialog* running = nullptr;
// Copied from the target when the dialog opens, so the preview mixes by the mask exactly as the
// real rows will.
bool running_through_mask = false;

// Installed as the preview item's procedure; both parameters are ignored, so preview_effect_now
// can call it with null. The watch shows while the effect's own preview, or else the kernel rows,
// fill the box; then the arrow comes back and the box is drawn.
void draw_effect_preview(DialogPtr, int16_t) {
  if (running == nullptr) return;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  if (running->preview != nullptr)
    running->preview(running_through_mask);
  else
    preview_effect_rows(running_through_mask, running->kernel(), running->mask_shown_grey);
  SetCursor(&arrow_cursor);
  draw_preview();
}

// The cursor while the mouse rests: the effect's own, or the hand over the preview box.
void rest_cursor(DialogPtr dialog, const EventRecord* event) {
  // The hook works in the dialog's local coordinates, so the port is switched for GlobalToLocal
  // and restored whatever the hook answers.
  if (running->rest_cursor != nullptr) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(dialog);
    Point where = event->where;
    GlobalToLocal(&where);
    const bool set = running->rest_cursor(dialog, where);
    SetPort(saved);
    // The effect chose a cursor, and the fallback below must not overwrite it.
    if (set) return;
  }
  if (running->preview_item != 0) preview_cursor(event);
  else SetCursor(&arrow_cursor);
}


// A click: the dialog's own content goes on to its items (the preview box first lets the
// user drag its picture); anything else is offered to the effect and then to the program.
void effect_dialog_click(DialogPtr dialog, EventRecord* event) {
  WindowPtr window = nullptr;
  const int16_t part = FindWindow(event->where, &window);
  // A content click in the dialog returns without being passed on, so ModalDialog hits the item
  // under it after the preview box has had its chance to drag the picture.
  if (window == dialog && part == inContent) {
    if (running->preview_item != 0) track_preview_scroll(event);
    return;
  }
  // A click in another window goes first to the effect, and the preview is invalidated when it
  // reports a change; every click that is not dialog content reaches the program, so palettes
  // still respond.
  if (window != dialog && running->outside_click != nullptr && running->outside_click(dialog, event) &&
      running->preview_item != 0)
    invalidate_preview();
  pass_event_to_program(dialog, event);
}

// Answers true only for a key that names a button, which ends ModalDialog with that item; every
// other event is handled or passed on and answered false.
Boolean effect_dialog_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  switch (event->what) {
    case nullEvent:
      // Idle time polls follow_settings, so changes made through palettes reach the preview, and
      // then resets the resting cursor.
      if (running->follow_settings != nullptr && running->follow_settings(dialog) && running->preview_item != 0)
        invalidate_preview();
      rest_cursor(dialog, event);
      return false;
    case keyDown:
      *item_hit = button_of_key(event);
      // Only a key that names no button (0) is offered to the effect.
      if (*item_hit == 0 && running->key != nullptr && running->key(dialog, event) && running->preview_item != 0)
        invalidate_preview();
      return *item_hit != 0;
    case mouseDown:
      effect_dialog_click(dialog, event);
      return false;
    case updateEvt:
    case activateEvt:
      // Events for the dialog only refresh the cursor and are left to ModalDialog; those for other
      // windows go to the program so they redraw.
      if (reinterpret_cast<WindowPtr>(event->message) == dialog) {
        rest_cursor(dialog, event);
        return false;
      }
      pass_event_to_program(dialog, event);
      return false;
    case mouseUp:
    case osEvt:
      pass_event_to_program(dialog, event);
      return false;
    default:
      return false;
  }
}

// The preview and the effect's items are freed while the dialog still exists; running is cleared
// last, so a later preview_effect_now finds nothing.
void close_effect_dialog(const effect_dialog& effect, DialogPtr dialog) {
  if (effect.preview_item != 0) dispose_preview();
  if (effect.dispose != nullptr) effect.dispose(dialog);
  DisposeDialog(dialog);
  running = nullptr;
}

}  // namespace

// Draws at once rather than invalidating; does nothing when no dialog runs or the effect has no
// preview item.
void preview_effect_now() {
  if (running != nullptr && running->preview_item != 0) draw_effect_preview(nullptr, 0);
}

bool run_effect_dialog(const effect_dialog& effect, const effect_target& target) {
  SetCursor(&arrow_cursor);
  // The settings are copied before anything opens, so Cancel can restore them; without memory no
  // dialog is opened.
  Ptr kept = NewPtr(Size(effect.settings_size));
  if (kept == nullptr) {
    report_error(message_no_memory);
    return false;
  }
  std::memcpy(kept, effect.settings, effect.settings_size);
  DialogPtr dialog = new_dialog_centred_half(effect.dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) {
    DisposePtr(kept);
    return false;
  }
  SetPort(dialog);
  // Must be set before the item and install hook, since the drawing procedure reads it.
  running = &effect;
  running_through_mask = target.through_mask;
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box = {};
  // The item's rectangle stays in box and becomes the area begin_preview fills.
  if (effect.preview_item != 0) {
    GetDialogItem(dialog, effect.preview_item, &kind, &handle, &box);
    SetDialogItem(dialog, effect.preview_item, kind, reinterpret_cast<Handle>(draw_effect_preview), &box);
  }
  // An unset install counts as success. On failure here or in begin_preview the dialog is closed,
  // which also calls dispose; only an install failure is reported.
  const bool installed = effect.install == nullptr || effect.install(dialog);
  if (!installed || (effect.preview_item != 0 && !begin_preview(dialog, target.image, &target.rect, &box))) {
    if (!installed) report_error(message_no_memory);
    close_effect_dialog(effect, dialog);
    DisposePtr(kept);
    return false;
  }
  ShowWindow(dialog);
  draw_default_ring(dialog);
  effect_hooks.disable_menu_bar();
  int16_t hit = 0;
  // OK refused by ok_allowed goes on; Cancel ends the loop; OK ends it unless the preview is busy;
  // other items except the preview go to item_hit.
  for (;;) {
    ModalDialog(effect_dialog_filter, &hit);
    const bool busy = effect.preview_item != 0 && preview.busy;
    if (hit == ok_item && effect.ok_allowed != nullptr && !effect.ok_allowed(dialog)) continue;
    if (hit == cancel_item || (hit == ok_item && !busy)) break;
    if (hit == ok_item) continue;
    if (hit != effect.preview_item && effect.item_hit != nullptr && effect.item_hit(dialog, hit) &&
        effect.preview_item != 0)
      invalidate_preview();
  }
  // Only Cancel restores the kept bytes; OK keeps what the dialog wrote.
  if (hit == cancel_item) std::memcpy(effect.settings, kept, effect.settings_size);
  DisposePtr(kept);
  close_effect_dialog(effect, dialog);
  // The port, switched to the dialog on opening, is moved to the document's window when it has
  // one.
  if (target.document->window != nullptr) SetPort(static_cast<WindowPtr>(target.document->window));
  // The menus come back whether or not the effect goes on.
  adjust_menus_now();
  return hit == ok_item;
}
