// Dialog events: which events belong to a dialog, what a click, a key or an update does to
// its items, and the modal loop with its standard keys.
#include "toolbox/dialogs/dialog_internal.h"
#include "toolbox/events/events.h"

namespace {
enum : uint8_t { enter_key = 3, tab_key = 9, return_key = 13, escape_key = 27 };

// Ticks are sixtieths of a second, so the flash lasts about 8/60 second.
constexpr UInt32 flash_ticks = 8;  // a button chosen by a key shows pressed this long

// The next shown edit field after the current one, wrapping around; 0 when none.
int16_t next_edit_field(DialogPeek d) {
  int16_t count = item_count(d->items);
  for (int16_t step = 1; step <= count; ++step) {
    // editField is 0-based, so this steps through the 1-based numbers after the current one.
    // Example: count 5, current item 5 (editField 4), step 1 gives 5 % 5 + 1 = 1, wrapping to item
    // 1; with no current field (-1) step 1 gives item 1. An empty list runs no steps and gives 0.
    int16_t number = int16_t((d->editField + step) % count + 1);
    dialog_item item;
    if (read_item(d->items, number, &item) && item_kind(item.type) == editText && item_enabled(item.type) &&
        item_shown(item.box))
      return number;
  }
  return 0;
}

// An item number the list does not have counts as disabled.
bool enabled(DialogPeek d, int16_t number) {
  dialog_item item;
  return read_item(d->items, number, &item) && item_enabled(item.type);
}

Boolean click(DialogPtr dialog, const EventRecord& event, int16_t* itemHit) {
  DialogPeek d = dialog_peek(dialog);
  SetPort(dialog);
  Point pt = event.where;
  GlobalToLocal(&pt);
  int16_t number = item_at(d->items, pt);
  dialog_item item;
  // item_at gives 0 when no item lies under the point.
  if (!number || !read_item(d->items, number, &item)) return false;
  switch (item_kind(item.type)) {
    case ctrlItem + btnCtrl:
    case ctrlItem + chkCtrl:
    case ctrlItem + radCtrl:
    case ctrlItem + resCtrl:
      // A release outside the control cancels the click: no item is reported.
      if (!TrackControl(reinterpret_cast<ControlHandle>(item.handle), pt, use_control_action)) return false;
      break;
    case editText:
      // Clicking another edit field first makes it current, moving the shared text edit record
      // onto it; Shift extends the selection.
      if (d->editField != number - 1) SelectDialogItemText(dialog, number, 0, 0);
      TEClick(pt, (event.modifiers & shiftKey) != 0, d->textH);
      break;
    default:
      break;
  }
  // A disabled item still reacts to the click (control tracked, text clicked) but is not reported.
  if (!item_enabled(item.type)) return false;
  *itemHit = number;
  return true;
}

Boolean key(DialogPtr dialog, const EventRecord& event, int16_t* itemHit) {
  DialogPeek d = dialog_peek(dialog);
  // Without a current edit field keys do nothing here; Command keys are never typed into a field.
  if (d->editField < 0 || (event.modifiers & cmdKey)) return false;
  if ((event.message & charCodeMask) == tab_key) {
    // Tab selects the whole text of the next field (0 to te_max_length) and is itself not reported
    // as a hit.
    if (int16_t next = next_edit_field(d)) SelectDialogItemText(dialog, next, 0, te_max_length);
    return false;
  }
  TEKey(int16_t(event.message & charCodeMask), d->textH);
  int16_t number = int16_t(d->editField + 1);
  // Each typed key reports the current field when that field is enabled.
  if (!enabled(d, number)) return false;
  *itemHit = number;
  return true;
}

// Shows the button pressed for a moment, as if clicked.
void flash_button(DialogPtr dialog, int16_t number) {
  dialog_item item;
  // Only plain buttons flash; a check box or radio button chosen by a key is still chosen, just
  // not shown pressed.
  if (!read_item(dialog_peek(dialog)->items, number, &item) || item_kind(item.type) != ctrlItem + btnCtrl) return;
  auto control = reinterpret_cast<ControlHandle>(item.handle);
  UInt32 end;
  HiliteControl(control, inButton);
  Delay(flash_ticks, &end);
  HiliteControl(control, 0);
}

// Return, Enter, Escape and Command-period: the item they choose, or 0.
int16_t standard_key_item(DialogPeek d, const EventRecord& event) {
  if (event.what != keyDown && event.what != autoKey) return 0;
  auto ch = uint8_t(event.message & charCodeMask);
  // A disabled default item gives 0, so Return and Enter then go on to ordinary handling and reach
  // the edit field; the cancel item is given without an enabled check.
  if (ch == return_key || ch == enter_key) return enabled(d, d->aDefItem) ? d->aDefItem : 0;
  if (ch == escape_key || (ch == '.' && (event.modifiers & cmdKey))) return d->cancelItem;
  return 0;
}

// A click outside the dialog beeps; its own title bar drags it.
void outside_click(DialogPtr dialog, const EventRecord& event) {
  WindowPtr window;
  int16_t part = FindWindow(event.where, &window);
  if (window == dialog && part == inDrag) {
    // Dragging is bounded by the box around the gray region, the whole desktop.
    Rect bounds = (**GetGrayRgn()).rgnBBox;
    DragWindow(dialog, event.where, &bounds);
  } else {
    SysBeep(1);
  }
}
}  // namespace

