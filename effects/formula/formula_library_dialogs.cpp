/*
 * Runs three modal dialogs for the formula editor. The help dialog pages through help items, each
 * filled from three string lists. The store dialog asks for a name, confirms before replacing, and
 * saves the edited formula. The recall dialog shows stored names in a list kept in the file-level
 * recall state, because the filter and the item draw procedure get no context of their own. List
 * row k always matches recall.names[k].
 */
#include "effects/formula/formula_library_dialogs.h"

#include <array>
#include <vector>

#include "effects/formula/formula_dialog.h"
#include "effects/formula/formula_history.h"
#include "effects/formula/formula_storage.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/lists.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t help_dialog_id = 186, store_dialog_id = 187, replace_alert_id = 188, recall_dialog_id = 189,
                  remove_alert_id = 190;
constexpr int16_t done_item = 1, previous_item = 5, next_item = 6;
constexpr int16_t name_item = 3;
constexpr int16_t load_item = 1, cancel_item = 2, remove_item = 3, list_item = 4, double_click_item = 20;
constexpr int16_t message_list = 1, untitled_message = 6, message_no_memory = 11;
// Help item text comes from the same index in each of these lists, written into dialog items 2, 3
// and 4.
constexpr int16_t help_lists[3] = {formula_string_list, 14, 15};
constexpr int16_t cell_height = 16, scroll_bar_room = 15;
constexpr char return_key = 13, enter_key = 3, escape_key = 27;

void set_item_text(DialogPtr dialog, int16_t item, ConstStr255Param text) {
  if (Handle handle = dialog_item_handle(dialog, item)) SetDialogItemText(handle, text);
}

void show_help_item(DialogPtr dialog, int16_t index) {
  for (int16_t i = 0; i < 3; ++i) {
    Str255 text;
    GetIndString(text, help_lists[i], index);
    set_item_text(dialog, int16_t(2 + i), text);
  }
}

// --- The recall dialog's list.

struct recall_state {
  DialogPtr dialog;
  ListHandle list;
  std::vector<std::array<unsigned char, 256>> names;
};
// Cleared both when the recall dialog opens and when it closes, so a stale list handle is never
// reused.
recall_state recall;

// Copies the length byte and that many characters; false when no row is selected or the row lies
// beyond the names.
bool selected_name(Str255 name) {
  Cell cell = {0, 0};
  if (recall.list == nullptr || !LGetSelect(true, &cell, recall.list)) return false;
  if (cell.v < 0 || size_t(cell.v) >= recall.names.size()) return false;
  const auto& chosen = recall.names[size_t(cell.v)];
  for (int16_t i = 0; i <= chosen[0]; ++i) name[i] = chosen[i];
  return true;
}

void activate_choice_buttons() {
  Str255 name;
  // HiliteControl state 0 enables; Load and Remove are dimmed whenever nothing is selected.
  const int16_t state = selected_name(name) ? 0 : control_inactive;
  for (int16_t item : {load_item, remove_item})
    HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(recall.dialog, item)), state);
}

void draw_recall_list(DialogPtr dialog, int16_t) {
  if (recall.list == nullptr) return;
  Rect frame = (*recall.list)->rView;
  // The frame sits one pixel outside the list and is widened to cover the vertical scroll bar,
  // which lies outside rView.
  InsetRect(&frame, -1, -1);
  frame.right = int16_t(frame.right + scroll_bar_room);
  FrameRect(&frame);
  LUpdate(dialog->visRgn, recall.list);
}

Boolean recall_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  if (event->what == keyDown || event->what == autoKey) {
    const char key = char(event->message & charCodeMask);
    // Return and Enter act as Load and Escape as Cancel, so the dialog's own key handling never
    // sees them.
    if (key == return_key || key == enter_key) *item_hit = load_item;
    else if (key == escape_key) *item_hit = cancel_item;
    else return false;
    return true;
  }
  if (event->what != mouseDown || recall.list == nullptr) return false;
  WindowPtr window = nullptr;
  if (FindWindow(event->where, &window) != inContent || window != dialog) return false;
  SetPort(dialog);
  Point local = event->where;
  GlobalToLocal(&local);
  Rect area = (*recall.list)->rView;
  area.right = int16_t(area.right + scroll_bar_room);
  // The test area includes the scroll bar so clicks on it reach LClick.
  if (!PtInRect(local, &area)) return false;
  const bool twice = LClick(local, event->modifiers, recall.list);
  activate_choice_buttons();
  *item_hit = twice ? double_click_item : 0;
  return true;
}

