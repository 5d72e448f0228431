/*
 * Places dialogs on the main screen and draws their decorations (the default-button ring, the
 * etched group frame, an inverted selection frame), registers list-drawing procedures and shortens
 * texts with an ellipsis. The drawing routines that set the port save the current one first and
 * restore it at the end.
 */
#include "shell/dialog_helpers.h"

#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"

namespace {
constexpr int16_t ring_pen = 3;
constexpr int16_t ring_gap = 4;
constexpr int16_t ring_corner = 16;
constexpr unsigned char ellipsis_char = 0xC9;  // in Mac Roman

// The colours of etched frames: the button shadow and the button highlight of the system.
constexpr RGBColor etch_shadow = {0x8080, 0x8080, 0x8080};
constexpr RGBColor etch_highlight = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor black = {0, 0, 0};
}  // namespace

Handle dialog_item_handle(DialogPtr dialog, int16_t item, Rect* box) {
  int16_t kind = 0;
  Handle handle = nullptr;
  // Outputs start null and empty; box is written only when the caller passes one.
  Rect rect = {};
  GetDialogItem(dialog, item, &kind, &handle, &rect);
  if (box) *box = rect;
  return handle;
}

Rect dialog_item_rect(DialogPtr dialog, int16_t item) {
  Rect box;
  dialog_item_handle(dialog, item, &box);
  return box;
}

bool make_ldef_stub(int16_t list_definition_id, ListDefProcPtr draw) {
  // Id 0 and a null procedure are refused without registering anything.
  if (list_definition_id == 0 || !draw) return false;
  register_list_definition(list_definition_id, draw);
  return true;
}

void release_ldef_stub(int16_t list_definition_id) {
  if (list_definition_id != 0) register_list_definition(list_definition_id, nullptr);
}

DialogPtr new_dialog_centred(int16_t dialog_id, void* storage, WindowPtr behind, int16_t percent) {
  DialogPtr dialog = GetNewDialog(dialog_id, storage, behind);
  if (!dialog) return nullptr;
  const Rect& port = dialog->portRect;
  int width = port.right - port.left;
  int height = port.bottom - port.top;
  Rect screen = (**GetMainDevice()).gdRect;
  int free_top = screen.top + GetMBarHeight();
  int left = screen.left + ((screen.right - screen.left) - width) / 2;
  // Example: a 640 x 480 screen, a 20-pixel menu bar and a 300 x 200 dialog at 50 percent give
  // left 170 and top 20 + 50 x 260 / 100 = 150; percent 0 puts it right under the menu bar.
  int top = free_top + (percent * ((screen.bottom - free_top) - height)) / 100;
  MoveWindow(dialog, int16_t(left), int16_t(top), true);
  return dialog;
}

DialogPtr new_dialog_centred_half(int16_t dialog_id, void* storage, WindowPtr behind) {
  return new_dialog_centred(dialog_id, storage, behind, 50);
}

DialogPtr show_centred_dialog(int16_t dialog_id, void* storage, WindowPtr behind) {
  DialogPtr dialog = new_dialog_centred_half(dialog_id, storage, behind);
  if (!dialog) return nullptr;
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  return dialog;
}

int16_t button_of_key(const EventRecord* event) {
  switch (event->message & charCodeMask) {
    case '\r':
    case 3:
      return 1;
    case 27:
      return 2;
    default:
      return 0;
  }
}

void draw_default_ring(DialogPtr dialog) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, 1, &kind, &handle, &box);
  // Only an exact kind match passes, so a button whose kind carries the disable bit gets no ring.
  if (kind != ctrlItem + btnCtrl) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  PenSize(ring_pen, ring_pen);
  InsetRect(&box, -ring_gap, -ring_gap);
  FrameRoundRect(&box, ring_corner, ring_corner);
  PenNormal();
  SetPort(saved);
}

void invert_frame_2px(const Rect* r) {
  // Each strip also takes one corner square (left the bottom-left, bottom the bottom-right, right
  // the top-right, top the top-left), so the four never overlap and no pixel is inverted twice in
  // one call.
  const Rect strips[] = {
      {r->top, int16_t(r->left - 2), int16_t(r->bottom + 2), r->left},          // left
      {r->bottom, r->left, int16_t(r->bottom + 2), int16_t(r->right + 2)},      // bottom
      {int16_t(r->top - 2), r->right, r->bottom, int16_t(r->right + 2)},        // right
      {int16_t(r->top - 2), int16_t(r->left - 2), r->top, r->right},            // top
  };
  for (const Rect& strip : strips) InvertRect(&strip);
}

void draw_group_box(DialogPtr dialog, const Rect* r, int16_t item) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  RGBForeColor(&etch_shadow);
  FrameRect(r);
  Rect lit = *r;
  // The white copy one pixel down and right of the grey frame gives the etched look.
  OffsetRect(&lit, 1, 1);
  RGBForeColor(&etch_highlight);
  FrameRect(&lit);
  RGBForeColor(&black);

  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  Str255 title = {0};
  GetDialogItem(dialog, int16_t(item + 1), &kind, &handle, &box);
  // The disable bit is masked off, so disabled static text still supplies the title.
  if (handle && (kind & ~itemDisable) == statText) GetDialogItemText(handle, title);
  int16_t width = StringWidth(title);
  // The erased gap straddles the top edge from 6 pixels in to 3 pixels past the title, which
  // starts 9 pixels in, leaving 3 pixels clear on each side.
  Rect gap = {int16_t(r->top - 6), int16_t(r->left + 6), int16_t(r->top + 6), int16_t(r->left + 12 + width)};
  EraseRect(&gap);
  MoveTo(int16_t(r->left + 9), int16_t(r->top + 4));
  DrawString(title);
  SetPort(saved);
}

bool truncate_with_ellipsis(unsigned char* text, int16_t width) {
  if (StringWidth(text) <= width) return false;
  int16_t limit = int16_t(width - CharWidth(ellipsis_char));
  while (text[0] > 1 && StringWidth(text) > limit) --text[0];
  // Since the text was wider than width and limit is no larger, a text of two or more characters
  // lost at least one, and the ellipsis takes that place.
  text[++text[0]] = ellipsis_char;
  return true;
}