Boolean IsDialogEvent(const EventRecord* event) {
  switch (event->what) {
    case updateEvt:
    case activateEvt:
      // For update and activate events the message holds the window.
      return is_dialog(reinterpret_cast<WindowPtr>(event->message));
    case mouseDown: {
      WindowPtr window;
      // Only the content counts: a click in the dialog's title bar is not a dialog event.
      return FindWindow(event->where, &window) == inContent && is_dialog(window);
    }
    default:
      // Keys, null and other events belong to the dialog only while it is the front window.
      return is_dialog(FrontWindow());
  }
}

Boolean DialogSelect(const EventRecord* event, DialogPtr* dialog, int16_t* itemHit) {
  GrafPtr saved;
  GetPort(&saved);
  Boolean hit = false;
  switch (event->what) {
    case updateEvt:
    case activateEvt: {
      *dialog = reinterpret_cast<WindowPtr>(event->message);
      DialogPeek d = dialog_peek(*dialog);
      if (event->what == updateEvt) {
        BeginUpdate(*dialog);
        // Between BeginUpdate and EndUpdate the visible region is clipped to what needs redrawing,
        // so only items meeting it are drawn.
        UpdateDialog(*dialog, (*dialog)->visRgn);
        EndUpdate(*dialog);
      } else if (d->textH) {
        (event->modifiers & activeFlag) ? TEActivate(d->textH) : TEDeactivate(d->textH);
      }
      break;
    }
    case mouseDown:
      FindWindow(event->where, dialog);
      hit = click(*dialog, *event, itemHit);
      break;
    case keyDown:
    case autoKey:
      *dialog = FrontWindow();
      hit = key(*dialog, *event, itemHit);
      break;
    default:
      *dialog = FrontWindow();
      // Null events make the caret blink.
      if (dialog_peek(*dialog)->textH) TEIdle(dialog_peek(*dialog)->textH);
      break;
  }
  // The port is restored because updating and clicking set it to the dialog.
  SetPort(saved);
  return hit;
}

void ModalDialog(ModalFilterProcPtr filter, int16_t* itemHit) {
  DialogPtr dialog = FrontWindow();
  // When the front window is not a dialog the call returns at once and leaves itemHit unchanged.
  if (!is_dialog(dialog)) return;
  DialogPeek d = dialog_peek(dialog);
  for (;;) {
    EventRecord event;
    // With an edit field the wait lasts one caret interval so the caret blinks on time; otherwise
    // 30 ticks.
    WaitNextEvent(everyEvent, &event, d->textH ? GetCaretTime() : 30, nullptr);
    if (filter && filter(dialog, &event, itemHit)) return;
    // Standard keys are checked before the event reaches the dialog, so Return or Escape chooses
    // an item instead of being typed into the edit field.
    if (int16_t chosen = standard_key_item(d, event)) {
      flash_button(dialog, chosen);
      *itemHit = chosen;
      return;
    }
    if (event.what == mouseDown && !IsDialogEvent(&event)) {
      outside_click(dialog, event);
      continue;
    }
    // Emptying another window's update region by BeginUpdate and EndUpdate stops the same update
    // event from being posted again and again.
    if (event.what == updateEvt && !is_dialog(reinterpret_cast<WindowPtr>(event.message))) {
      BeginUpdate(reinterpret_cast<WindowPtr>(event.message));
      EndUpdate(reinterpret_cast<WindowPtr>(event.message));
      continue;
    }
    // Command keys other than Command-period, handled above, are dropped.
    if ((event.what == keyDown || event.what == autoKey) && (event.modifiers & cmdKey)) continue;
    DialogPtr which;
    // The call ends only on an item hit in this dialog.
    if (IsDialogEvent(&event) && DialogSelect(&event, &which, itemHit) && which == dialog) return;
  }
}
