// Drawing a dialog's items: controls by the Control Manager, texts wrapped in their
// rectangles, edit fields framed, icons, pictures, and user items by their procedures.
#include "toolbox/dialogs/dialog_internal.h"
#include "toolbox/memory.h"

namespace {
constexpr int16_t icon_bytes = 128;  // a 32 by 32 'ICON', 4 bytes a row
// The rectangle top 10, left 20, bottom 42, right 52: the 32 by 32 box where UpdateDialog draws
// the alert's icon.
constexpr Rect alert_icon_box = {10, 20, 42, 52};

// Text wrapped in the box, as a passing text edit record lays it out.
void draw_text_box(const std::string& text, const Rect& box) {
  // The box serves as both destination and view rectangle, so lines wrap at its width; the record
  // exists only for this one drawing and keeps no state between draws.
  TEHandle te = TENew(&box, &box);
  if (!te) return;
  TESetText(text.data(), int32_t(text.size()), te);
  TEUpdate(&box, te);
  TEDispose(te);
}

void plot_icon(Handle icon, const Rect& box) {
  // The bitmap points into the handle's block, so the handle stays locked until CopyBits is done.
  HLock(icon);
  BitMap bits = {*icon, 4, {0, 0, 32, 32}};
  // CopyBits scales the 32 by 32 image to the item's box when the box has another size.
  CopyBits(&bits, &qd.thePort->portBits, &bits.bounds, &box, srcCopy, nullptr);
  HUnlock(icon);
}

void draw_icon(const dialog_item& item) {
  // A missing or short 'ICON' falls back to the alert icon numbered by the item's resource id: ids
  // 0, 1 and 2 draw stop, note and caution, and any other id draws nothing.
  if (item.handle && *item.handle && GetHandleSize(item.handle) >= icon_bytes) plot_icon(item.handle, item.box);
  else draw_alert_icon(item_resource_id(item), item.box);
}

Rect edit_frame(const Rect& box) {
  Rect frame = box;
  InsetRect(&frame, -3, -3);
  return frame;
}
}  // namespace

void draw_item(DialogPtr dialog, int16_t number) {
  DialogPeek d = dialog_peek(dialog);
  dialog_item item;
  // Hidden items, moved 16384 pixels right, are not drawn.
  if (!read_item(d->items, number, &item) || !item_shown(item.box)) return;
  switch (item_kind(item.type)) {
    case ctrlItem + btnCtrl:
    case ctrlItem + chkCtrl:
    case ctrlItem + radCtrl:
    case ctrlItem + resCtrl:
      Draw1Control(reinterpret_cast<ControlHandle>(item.handle));
      break;
    case statText:
      // The ^0 to ^3 substitution happens at each drawing, so a ParamText call shows on the next
      // update; edit texts are drawn without substitution.
      draw_text_box(with_params(std::string(*item.handle, size_t(GetHandleSize(item.handle)))), item.box);
      break;
    case editText: {
      Rect frame = edit_frame(item.box);
      FrameRect(&frame);
      // The current field is drawn by the dialog's own text edit record, which holds its
      // selection; other fields get a passing record.
      if (d->editField == number - 1) TEUpdate(&item.box, d->textH);
      else draw_text_box(std::string(*item.handle, size_t(GetHandleSize(item.handle))), item.box);
      break;
    }
    case iconItem:
      draw_icon(item);
      break;
    case picItem:
      if (item.handle) DrawPicture(reinterpret_cast<PicHandle>(item.handle), &item.box);
      break;
    case userItem:
      // A user item's handle slot holds its drawing procedure, called with the dialog and item
      // number.
      if (item.handle) reinterpret_cast<UserItemProcPtr>(item.handle)(dialog, number);
      break;
    default:
      break;
  }
}

void ring_default_item(DialogPtr dialog) {
  dialog_item item;
  if (!read_item(dialog_peek(dialog)->items, dialog_peek(dialog)->aDefItem, &item) || !item_shown(item.box)) return;
  Rect ring = item.box;
  InsetRect(&ring, -4, -4);
  PenSize(3, 3);
  FrameRoundRect(&ring, 16, 16);
  PenNormal();
}

void UpdateDialog(DialogPtr dialog, RgnHandle update_region) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  DialogPeek d = dialog_peek(dialog);
  dialog_item item;
  // The loop stops at the first item number read_item cannot read, one past the last.
  for (int16_t i = 1; read_item(d->items, i, &item); ++i) {
    Rect reach = item.box;
    InsetRect(&reach, -4, -4);  // edit frames and the ring lie outside the item
    // A null region, as DrawDialog passes, draws every item.
    if (!update_region || RectInRgn(&reach, update_region)) draw_item(dialog, i);
  }
  // The ring and the alert icon are drawn after the items on each update, whatever the region.
  if (d->ringed) ring_default_item(dialog);
  if (d->alertIcon >= 0) draw_alert_icon(d->alertIcon, alert_icon_box);
  SetPort(saved);
}

void DrawDialog(DialogPtr dialog) { UpdateDialog(dialog, nullptr); }
