/*
 * Gives modeless dialogs their own event handling in place of the Dialog Manager's.
 * modeless_dialog_select sorts events by kind: clicks go to click, which finds the item under the
 * point, keys go to the active edit field's TextEdit record, and updates, activates and idle
 * events are handled here. The active field is read on each call from the dialog record's
 * editField, which is zero-based (item n is n - 1), and textH. Tab moves the active field through
 * tab_to_next_field.
 */
#include "shell/modeless_dialogs.h"

namespace {
// Items moved off to the right, with a left edge beyond this, count as hidden and are never tabbed
// to.
constexpr int16_t hidden_left = 8191;  // hidden items lie beyond this
constexpr int16_t whole_text = 32767;
constexpr char tab = '\t';

struct item_info {
  int16_t kind;
  Handle handle;
  Rect box;
};

item_info item_of(DialogPtr dialog, int16_t item) {
  item_info info = {0, nullptr, {0, 0, 0, 0}};
  GetDialogItem(dialog, item, &info.kind, &info.handle, &info.box);
  return info;
}

// Both tests drop the disabled bit first, so they match an item whether or not it is enabled.
bool is_kind(int16_t kind, int16_t wanted) { return (kind & ~itemDisable) == wanted; }
bool is_control(int16_t kind) { return (kind & ~itemDisable) >= ctrlItem && (kind & ~itemDisable) <= ctrlItem + resCtrl; }

DialogPeek peek(DialogPtr dialog) { return reinterpret_cast<DialogPeek>(dialog); }

bool click(const EventRecord* event, DialogPtr dialog, int16_t* item_hit) {
  bool hit = false;
  int16_t count = CountDITL(dialog);
  for (int16_t item = 1; item <= count; ++item) {
    item_info info = item_of(dialog, item);
    if (!PtInRect(event->where, &info.box)) continue;
    // A disabled item under the point ends the search with no hit.
    if (info.kind & itemDisable) return false;
    *item_hit = item;
    hit = true;
    if (is_control(info.kind)) {
      auto control = reinterpret_cast<ControlHandle>(info.handle);
      // A hilite of 255 marks an inactive control, which takes no click.
      if ((**control).contrlHilite == 255) return false;
      return TrackControl(control, event->where, nullptr) != 0;
    }
    if (is_kind(info.kind, editText)) {
      // A field that is not yet active becomes active with an empty selection, and TEClick then
      // places the caret; Shift extends the selection.
      if (peek(dialog)->editField != item - 1) SelectDialogItemText(dialog, item, 0, 0);
      TEHandle te = peek(dialog)->textH;
      if (te) {
        TEActivate(te);
        TEClick(event->where, (event->modifiers & shiftKey) != 0, te);
      }
    }
  }
  return hit;
}

// The next enabled, shown edit field after the active one, wrapping around.
void tab_to_next_field(DialogPtr dialog) {
  int16_t count = CountDITL(dialog);
  int16_t current = int16_t(peek(dialog)->editField + 1);
  for (int16_t step = 1; step <= count; ++step) {
    // Example with 5 items and item 2 active: the steps try 3, 4, 5, 1 and then 2 itself. With no
    // active field (current 0) the search starts at item 1.
    auto item = int16_t((current - 1 + step) % count + 1);
    item_info info = item_of(dialog, item);
    // The exact compare leaves out disabled edit fields, whose kind also holds itemDisable.
    if (info.kind == editText && info.box.left <= hidden_left) {
      SelectDialogItemText(dialog, item, 0, whole_text);
      return;
    }
  }
}
}  // namespace

bool modeless_dialog_select(const EventRecord* event, DialogPtr dialog, int16_t* item_hit) {
  // A dialog with no active field takes no keys and gets no activate or idle calls.
  TEHandle te = peek(dialog)->editField >= 0 ? peek(dialog)->textH : nullptr;
  switch (event->what) {
    case mouseDown:
      return click(event, dialog, item_hit);
    case keyDown:
    case autoKey:
      if (!te) return false;
      if ((event->message & charCodeMask) == tab)
        tab_to_next_field(dialog);
      else
        TEKey(int16_t(event->message & charCodeMask), te);
      *item_hit = int16_t(peek(dialog)->editField + 1);
      return true;
    case updateEvt:
      BeginUpdate(dialog);
      UpdateDialog(dialog, dialog->visRgn);
      EndUpdate(dialog);
      return false;
    case activateEvt:
      if (te) (event->modifiers & activeFlag) ? TEActivate(te) : TEDeactivate(te);
      return false;
    default:
      // Null events and every kind not named above come here, so the caret blinks.
      if (te) TEIdle(te);
      return false;
  }
}
