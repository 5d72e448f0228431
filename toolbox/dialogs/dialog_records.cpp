// Making dialogs from item lists and 'DLOG' resources, and taking them down.
#include <cstring>

#include "toolbox/dialogs/dialog_internal.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

namespace {
// Makes each item's handle: its control, its text, its icon or picture.
bool make_item_handles(DialogPtr dialog) {
  DialogPeek d = dialog_peek(dialog);
  dialog_item item;
  for (int16_t i = 1; read_item(d->items, i, &item); ++i) {
    Handle handle = nullptr;
    Str255 title;
    // The item's data bytes, behind a length byte, become a control's title.
    title[0] = uint8_t(item.data.size());
    std::memcpy(title + 1, item.data.data(), item.data.size());
    switch (item_kind(item.type)) {
      case ctrlItem + btnCtrl:
      case ctrlItem + chkCtrl:
      case ctrlItem + radCtrl:
        // Visible, value 0, range 0 to 1; the procID is the kind less ctrlItem. Example: type 5
        // (ctrlItem + chkCtrl) gives procID 1, a check box.
        handle = reinterpret_cast<Handle>(NewControl(dialog, &item.box, title, true, 0, 0, 1,
                                                     int16_t(item_kind(item.type) - ctrlItem), 0));
        // Any failure ends the building; NewColorDialog then disposes the half-made dialog.
        if (!handle) return false;
        break;
      case ctrlItem + resCtrl: {
        // The item's resource id names the control's resource; the item's rectangle replaces the
        // resource's.
        ControlHandle control = GetNewControl(item_resource_id(item), dialog);
        if (!control) return false;
        (**control).contrlRect = item.box;  // the item places the control
        handle = reinterpret_cast<Handle>(control);
        break;
      }
      case statText:
      case editText:
        // Each text item gets its own handle holding a copy of its text; CloseDialog disposes
        // these.
        if (PtrToHand(item.data.data(), &handle, Size(item.data.size())) != noErr) return false;
        break;
      case iconItem:
        // A missing resource leaves the slot empty: an icon item then falls back to an alert icon,
        // a picture item draws nothing.
        handle = GetResource(four_cc("ICON"), item_resource_id(item));
        break;
      case picItem:
        handle = GetResource(four_cc("PICT"), item_resource_id(item));
        break;
      default:
        break;
    }
    write_item(d->items, i, handle, item.box, item.type);
  }
  return true;
}

// A text edit record in the dialog's port, in the system font, for the first edit field.
bool make_text_edit(DialogPtr dialog) {
  DialogPeek d = dialog_peek(dialog);
  dialog_item item;
  for (int16_t i = 1; read_item(d->items, i, &item); ++i) {
    if (item_kind(item.type) != editText) continue;
    // One text edit record per dialog, shared by all edit fields; it starts on the first one.
    d->textH = TENew(&item.box, &item.box);
    if (!d->textH) return false;
    // With hText cleared and editField still -1, SelectDialogItemText installs the field's handle,
    // and the whole text starts selected.
    DisposeHandle((**d->textH).hText);  // the record takes the field's own text
    (**d->textH).hText = nullptr;
    SelectDialogItemText(dialog, i, 0, te_max_length);
    return true;
  }
  // A dialog without edit fields keeps textH null and still succeeds.
  return true;
}

// 'DLOG': bounds, procID, visible, goAway, refCon, item list id, title; big-endian.
struct dlog_template {
  Rect bounds;
  int16_t procID;
  bool visible;
  bool go_away;
  SRefCon refCon;
  int16_t items_id;
  Str255 title;
};

bool read_dlog(Handle h, dlog_template* dlog) {
  constexpr size_t title_at = 20;
  size_t size = size_t(GetHandleSize(h));
  auto data = reinterpret_cast<const uint8_t*>(*h);
  // The data must reach the title's length byte and all its characters. Example: a title of 5
  // characters needs at least 26 bytes.
  if (size <= title_at || size < title_at + 1 + data[title_at]) return false;
  dlog->bounds = {int16_t(read_be16(data)), int16_t(read_be16(data + 2)), int16_t(read_be16(data + 4)),
                  int16_t(read_be16(data + 6))};
  dlog->procID = int16_t(read_be16(data + 8));
  // Visible and goAway each fill a 2-byte word, so their flags are read at bytes 10 and 12; refCon
  // follows at 14.
  dlog->visible = data[10] != 0;
  dlog->go_away = data[12] != 0;
  dlog->refCon = int32_t(read_be32(data + 14));
  dlog->items_id = int16_t(read_be16(data + 18));
  std::memcpy(dlog->title, data + title_at, size_t(data[title_at]) + 1);
  return true;
}
}  // namespace

