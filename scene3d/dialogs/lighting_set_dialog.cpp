/*
 * Runs modal dialog 601, which lists the lighting sets stored as resources in the preferences
 * file, and dialog 59, which asks for a name. Dialog 601 keeps all its state in the file-wide
 * shown: make_list fills it, the filter, the item draw procedure and follow_selection read it, and
 * close_sets_dialog disposes of it and resets it. The names are gathered into a growing block with
 * an offset for each, the offsets are sorted by lighting_set_name_after, and the rows are added in
 * that order. Load, double click, Cancel, Save and Delete each close the dialog before anything is
 * loaded, saved or removed.
 */
#include "scene3d/dialogs/lighting_set_dialog.h"

#include <cstring>

#include "scene3d/dialogs/model_dialog_items.h"
#include "scene3d/render/lighting_sets.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/quick_sort.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/lists.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t sets_dialog_id = 601, name_dialog_id = 59;
constexpr int16_t load_item = 1, cancel_item = 2, save_item = 3, delete_item = 4, list_item = 5, preview_item = 6;
constexpr int16_t double_click_item = 20;
constexpr int16_t name_field = 3;
constexpr int16_t message_no_memory = 11;
constexpr int16_t row_height = 16, scroll_bar_room = 15;
constexpr Size name_buffer_step = 500;
constexpr char return_key = 13, enter_key = 3, escape_key = 27;
constexpr int16_t preview_name_limit = 63;

struct sets_dialog_state {
  DialogPtr dialog;
  ListHandle list;
  Rect list_area;  // the list and its scroll bar
  Str255 preview_name;
  bool chosen_once;
  int16_t shown_row;
};
// The filter and the draw procedure take no context of their own, so they reach the dialog, the
// list and the preview name through this one instance.
sets_dialog_state shown;

void set_item_enabled(int16_t item, bool enabled) {
  // 0 makes the button active; control_inactive dims it.
  HiliteControl(reinterpret_cast<ControlHandle>(dialog_item_handle(shown.dialog, item)), enabled ? 0 : control_inactive);
}

int16_t selected_row() {
  Cell cell{0, 0};
  // The search begins at cell (0, 0) and returns the first selected cell; lOnlyOne allows at most
  // one. The result is -1 without a list or a selection.
  if (!shown.list || !LGetSelect(true, &cell, shown.list)) return -1;
  return cell.v;
}

void row_name(int16_t row, Str255 name) {
  // length goes in as the room (63 bytes) and comes back as the bytes copied; they land after the
  // length byte, which makes a Pascal string.
  int16_t length = preview_name_limit;
  LGetCell(name + 1, &length, Cell{row, 0}, shown.list);
  name[0] = uint8_t(length);
}

void draw_lighting_set_item(DialogPtr dialog, int16_t item) {
  if (item == list_item) {
    if (!shown.list) return;
    // The frame is drawn one pixel outside the list's view, and the cells are then redrawn within
    // the dialog's visible region.
    Rect frame = (*shown.list)->rView;
    InsetRect(&frame, -1, -1);
    FrameRect(&frame);
    LUpdate(dialog->visRgn, shown.list);
    return;
  }
  // The preview box is erased and framed, and the set is drawn 3 pixels inside the frame.
  Rect box = dialog_item_rect(dialog, item);
  EraseRect(&box);
  FrameRect(&box);
  InsetRect(&box, 3, 3);
  struct lookup {
    const unsigned char* name;
    Handle set;
  } found{shown.preview_name, nullptr};
  // The lookup runs inside the preferences file through a capture-free callback, with the name and
  // the result passed as context. If no set with that name is found, the box stays empty.
  with_preferences_file(
      [](int16_t, void* context) {
        auto* l = static_cast<lookup*>(context);
        l->set = GetNamedResource(lighting_set_type, l->name);
        return l->set != nullptr;
      },
      &found);
  if (found.set) draw_lighting_set_preview(dialog, found.set, box);
}

Boolean lighting_set_filter(DialogPtr dialog, EventRecord* event, int16_t* item) {
  // The list follows the dialog's activation. Returning false lets ModalDialog handle the event
  // too.
  if (event->what == activateEvt && reinterpret_cast<DialogPtr>(event->message) == dialog) {
    if (shown.list) LActivate((event->modifiers & activeFlag) != 0, shown.list);
    return false;
  }
  // Only clicks inside list_area, which includes the scroll bar, go to LClick, in local
  // coordinates. LClick is true for a double click.
  if (event->what == mouseDown && shown.list) {
    SetPort(dialog);
    Point local = event->where;
    GlobalToLocal(&local);
    if (!PtInRect(local, &shown.list_area)) return false;
    // The list took the click: a double click loads the row, a single one only selects it.
    *item = LClick(local, event->modifiers, shown.list) ? double_click_item : list_item;
    return true;
  }
  // Return and Enter act as Load and Escape as Cancel; other keys go to the dialog as usual.
  if (event->what == keyDown || event->what == autoKey) {
    const char key = char(event->message & charCodeMask);
    if (key == return_key || key == enter_key) *item = load_item;
    else if (key == escape_key) *item = cancel_item;
    else return false;
    return true;
  }
  return false;
}