bool make_recall_list() {
  Rect view = dialog_item_rect(recall.dialog, list_item);
  // The list's own view is narrowed so its vertical scroll bar fits inside the item's rectangle.
  view.right = int16_t(view.right - scroll_bar_room);
  // The list starts with no rows and one column; the cell height is 16 and the cell width is the
  // whole view.
  const Rect cells = {0, 0, 0, 1};
  recall.list = LNew(&view, &cells, Point{cell_height, int16_t(view.right - view.left)}, 0, recall.dialog, true, false,
                     false, true);
  if (recall.list == nullptr) return false;
  (*recall.list)->selFlags = int8_t(lOnlyOne | lNoNilHilite);
  // On failure the caller disposes the list through close_recall.
  if (!stored_formula_names(&recall.names)) return false;
  // Drawing stays off while rows are filled so the list is drawn once, not row by row.
  LDoDraw(false, recall.list);
  LAddRow(int16_t(recall.names.size()), 0, recall.list);
  for (size_t row = 0; row < recall.names.size(); ++row)
    LSetCell(recall.names[row].data() + 1, recall.names[row][0], Cell{int16_t(row), 0}, recall.list);
  LDoDraw(true, recall.list);
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(recall.dialog, list_item, &kind, &handle, &box);
  // The item becomes a disabled user item drawn by draw_recall_list, so the Dialog Manager draws
  // the frame and never reports hits on it.
  SetDialogItem(recall.dialog, list_item, userItem | itemDisable, reinterpret_cast<Handle>(draw_recall_list), &box);
  return true;
}

void close_recall() {
  if (recall.list != nullptr) LDispose(recall.list);
  DisposeDialog(recall.dialog);
  recall = {};
}

// Asks before the selected stored formula goes, then takes its row out of the list.
void remove_selected_formula() {
  Str255 name;
  Cell cell = {0, 0};
  // The cell is read again for its row index, which names and the list rows share.
  if (!selected_name(name) || !LGetSelect(true, &cell, recall.list)) return;
  const unsigned char none[1] = {0};
  ParamText(name, none, none, none);
  // Only button 1 of the alert goes on with the removal.
  if (show_caution_alert(remove_alert_id) != 1) return;
  remove_stored_formula(name);
  // The name and the list row are removed at the same index, keeping the two in step.
  recall.names.erase(recall.names.begin() + cell.v);
  LDelRow(1, cell.v, recall.list);
  SetPort(recall.dialog);
  draw_recall_list(recall.dialog, list_item);
  activate_choice_buttons();
}

}  // namespace

void formula_word_help(const formula_word& word) {
  int16_t index = formula_help_item(word.code);
  // A word with no help item opens at the first item.
  if (index == 0) index = 1;
  DialogPtr dialog = new_dialog_centred_half(help_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  show_help_item(dialog, index);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  for (;;) {
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == done_item || hit == 2) break;
    if (hit == previous_item && index > 1) show_help_item(dialog, --index);
    // Previous and Next keep the index within 1 to formula_help_last_item.
    if (hit == next_item && index < formula_help_last_item) show_help_item(dialog, ++index);
  }
  DisposeDialog(dialog);
}

void store_formula_dialog() {
  DialogPtr dialog = new_dialog_centred_half(store_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return;
  Str255 name;
  GetIndString(name, message_list, untitled_message);
  set_item_text(dialog, name_item, name);
  // The whole default name is selected so that typing replaces it.
  SelectDialogItemText(dialog, name_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  int16_t hit = 0;
  do ModalDialog(alert_key_filter, &hit);
  while (hit != 1 && hit != 2);
  if (Handle handle = dialog_item_handle(dialog, name_item)) GetDialogItemText(handle, name);
  DisposeDialog(dialog);
  // Cancel, or an emptied name, stores nothing.
  if (hit != 1 || name[0] == 0) return;
  if (stored_formula_exists(name)) {
    const unsigned char none[1] = {0};
    ParamText(name, none, none, none);
    // Button 2 of the replace alert keeps the stored formula.
    if (show_caution_alert(replace_alert_id) == 2) return;
  }
  store_formula(name, &edited_formula);
}

void recall_formula_dialog() {
  SetCursor(&arrow_cursor);
  recall = {};
  recall.dialog = new_dialog_centred_half(recall_dialog_id, nullptr, in_front_of_all);
  if (recall.dialog == nullptr) {
    report_error(message_no_memory);
    return;
  }
  SetPort(recall.dialog);
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  if (!make_recall_list()) {
    close_recall();
    report_error(message_no_memory);
    return;
  }
  activate_choice_buttons();
  SetCursor(&arrow_cursor);
  ShowWindow(recall.dialog);
  draw_default_ring(recall.dialog);
  for (;;) {
    int16_t hit = 0;
    ModalDialog(recall_filter, &hit);
    if (hit == remove_item) {
      remove_selected_formula();
      continue;
    }
    if (hit != load_item && hit != double_click_item && hit != cancel_item) continue;
    Str255 name;
    const bool chosen = hit != cancel_item && selected_name(name);
    // Load with no row chosen keeps the dialog open; Cancel closes it without loading.
    if (hit != cancel_item && !chosen && hit == load_item) continue;  // Return with nothing chosen
    // The dialog and list go before the formula loads, so loading works with the recall dialog
    // already gone.
    close_recall();
    if (chosen) load_stored_formula(name);
    return;
  }
}