DialogPtr NewColorDialog(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible,
                         int16_t procID, WindowPtr behind, Boolean goAwayFlag, SRefCon refCon, Handle items) {
  if (!items || !*items) return nullptr;
  // The caller's resource-form list is converted into the dialog's own machine-form copy; the
  // caller's handle is left as it was.
  Handle list = items_from_resource(reinterpret_cast<const uint8_t*>(*items), size_t(GetHandleSize(items)));
  if (!list) return nullptr;
  // A record this call allocates starts zeroed.
  void* record = storage ? storage : NewPtrClear(sizeof(DialogRecord));
  if (!record) {
    DisposeHandle(list);
    return nullptr;
  }
  // The window starts hidden and is shown only after its items exist, so it never appears half
  // built.
  DialogPtr dialog = NewCWindow(record, bounds, title, false, procID, behind, goAwayFlag, refCon);
  if (!dialog) {
    DisposeHandle(list);
    // Only a record this call allocated is freed; a caller's storage is left alone.
    if (!storage) DisposePtr(static_cast<Ptr>(record));
    return nullptr;
  }
  DialogPeek d = dialog_peek(dialog);
  // dialogKind is what is_dialog and the item lookups test.
  d->window.windowKind = dialogKind;
  d->items = list;
  d->textH = nullptr;
  // editField must be -1 before make_text_edit so the first edit field is installed into the
  // record.
  d->editField = -1;
  d->editOpen = 0;
  d->aDefItem = 1;
  d->cancelItem = 0;
  d->ringed = false;
  d->alertIcon = -1;
  d->allocated = storage == nullptr;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  // Font and size are set in the dialog's port before any text edit record is made, so the records
  // take them.
  TextFont(systemFont);
  TextSize(12);
  bool made = make_item_handles(dialog) && make_text_edit(dialog);
  SetPort(saved);
  if (!made) {
    // allocated is already set, so DisposeDialog frees the record only when this call allocated
    // it.
    DisposeDialog(dialog);
    return nullptr;
  }
  dialog_item second;
  // A button as item 2 becomes the cancel item; run_alert sets its own cancel item afterward.
  if (read_item(list, 2, &second) && item_kind(second.type) == ctrlItem + btnCtrl) d->cancelItem = 2;
  if (visible) ShowWindow(dialog);
  return dialog;
}

DialogPtr NewDialog(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, SRefCon refCon, Handle items) {
  return NewColorDialog(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon, items);
}

DialogPtr GetNewDialog(int16_t dialogID, void* storage, WindowPtr behind) {
  Handle h = GetResource(four_cc("DLOG"), dialogID);
  if (!h || !*h) return nullptr;
  dlog_template dlog;
  bool read = read_dlog(h, &dlog);
  // The template has been copied out, so the 'DLOG' can be released before the dialog is built.
  ReleaseResource(h);
  if (!read) return nullptr;
  Handle items = GetResource(four_cc("DITL"), dlog.items_id);
  if (!items || !*items) return nullptr;
  return NewColorDialog(storage, &dlog.bounds, dlog.title, dlog.visible, dlog.procID, behind, dlog.go_away,
                        dlog.refCon, items);
}

void CloseDialog(DialogPtr dialog) {
  DialogPeek d = dialog_peek(dialog);
  CloseWindow(dialog);  // and its controls
  if (d->textH) {
    (**d->textH).hText = nullptr;  // the current field's text belongs to its item
    TEDispose(d->textH);
    d->textH = nullptr;
  }
  dialog_item item;
  for (int16_t i = 1; d->items && read_item(d->items, i, &item); ++i)
    if (item_kind(item.type) == statText || item_kind(item.type) == editText) DisposeHandle(item.handle);
  DisposeHandle(d->items);
  d->items = nullptr;
}

void DisposeDialog(DialogPtr dialog) {
  // The flag is read before CloseDialog so the record is freed only when the Dialog Manager
  // allocated it.
  bool allocated = dialog_peek(dialog)->allocated;
  CloseDialog(dialog);
  if (allocated) DisposePtr(reinterpret_cast<Ptr>(dialog));
}
