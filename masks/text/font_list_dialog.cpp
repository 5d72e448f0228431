// Dialog 13: every font of the font pop-up in a list of one column; a double click or Return
// takes the selected row.
#include "masks/text/font_menu.h"

#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/lists.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t font_list_dialog_id = 13;
// The filter reports 20 for a double click in the list, and the modal loop treats it like OK; the
// 0 that a single click reports matches no item, so the loop just goes on.
constexpr int16_t ok_item = 1, cancel_item = 2, list_item = 3, double_click_item = 20;
constexpr int16_t message_no_memory = 11;
// The list's view leaves 15 pixels on the right for its vertical scroll bar: make_font_list
// narrows the item's rectangle by it, and the frame and the hit test widen rView by it again.
constexpr int16_t row_height = 16, scroll_bar_room = 15;
constexpr char return_key = 13, enter_key = 3, escape_key = 27;

struct font_list {
  DialogPtr dialog;
  ListHandle list;
};
// One dialog at a time: the filter and the user item's draw procedure get no context, so both read
// this shared record.
font_list shown_list;

// With true, LGetSelect searches forward from cell (0,0) and leaves the first selected cell there;
// the row is zero-based, and the result is -1 when nothing is selected or there is no list.
int16_t selected_row() {
  Cell cell = {0, 0};
  if (shown_list.list == nullptr || !LGetSelect(true, &cell, shown_list.list)) return -1;
  return cell.v;
}

// Called at the start and after every click in the list, so OK is active only while a row is
// selected.
void dim_ok_until_chosen() {
  HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(shown_list.dialog, ok_item)),
                selected_row() >= 0 ? 0 : control_inactive);
}

void draw_font_list(DialogPtr dialog, int16_t) {
  if (shown_list.list == nullptr) return;
  Rect frame = (*shown_list.list)->rView;
  // The frame sits one pixel outside the view and takes in the scroll bar.
  InsetRect(&frame, -1, -1);
  frame.right = int16_t(frame.right + scroll_bar_room);
  FrameRect(&frame);
  LUpdate(dialog->visRgn, shown_list.list);
}

Boolean font_list_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  if (event->what == keyDown || event->what == autoKey) {
    const char key = char(event->message & charCodeMask);
    // Return and Enter press OK and Escape presses Cancel; any other key goes on to ModalDialog.
    if (key == return_key || key == enter_key) *item_hit = ok_item;
    else if (key == escape_key) *item_hit = cancel_item;
    else return false;
    return true;
  }
  if (event->what == activateEvt && shown_list.list != nullptr) {
    // The list follows the dialog's activation, and false lets ModalDialog handle the event as
    // well.
    LActivate((event->modifiers & activeFlag) != 0, shown_list.list);
    return false;
  }
  if (event->what != mouseDown || shown_list.list == nullptr) return false;
  WindowPtr window = nullptr;
  if (FindWindow(event->where, &window) != inContent || window != dialog) return false;
  // GlobalToLocal works in the current port, so the dialog is made current first.
  SetPort(dialog);
  Point local = event->where;
  GlobalToLocal(&local);
  Rect area = (*shown_list.list)->rView;
  area.right = int16_t(area.right + scroll_bar_room);
  if (!PtInRect(local, &area)) return false;
  // LClick handles the selection and the scroll bar, and it is true on a double click.
  const bool twice = LClick(local, event->modifiers, shown_list.list);
  dim_ok_until_chosen();
  *item_hit = twice ? double_click_item : 0;
  return true;
}

bool make_font_list() {
  Rect view = dialog_item_rect(shown_list.dialog, list_item);
  view.right = int16_t(view.right - scroll_bar_room);
  // Zero rows and one column; the rows are added below, while drawing is off.
  const Rect cells = {0, 0, 0, 1};
  // Cells are 16 pixels high and as wide as the view; the list draws, has no grow box and no
  // horizontal scroll bar, and has a vertical one.
  shown_list.list = LNew(&view, &cells, Point{row_height, int16_t(view.right - view.left)}, 0, shown_list.dialog,
                         true, false, false, true);
  if (shown_list.list == nullptr) return false;
  (*shown_list.list)->selFlags = int8_t(lOnlyOne | lNoNilHilite);
  // Drawing stays off while the rows are filled, so the list is drawn once, when it is turned back
  // on.
  LDoDraw(false, shown_list.list);
  // Row r holds the text of table entry r + 1, because the table counts from 1.
  LAddRow(font_menus.count, 0, shown_list.list);
  for (int16_t row = 0; row < font_menus.count; ++row) {
    Str255 text;
    font_entry_text(int16_t(row + 1), text);
    LSetCell(text + 1, text[0], Cell{row, 0}, shown_list.list);
  }
  LDoDraw(true, shown_list.list);
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(shown_list.dialog, list_item, &kind, &handle, &box);
  // The item becomes a disabled user item drawn by draw_font_list, so ModalDialog reports no hits
  // on it and the filter handles its clicks.
  SetDialogItem(shown_list.dialog, list_item, userItem | itemDisable, reinterpret_cast<Handle>(draw_font_list), &box);
  return true;
}

void close_font_list() {
  // The list is disposed of before the dialog window it draws in.
  if (shown_list.list != nullptr) LDispose(shown_list.list);
  if (shown_list.dialog != nullptr) DisposeDialog(shown_list.dialog);
  shown_list = {};
}

}  // namespace

bool font_list_dialog(int16_t* entry) {
  shown_list = {};
  shown_list.dialog = new_dialog_centred_half(font_list_dialog_id, nullptr, in_front_of_all);
  if (shown_list.dialog == nullptr) {
    report_error(message_no_memory);
    return false;
  }
  SetPort(shown_list.dialog);
  if (!make_font_list()) {
    close_font_list();
    report_error(message_no_memory);
    return false;
  }
  dim_ok_until_chosen();
  SetCursor(&arrow_cursor);
  ShowWindow(shown_list.dialog);
  draw_default_ring(shown_list.dialog);
  for (;;) {
    int16_t hit = 0;
    ModalDialog(font_list_filter, &hit);
    if (hit == cancel_item) {
      close_font_list();
      return false;
    }
    if (hit != ok_item && hit != double_click_item) continue;
    // The row is read before close_font_list disposes of the list.
    const int16_t row = selected_row();
    if (row < 0) continue;
    close_font_list();
    *entry = int16_t(row + 1);
    return true;
  }
}