// The names of the stored sets, each with its length byte, one after another in a block grown
// 500 bytes at a time, and the offset of each. Without a preferences file there are none.
struct gathered_names {
  Handle names = nullptr;
  int32_t* offsets = nullptr;
  int16_t count = 0;
  bool short_of_memory = false;
};

void gather_names(gathered_names& gathered) {
  // Only the sets in that file are counted, and the offsets get room for them. At least one slot
  // is allocated, so a file with no sets still gets a non-empty block.
  with_preferences_file(
      [](int16_t, void* context) {
        auto& g = *static_cast<gathered_names*>(context);
        const int16_t count = Count1Resources(lighting_set_type);
        g.names = NewHandle(name_buffer_step);
        g.offsets = reinterpret_cast<int32_t*>(NewPtr(Size(count > 0 ? count : 1) * Size(sizeof(int32_t))));
        if (!g.names || !g.offsets) {
          g.short_of_memory = true;
          return false;
        }
        Size used = 0;
        // With loading off, each resource gives a handle and its name without reading the set's
        // data. Both exits after this point switch loading back on.
        SetResLoad(false);
        for (int16_t index = 1; index <= count; ++index) {
          Handle set = Get1IndResource(lighting_set_type, index);
          // A set that cannot be got is skipped, so g.count may end below count and stays within
          // the offsets.
          if (!set) continue;
          short id = 0;
          ResType type = 0;
          Str255 name;
          GetResInfo(set, &id, &type, name);
          // Each name takes its length plus its length byte: a 12-character name uses 13 bytes. A
          // name is at most 256 bytes, so one 500-byte step always makes room.
          const Size bytes = Size(name[0]) + 1;
          if (used + bytes > GetHandleSize(g.names)) {
            SetHandleSize(g.names, GetHandleSize(g.names) + name_buffer_step);
            if (MemError() != noErr) {
              SetResLoad(true);
              g.short_of_memory = true;
              return false;
            }
          }
          std::memcpy(*g.names + used, name, size_t(bytes));
          // Offsets rather than pointers stay valid when SetHandleSize moves the block.
          g.offsets[g.count++] = int32_t(used);
          used += bytes;
        }
        SetResLoad(true);
        return true;
      },
      &gathered);
}

void free_names(gathered_names& gathered) {
  if (gathered.names) DisposeHandle(gathered.names);
  if (gathered.offsets) DisposePtr(reinterpret_cast<Ptr>(gathered.offsets));
  // The reset makes a second call do nothing.
  gathered = {};
}

// quick_sort's comparator gets no context, so the base of the locked block is handed over here; it
// is set only while fill_list sorts and reads.
const unsigned char* sorted_names_base;
bool offset_after(const void* a, const void* b) {
  return lighting_set_name_after(sorted_names_base + *static_cast<const int32_t*>(a),
                                 sorted_names_base + *static_cast<const int32_t*>(b));
}

// Fills the list with the sets' names in order; false when memory is short.
bool fill_list() {
  gathered_names gathered;
  gather_names(gathered);
  if (gathered.short_of_memory) {
    free_names(gathered);
    return false;
  }
  // The block is locked while sorted_names_base points into it. Without a preferences file there
  // is no block and the count is 0.
  if (gathered.names) HLock(gathered.names);
  sorted_names_base = gathered.names ? reinterpret_cast<const unsigned char*>(*gathered.names) : nullptr;
  quick_sort(gathered.offsets, gathered.count, int16_t(sizeof(int32_t)), offset_after);
  // All rows are added at once while the list draws nothing, since it was made with drawing off;
  // LDoDraw turns drawing on after the cells are set.
  LAddRow(gathered.count, 0, shown.list);
  for (int16_t row = 0; row < gathered.count; ++row) {
    const unsigned char* name = sorted_names_base + gathered.offsets[row];
    LSetCell(name + 1, name[0], Cell{row, 0}, shown.list);
  }
  sorted_names_base = nullptr;
  free_names(gathered);
  LDoDraw(true, shown.list);
  return true;
}

