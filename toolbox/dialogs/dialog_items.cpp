// The items of a dialog: their handles, rectangles and kinds, item texts, the current edit
// field, hiding and showing, and the parameter texts.
#include <algorithm>
#include <array>
#include <cstring>

#include "toolbox/dialogs/dialog_internal.h"
#include "toolbox/memory.h"
#include "toolbox/windows/window_list.h"

namespace {
std::array<std::string, 4> params;

// The dialog whose item has the handle, and the item; false when none has it.
bool owner_of_item(Handle handle, DialogPtr* dialog, int16_t* number) {
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    if (w->windowKind != dialogKind || !reinterpret_cast<DialogPeek>(w)->items) continue;
    dialog_item item;
    for (int16_t i = 1; read_item(reinterpret_cast<DialogPeek>(w)->items, i, &item); ++i) {
      if (item.handle != handle) continue;
      *dialog = as_window(w);
      *number = i;
      return true;
    }
  }
  return false;
}

// Erases the item's place (edit frames included) and draws it again.
void redraw_item(DialogPtr dialog, int16_t number, const Rect& box) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  Rect reach = box;
  InsetRect(&reach, -3, -3);
  InsetRect(&reach, 1, 1);  // inside the edit frame
  EraseRect(&reach);
  draw_item(dialog, number);
  SetPort(saved);
}

void move_item(DialogPtr dialog, int16_t number, int16_t dh) {
  DialogPeek d = dialog_peek(dialog);
  dialog_item item;
  if (!read_item(d->items, number, &item)) return;
  bool hide = dh > 0;
  if (item_shown(item.box) != hide) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  Rect reach = item.box;
  InsetRect(&reach, -4, -4);
  if (item_kind(item.type) & ctrlItem) {
    auto control = reinterpret_cast<ControlHandle>(item.handle);
    hide ? HideControl(control) : ShowControl(control);
  } else {
    EraseRect(&reach);
    InvalRect(&reach);
  }
  OffsetRect(&item.box, dh, 0);
  write_item(d->items, number, item.handle, item.box, item.type);
  if (item_kind(item.type) == editText && d->editField == number - 1) {
    (**d->textH).viewRect = (**d->textH).destRect = item.box;
    if (hide) TEDeactivate(d->textH);
  }
  SetPort(saved);
}
}  // namespace

bool is_dialog(WindowPtr window) {
  WindowPeek w = window ? window_of_port(window) : nullptr;
  return w && w->windowKind == dialogKind;
}

std::string with_params(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += params[size_t(text[++i] - '0')];
      continue;
    }
    out += text[i];
  }
  return out;
}

void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
  ConstStr255Param texts[] = {p0, p1, p2, p3};
  for (size_t i = 0; i < params.size(); ++i)
    if (texts[i]) params[i].assign(reinterpret_cast<const char*>(texts[i] + 1), texts[i][0]);
}

int16_t CountDITL(DialogPtr dialog) { return item_count(dialog_peek(dialog)->items); }

void GetDialogItem(DialogPtr dialog, int16_t number, int16_t* kind, Handle* handle, Rect* box) {
  dialog_item item;
  if (!read_item(dialog_peek(dialog)->items, number, &item)) {
    // An item the list does not have (a damaged resource file): no handle, an empty box, and
    // the calls on items take no handle as nothing to do.
    if (kind) *kind = 0;
    if (handle) *handle = nullptr;
    if (box) *box = Rect{};
    return;
  }
  if (kind) *kind = item.type;
  if (handle) *handle = item.handle;
  if (box) *box = item.box;
}

void SetDialogItem(DialogPtr dialog, int16_t number, int16_t kind, Handle handle, const Rect* box) {
  write_item(dialog_peek(dialog)->items, number, handle, *box, uint8_t(kind));
}

void GetDialogItemText(Handle item, Str255 text) {
  text[0] = 0;
  if (!item) return;
  Size size = std::min<Size>(GetHandleSize(item), 255);
  text[0] = uint8_t(size);
  std::memcpy(text + 1, *item, size_t(size));
}

void SetDialogItemText(Handle handle, ConstStr255Param text) {
  if (!handle) return;
  DialogPtr dialog = nullptr;
  int16_t number = 0;
  bool owned = owner_of_item(handle, &dialog, &number);
  // The current edit field's highlight goes while its text changes.
  TEHandle te = owned && dialog_peek(dialog)->editField == number - 1 ? dialog_peek(dialog)->textH : nullptr;
  bool was_active = te && (**te).active;
  if (te) TEDeactivate(te);
  SetHandleSize(handle, text[0]);
  if (MemError() == noErr) std::memcpy(*handle, text + 1, text[0]);
  if (te) {
    (**te).teLength = int16_t(GetHandleSize(handle));
    (**te).selStart = (**te).selEnd = (**te).teLength;
    TECalText(te);
  }
  if (owned) {
    dialog_item item;
    read_item(dialog_peek(dialog)->items, number, &item);
    redraw_item(dialog, number, item.box);
  }
  if (was_active) TEActivate(te);
}

void SelectDialogItemText(DialogPtr dialog, int16_t number, int16_t start, int16_t end) {
  DialogPeek d = dialog_peek(dialog);
  dialog_item item;
  if (!d->textH || !read_item(d->items, number, &item) || item_kind(item.type) != editText) return;
  TEHandle te = d->textH;
  if (d->editField != number - 1) {
    bool active = (**te).active;
    TEDeactivate(te);
    // The text edit record takes the field's own text handle.
    (**te).hText = item.handle;
    (**te).teLength = int16_t(std::min<Size>(GetHandleSize(item.handle), te_max_length));
    (**te).selStart = (**te).selEnd = 0;
    (**te).destRect = (**te).viewRect = item.box;
    TECalText(te);
    d->editField = int16_t(number - 1);
    if (active) TEActivate(te);
  }
  TESetSelect(start, end, te);
}

void HideDialogItem(DialogPtr dialog, int16_t number) { move_item(dialog, number, hidden_item_offset); }
void ShowDialogItem(DialogPtr dialog, int16_t number) {
  move_item(dialog, number, int16_t(-hidden_item_offset));
}