bool make_list() {
  Rect view = dialog_item_rect(shown.dialog, list_item);
  shown.list_area = view;
  // The list's own view leaves 15 pixels on the right for the vertical scroll bar, which LNew
  // places outside the view; list_area keeps the whole item.
  view.right = int16_t(view.right - scroll_bar_room);
  // One column and no rows yet; fill_list adds the rows.
  const Rect cells{0, 0, 0, 1};
  shown.list = LNew(&view, &cells, Point{row_height, int16_t(view.right - view.left)}, 0, shown.dialog, false, false,
                    false, true);
  if (!shown.list) return false;
  (*shown.list)->selFlags = int8_t(lOnlyOne | lNoNilHilite);
  (*shown.list)->listFlags = lDoVAutoscroll;
  // One procedure draws both the list frame and the preview, choosing by item.
  set_dialog_item_proc(shown.dialog, list_item, draw_lighting_set_item);
  set_dialog_item_proc(shown.dialog, preview_item, draw_lighting_set_item);
  return fill_list();
}

void close_sets_dialog() {
  if (shown.list) LDispose(shown.list);
  if (shown.dialog) DisposeDialog(shown.dialog);
  // Everything goes back to zero, so a later lookup finds no list or dialog.
  shown = {};
}

// After each item: the first selection enables Load and Delete; a newly selected row is shown
// in the preview.
void follow_selection() {
  const int16_t row = selected_row();
  if (row < 0) return;
  // Only the first selection enables Load and Delete. The preview is invalidated, so the next
  // update draws the newly chosen set.
  const bool first = !shown.chosen_once;
  if (first) {
    shown.chosen_once = true;
    set_item_enabled(load_item, true);
    set_item_enabled(delete_item, true);
  }
  if (first || row != shown.shown_row) {
    shown.shown_row = row;
    row_name(row, shown.preview_name);
    SetPort(shown.dialog);
    const Rect preview = dialog_item_rect(shown.dialog, preview_item);
    InvalRect(&preview);
  }
}

dialog_answer name_dialog_item(DialogPtr, int16_t item, void*) {
  // Items 1 and 2 of dialog 59 are OK and Cancel.
  if (item == 1) return dialog_answer::confirm;
  if (item == 2) return dialog_answer::cancel;
  return dialog_answer::stay;
}

}  // namespace

bool lighting_set_name_after(ConstStr255Param a, ConstStr255Param b) {
  const int length = a[0] < b[0] ? a[0] : b[0];
  for (int i = 1; i <= length; ++i) {
    const auto ca = int8_t(a[i]), cb = int8_t(b[i]);
    if (ca != cb) return ca > cb;
  }
  return a[0] > b[0];
}

void lighting_set_dialog() {
  SetCursor(&arrow_cursor);
  // The state is cleared first, so every early close works on known values.
  shown = {};
  shown.dialog = new_dialog_centred_half(sets_dialog_id, nullptr, in_front_of_all);
  if (!shown.dialog) {
    report_error(message_no_memory);
    return;
  }
  SetPort(shown.dialog);
  // make_list also fills the list, so this fails on short memory as well.
  if (!make_list()) {
    // Without room for the names there is nothing to list: say so rather than close silently.
    close_sets_dialog();
    report_error(message_no_memory);
    return;
  }
  shown.shown_row = -1;
  // Load and Delete wait for a selection; Save needs none.
  set_item_enabled(load_item, false);
  set_item_enabled(delete_item, false);
  set_item_enabled(save_item, true);
  ShowWindow(shown.dialog);
  draw_default_ring(shown.dialog);
  for (;;) {
    int16_t item = 0;
    ModalDialog(lighting_set_filter, &item);
    // This runs after every item, so list clicks also update the buttons and the preview.
    follow_selection();
    const int16_t row = selected_row();
    Str255 name;
    // The name is copied out before close_sets_dialog disposes of the list.
    if (row >= 0) row_name(row, name);
    switch (item) {
      case load_item:
      case double_click_item:
        close_sets_dialog();
        // With no row chosen, Load and double click only close the dialog.
        if (row >= 0) load_lighting_set(name);
        return;
      case cancel_item: close_sets_dialog(); return;
      case save_item:
        close_sets_dialog();
        save_lighting_set();
        return;
      case delete_item:
        close_sets_dialog();
        if (row >= 0) remove_lighting_set(name);
        return;
      default: break;
    }
  }
}

bool ask_lighting_set_name(Str255 name) {
  DialogPtr dialog = new_dialog_centred_half(name_dialog_id, nullptr, in_front_of_all);
  if (!dialog) {
    report_error(message_no_memory);
    return false;
  }
  SetDialogItemText(dialog_item_handle(dialog, name_field), name);
  // 0 to 255 selects the whole text.
  SelectDialogItemText(dialog, name_field, 0, 255);
  const bool confirmed = run_model_dialog(dialog, name_dialog_item, nullptr);
  // name changes only on OK.
  if (confirmed) GetDialogItemText(dialog_item_handle(dialog, name_field), name);
  DisposeDialog(dialog);
  return confirmed;
}
