// The get-file and put-file dialogs: the folder's entries in a list, the name field, going
// into and out of folders, the program's hook and templates, and the reply.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "toolbox/events/events.h"
#include "toolbox/files/names.h"
#include "toolbox/files/paths.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/standard_file/sf_folder.h"

namespace {
// The id under which run registers draw_entry as the list's cell drawer; LNew refers to it by this
// id.
constexpr int16_t sf_list_definition = -4000;
// The confirm-replace template: its item 1 keeps the file and item 2 replaces it (confirm_replace
// returns item == 2).
constexpr int16_t replace_dialog_id = -3996;
// Every template must begin with these eight items; run refuses one with fewer.
constexpr int16_t standard_item_count = 8;
enum : uint8_t { up_arrow = 30, down_arrow = 31 };

// The folder the dialogs open in (starting_folder) and store the chosen folder into. save_disk
// holds the negated volume reference, and 0 means none is set.
int16_t save_disk = 0;
long cur_dir_store = 0;

// The state of one running dialog. It lives on run's stack and is listed in running, so callbacks
// that get only the DialogPtr (filter, item drawers, hook helpers) can find it.
struct sf_state {
  DialogPtr dialog;
  bool put;
  files::Directory folder;
  std::vector<sf_entry> entries;
  ListHandle list;
  sf_listing listing;
  SFHookProcPtr hook;
  void* data;
  ModalFilterProcPtr filter;
  std::vector<int16_t> control_ids;  // by item, from 1
  // 0 while the dialog runs; run and sf_filter end the dialog as soon as it becomes non-zero.
  int16_t end_item;                  // set by sf_end_dialog: 1 or 2
};
// Behaves as a stack: a nested dialog pushes its state and removes it when done, and state_of
// finds each dialog's own entry.
std::vector<sf_state*> running;  // a hook may run another file dialog

sf_state* state_of(DialogPtr dialog) {
  for (sf_state* s : running)
    if (s->dialog == dialog) return s;
  return nullptr;
}

// A null string gives empty text.
std::string text_of(ConstStr255Param s) { return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : ""; }

// Text longer than 255 bytes is cut to 255.
void to_pascal(const std::string& text, Str255 out) {
  size_t n = std::min<size_t>(text.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

Handle item_handle(DialogPtr dialog, int16_t item, Rect* box = nullptr) {
  int16_t kind;
  Handle h = nullptr;
  Rect r;
  GetDialogItem(dialog, item, &kind, &h, &r);
  if (box) *box = r;
  return h;
}

std::string field_text(DialogPtr dialog) {
  Str255 text;
  GetDialogItemText(item_handle(dialog, sfItemFileName), text);
  return text_of(text);
}

void set_field_text(DialogPtr dialog, const std::string& text) {
  Str255 s;
  to_pascal(text, s);
  SetDialogItemText(item_handle(dialog, sfItemFileName), s);
  // Selects the whole text, so typing replaces it.
  SelectDialogItemText(dialog, sfItemFileName, 0, te_max_length);
}

uintptr_t call_hook(sf_state& s, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return s.hook ? s.hook(s.dialog, message, wParam, lParam, s.data) : 0;
}

// The selected entry, or none.
const sf_entry* selected_entry(const sf_state& s) {
  // LGetSelect with true searches from cell c onward for the first selected cell. A row past the
  // entries gives none.
  Cell c = {0, 0};
  if (!LGetSelect(true, &c, s.list) || c.v >= int16_t(s.entries.size())) return nullptr;
  return &s.entries[size_t(c.v)];
}

// The folder's path in the folder item, its start cut away with an ellipsis when too long.
void show_folder_name(sf_state& s) {
  Rect box;
  Handle h = item_handle(s.dialog, sfItemFolderName, &box);
  GrafPtr saved;
  GetPort(&saved);
  // StringWidth measures in the current port, so the dialog's port is set while measuring and the
  // caller's port is restored afterwards.
  SetPort(s.dialog);
  std::string path = s.folder.path;
  Str255 text;
  to_pascal(path, text);
  // Each pass drops one more leading character and rebuilds the text behind the marker. It stops
  // once the text fits the box less 4 pixels, or is down to one byte.
  while (text[0] > 1 && StringWidth(text) > box.right - box.left - 4) {
    path.erase(0, 1);
    to_pascal("\xC9" + path, text);
  }
  SetPort(saved);
  SetDialogItemText(h, text);
}

// Rebuilds the list for a new folder with drawing off, then scrolls to the first row and updates
// the folder name. Rows are int16, so at most 32767 entries are listed.
void load_folder(sf_state& s, const files::Directory& folder) {
  s.folder = folder;
  s.entries = read_folder(folder, s.listing);
  LDoDraw(false, s.list);
  // A count of 0 deletes every row.
  LDelRow(0, 0, s.list);
  LAddRow(int16_t(std::min<size_t>(s.entries.size(), 32767)), 0, s.list);
  for (int16_t row = 0; row < int16_t(std::min<size_t>(s.entries.size(), 32767)); ++row) {
    const sf_entry& e = s.entries[size_t(row)];
    // The leading 'd' or 'f' tells draw_entry whether the entry is a folder. It is not drawn.
    std::string cell = (e.folder ? "d" : "f") + e.name;
    LSetCell(cell.data(), int16_t(cell.size()), Cell{row, 0}, s.list);
  }
  LDoDraw(true, s.list);
  LScroll(0, -32767, s.list);
  show_folder_name(s);
}

// Cells: the name, and for a folder an arrow at the right that says it opens.
void draw_entry(int16_t message, Boolean selected, Rect* cellRect, Cell, int32_t dataOffset, int16_t dataLen,
                ListHandle list) {
  // A highlight change only inverts the cell, which matches the inversion a selected cell gets
  // when drawn.
  if (message == lHiliteMsg) {
    InvertRect(cellRect);
    return;
  }
  if (message != lDrawMsg) return;
  EraseRect(cellRect);
  if (dataLen < 1) return;
  const char* data = *(**list).cells + dataOffset;
  MoveTo(int16_t(cellRect->left + 4), int16_t(cellRect->top + (**list).indent.v));
  DrawText(data, 1, int16_t(dataLen - 1));
  if (data[0] == 'd') {
    // Four vertical strokes shrinking from 7 pixels to 1 draw a right-pointing triangle, 10 pixels
    // from the cell's right edge.
    int16_t x = int16_t(cellRect->right - 10), y = int16_t((cellRect->top + cellRect->bottom) / 2);
    for (int16_t i = 0; i < 4; ++i) {
      MoveTo(int16_t(x + i), int16_t(y - 3 + i));
      LineTo(int16_t(x + i), int16_t(y + 3 - i));
    }
  }
  if (selected) InvertRect(cellRect);
}

// The user-item procedure of the list item: it frames the item's box and lets the list redraw its
// cells in the visible region.
void draw_list_item(DialogPtr dialog, int16_t item) {
  sf_state* s = state_of(dialog);
  if (!s || !s->list) return;
  Rect box;
  item_handle(dialog, item, &box);
  FrameRect(&box);
  LUpdate(dialog->visRgn, s->list);
}

// User items past the standard eight are drawn by the hook, which gets their control id and box.
// The box is a local, valid only during the call.
void draw_hook_item(DialogPtr dialog, int16_t item) {
  sf_state* s = state_of(dialog);
  if (!s || size_t(item) >= s->control_ids.size()) return;
  Rect box;
  item_handle(dialog, item, &box);
  call_hook(*s, sf_msg_draw_item, uintptr_t(s->control_ids[size_t(item)]), reinterpret_cast<intptr_t>(&box));
}

// A file chosen in the list fills the name field; the hook hears of every change.
void selection_changed(sf_state& s) {
  if (const sf_entry* e = selected_entry(s); e && !e->folder) set_field_text(s.dialog, e->name);
  call_hook(s, sf_msg_notify, 0, sf_selection_changed);
}

// Moves by -1 or +1 from the selected row, or selects row 0 when none is selected, and clamps to
// the entries. With 5 entries and row 4 selected, +1 gives 5, which is clamped to 4.
void move_selection(sf_state& s, int16_t by) {
  if (s.entries.empty()) return;
  Cell c = {0, 0};
  int16_t row = LGetSelect(true, &c, s.list) ? int16_t(c.v + by) : 0;
  row = int16_t(std::clamp<int>(row, 0, int(s.entries.size()) - 1));
  // The old cell is deselected first, so only one row stays selected.
  if (LGetSelect(true, &c, s.list)) LSetSelect(false, c, s.list);
  LSetSelect(true, Cell{row, 0}, s.list);
  LAutoScroll(s.list);
  selection_changed(s);
}

// The program's filter runs first and may take the event. After that, an end requested by
// sf_end_dialog is reported as the hit item, activation is passed to the list, arrow keys move the
// selection, and clicks in the list's box go to LClick.
Boolean sf_filter(DialogPtr dialog, EventRecord* event, int16_t* itemHit) {
  sf_state* s = state_of(dialog);
  if (!s) return false;
  if (s->filter && s->filter(dialog, event, itemHit)) return true;
  if (s->end_item) {
    *itemHit = s->end_item;
    return true;
  }
  if (event->what == activateEvt && reinterpret_cast<DialogPtr>(event->message) == dialog) {
    LActivate((event->modifiers & activeFlag) != 0, s->list);
  } else if (event->what == keyDown || event->what == autoKey) {
    auto ch = uint8_t(event->message & charCodeMask);
    if (ch == up_arrow || ch == down_arrow) {
      move_selection(*s, ch == up_arrow ? -1 : 1);
      return false;
    }
  } else if (event->what == mouseDown) {
    WindowPtr window;
    if (FindWindow(event->where, &window) != inContent || window != dialog) return false;
    SetPort(dialog);
    Point pt = event->where;
    GlobalToLocal(&pt);
    Rect box;
    item_handle(dialog, sfItemFileList, &box);
    if (pt.v < box.top || pt.v >= box.bottom || pt.h < box.left || pt.h >= box.right) return false;
    const sf_entry* before = selected_entry(*s);
    bool twice = LClick(pt, int16_t(event->modifiers), s->list);
    // The hook may call sf_end_dialog while hearing of the change, so end_item is checked again
    // afterwards.
    if (selected_entry(*s) != before) selection_changed(*s);
    if (s->end_item) {
      *itemHit = s->end_item;
      return true;
    }
    if (twice && selected_entry(*s)) {
      *itemHit = sfItemFileList;
      return true;
    }
    // Turns the click into a null event, so ModalDialog does nothing more with it.
    event->what = nullEvent;  // taken
  }
  return false;
}

// The name typed or chosen, resolved: a folder to go into, or the file's folder and name.
struct sf_target {
  bool valid = false;
  bool is_folder = false;
  files::Directory folder;
  std::string name;
  bool exists = false;
};

// A name starting with '/' is an absolute path; any other name is joined to the shown folder in
// its disk form. A folder path is valid at once. Otherwise the parent must be a folder and the
// leaf non-empty, and the name is valid only up to 63 characters, the size of Str63.
sf_target resolve(const sf_state& s, const std::string& typed) {
  sf_target t;
  if (typed.empty()) return t;
  std::string path = typed[0] == '/' ? typed : files::join_path(s.folder.path, files::mac_to_disk_name(typed));
  if (folder_of_path(path, &t.folder)) {
    t.valid = t.is_folder = true;
    return t;
  }
  std::string parent = files::parent_path(path), leaf = files::leaf_name(path);
  if (leaf.empty() || !folder_of_path(parent, &t.folder)) return t;
  t.name = files::disk_to_mac_name(leaf);
  t.exists = std::filesystem::exists(files::join_path(t.folder.path, leaf));
  t.valid = t.name.size() <= 63;
  return t;
}

// An existing file is replaced only when the user says so: Return and Escape keep it.
bool confirm_replace(const sf_state& s, const std::string& name) {
  // ParamText makes the file name available to the template's text. The dialog is centred across
  // the file dialog, 40 pixels below its top.
  DialogPtr ask = GetNewDialog(replace_dialog_id, nullptr, in_front_of_all);
  if (!ask) return false;
  Str255 text;
  to_pascal(name, text);
  ParamText(text, nullptr, nullptr, nullptr);
  const Rect& over = s.dialog->portRect;
  Point origin = {0, 0};
  SetPort(s.dialog);
  LocalToGlobal(&origin);
  int16_t width = int16_t(ask->portRect.right - ask->portRect.left);
  MoveWindow(ask, int16_t(origin.h + (over.right - over.left - width) / 2), int16_t(origin.v + 40), true);
  DialogPeek d = reinterpret_cast<DialogPeek>(ask);
  // Item 1 is both the default and the cancel item, so Return and Escape both keep the file.
  d->aDefItem = d->cancelItem = 1;
  d->ringed = true;
  ShowWindow(ask);
  int16_t item = 0;
  do ModalDialog(nullptr, &item);
  while (item != 1 && item != 2);
  DisposeDialog(ask);
  SetPort(s.dialog);
  return item == 2;
}

// What OK does: goes into a folder, or chooses the file; true when the dialog ends.
bool open_or_choose(sf_state& s, SFReply* reply) {
  // An empty name field falls back to the selected entry. Neither gives nothing to do.
  std::string typed = field_text(s.dialog);
  if (typed.empty()) {
    const sf_entry* e = selected_entry(s);
    if (!e) return false;
    typed = e->name;
  }
  sf_target t = resolve(s, typed);
  if (t.valid && t.is_folder) {
    // Going into a folder clears the field and keeps the dialog open.
    load_folder(s, t.folder);
    set_field_text(s.dialog, "");
    return false;
  }
  // A get-file choice must name an existing file. A put-file choice may be new, but replacing an
  // existing one needs the user's confirmation.
  bool acceptable = t.valid && (s.put ? true : t.exists);
  if (!acceptable) {
    SysBeep(1);
    return false;
  }
  bool replacing = s.put && t.exists;
  if (replacing && !confirm_replace(s, t.name)) return false;
  if (!make_reply(t.folder, t.name, reply)) {
    SysBeep(1);
    return false;
  }
  reply->copy = replacing;
  // The chosen file's folder becomes the dialog's folder, so run records it as the current folder.
  s.folder = t.folder;
  return true;
}

// The standard items' ids, or those of the template's 'dctl'.
std::vector<int16_t> control_ids(int16_t dlgID, int16_t items) {
  // The table is indexed by item from 1, so slot 0 is unused. The four standard controls get
  // default ids and every other item gets 0.
  std::vector<int16_t> ids(size_t(items) + 1, 0);
  ids[sfItemOpenButton] = sf_ok_id;
  ids[sfItemCancelButton] = sf_cancel_id;
  ids[sfItemFileList] = sf_file_list_id;
  ids[sfItemFileName] = sf_file_name_id;
  Handle table = GetResource(four_cc("dctl"), dlgID);
  if (!table) return ids;
  Size size = GetHandleSize(table);
  // Each item whose 2-byte big-endian slot lies inside the 'dctl' takes that id, including 0. For
  // example, a 6-byte resource sets items 1 to 3 and leaves the rest at their defaults.
  for (int16_t item = 1; item <= items && item * 2 <= size; ++item) {
    auto* p = reinterpret_cast<const uint8_t*>(*table) + (item - 1) * 2;
    ids[size_t(item)] = int16_t(p[0] << 8 | p[1]);
  }
  ReleaseResource(table);
  return ids;
}

void place(DialogPtr dialog, Point where) {
  Rect port = dialog->portRect;
  int16_t width = int16_t(port.right - port.left), height = int16_t(port.bottom - port.top);
  // (-1, -1) centres the dialog across the gray region and puts a third of the spare height above
  // it, below the menu bar. For a 480-pixel screen, a 20-pixel bar and a 200-pixel dialog, the top
  // is 20 + 260 / 3 = 106.
  if (where.h == -1 && where.v == -1) {
    const Rect& screen = (**GetGrayRgn()).rgnBBox;
    where.h = int16_t(screen.left + (screen.right - screen.left - width) / 2);
    where.v = int16_t(GetMBarHeight() + std::max(0, (screen.bottom - GetMBarHeight() - height) / 3));
  }
  MoveWindow(dialog, where.h, where.v, true);
}

files::Directory starting_folder() {
  files::Directory folder;
  // save_disk is negated to get the volume reference. If it gives no folder, the default directory
  // (0, 0) is tried, then the root.
  if (save_disk != 0 && files::find_directory(int16_t(-save_disk), cur_dir_store, &folder) == noErr) return folder;
  if (files::find_directory(0, 0, &folder) == noErr) return folder;
  folder_of_path("/", &folder);
  return folder;
}

struct sf_request {
  bool put;
  Point where;
  ConstStr255Param prompt;
  ConstStr255Param name;
  sf_listing listing;
  SFHookProcPtr hook;
  int16_t dlgID;
  ModalFilterProcPtr filter;
  void* data;
};

// Runs one file dialog from start to end. The order of steps matters: the list and the state entry
// exist before the first drawing or hook call, and the hook hears sf_msg_init before the dialog
// shows and sf_init_done after it is drawn. reply->good stays false unless a file is chosen.
void run(const sf_request& request, SFReply* reply, files::Directory* chosen_folder = nullptr) {
  reply->good = false;
  register_list_definition(sf_list_definition, draw_entry);
  DialogPtr dialog = GetNewDialog(request.dlgID, nullptr, in_front_of_all);
  if (!dialog) {
    SysBeep(1);
    return;
  }
  int16_t items = CountDITL(dialog);
  if (items < standard_item_count) {
    DisposeDialog(dialog);
    SysBeep(1);
    return;
  }
  sf_state s = {dialog, request.put, {}, {}, nullptr, request.listing, request.hook, request.data, request.filter,
                control_ids(request.dlgID, items), 0};
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  Rect box;
  item_handle(dialog, sfItemFileList, &box);
  // The list sits one pixel inside the item's frame and leaves 16 pixels at the right for its
  // scroll bar. Cells are 16 pixels high and as wide as the view.
  Rect view = {int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1), int16_t(box.right - 16)};
  Rect bounds = {0, 0, 0, 1};
  s.list = LNew(&view, &bounds, Point{16, int16_t(view.right - view.left)}, sf_list_definition, dialog, false, false,
                false, true);
  if (!s.list) {
    DisposeDialog(dialog);
    SetPort(saved);
    SysBeep(1);
    return;
  }
  (**s.list).selFlags = lOnlyOne;
  reinterpret_cast<DialogPeek>(dialog)->ringed = true;
  // Registered before load_folder and the first drawing, since both reach the state through
  // state_of.
  running.push_back(&s);
  int16_t kind;
  Handle h;
  GetDialogItem(dialog, sfItemFileList, &kind, &h, &box);
  // The list item becomes a disabled user item, so ModalDialog never reports clicks on it;
  // sf_filter handles those clicks itself.
  SetDialogItem(dialog, sfItemFileList, userItem | itemDisable, reinterpret_cast<Handle>(draw_list_item), &box);
  for (int16_t item = standard_item_count + 1; item <= items; ++item) {
    GetDialogItem(dialog, item, &kind, &h, &box);
    // Masking with 0x7F drops the disable bit, so disabled user items are matched too.
    if ((kind & 0x7F) == userItem) SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_hook_item), &box);
  }
  SetDialogItemText(item_handle(dialog, sfItemPrompt), request.prompt ? request.prompt : reinterpret_cast<ConstStr255Param>(""));
  load_folder(s, starting_folder());
  set_field_text(dialog, text_of(request.name));
  place(dialog, request.where);
  call_hook(s, sf_msg_init, 0, 0);
  ShowWindow(dialog);
  SelectWindow(dialog);
  DrawDialog(dialog);
  call_hook(s, sf_msg_notify, 0, sf_init_done);
  bool chosen = false;
  // The loop ends on OK, Cancel, a chosen file, or an end requested through sf_end_dialog, which
  // is checked after each step that can run the hook.
  for (bool done = s.end_item != 0; !done; done = done || s.end_item != 0) {
    int16_t item = 0;
    ModalDialog(sf_filter, &item);
    if (s.end_item) break;
    // Items beyond the control table, or with id 0, are not shown to the hook. A non-zero answer
    // from the hook takes the command over completely.
    int16_t id = item > 0 && size_t(item) < s.control_ids.size() ? s.control_ids[size_t(item)] : 0;
    if (id && call_hook(s, sf_msg_command, uintptr_t(id), 0)) continue;
    if (s.end_item) break;
    switch (item) {
      case sfItemOpenButton:
        done = chosen = open_or_choose(s, reply);
        break;
      case sfItemCancelButton:
        done = true;
        break;
      case sfItemFileList:
        // In the put-file dialog, a double-click only opens folders. In the get-file dialog, it
        // also chooses a file.
        if (const sf_entry* e = selected_entry(s); e && (e->folder || !s.put)) {
          set_field_text(dialog, e->name);
          done = chosen = open_or_choose(s, reply);
        }
        break;
      case sfItemUpButton:
        // The root has no parent, so Up does nothing there.
        if (files::Directory up; s.folder.path != "/" && folder_of_path(files::parent_path(s.folder.path), &up))
          load_folder(s, up);
        break;
      default:
        break;
    }
  }
  if (s.end_item == 1) {  // the hook ended it as OK: the name as it stands
    // An end as OK through the hook takes the name as it stands, without the existence check or
    // the replace confirmation that the OK button applies.
    sf_target t = resolve(s, field_text(dialog).empty() && selected_entry(s) ? selected_entry(s)->name : field_text(dialog));
    chosen = t.valid && !t.is_folder && make_reply(t.folder, t.name, reply);
    if (chosen) s.folder = t.folder;
  }
  if (chosen) {
    // Records the chosen file's folder as the current folder for the next dialog.
    save_disk = int16_t(-s.folder.volume->ref);
    cur_dir_store = s.folder.id;
    if (chosen_folder) *chosen_folder = s.folder;
  } else {
    reply->good = false;
  }
  // The state is taken out of running before the list and dialog are disposed, so no callback can
  // find freed objects.
  running.erase(std::find(running.begin(), running.end(), &s));
  LDispose(s.list);
  DisposeDialog(dialog);
  SetPort(saved);
}
}  // namespace

void SFGetFile(Point where, ConstStr255Param prompt, FileFilterProcPtr fileFilter, int16_t numTypes,
               ConstSFTypeListPtr typeList, SFHookProcPtr dlgHook, SFReply* reply) {
  SFPGetFile(where, prompt, fileFilter, numTypes, typeList, dlgHook, reply, getDlgID, nullptr);
}

void SFPGetFile(Point where, ConstStr255Param prompt, FileFilterProcPtr fileFilter, int16_t numTypes,
                ConstSFTypeListPtr typeList, SFHookProcPtr dlgHook, SFReply* reply, int16_t dlgID,
                ModalFilterProcPtr filterProc, void* yourData) {
  // Without a type list the count is forced to 0, which lists every file.
  run({false, where, prompt, nullptr, {fileFilter, typeList ? numTypes : int16_t(0), typeList}, dlgHook, dlgID,
       filterProc, yourData},
      reply);
}

void SFPutFile(Point where, ConstStr255Param prompt, ConstStr255Param origName, SFHookProcPtr dlgHook, SFReply* reply) {
  SFPPutFile(where, prompt, origName, dlgHook, reply, putDlgID, nullptr);
}

void SFPPutFile(Point where, ConstStr255Param prompt, ConstStr255Param origName, SFHookProcPtr dlgHook,
                SFReply* reply, int16_t dlgID, ModalFilterProcPtr filterProc, void* yourData) {
  run({true, where, prompt, origName, {nullptr, 0, nullptr}, dlgHook, dlgID, filterProc, yourData}, reply);
}

namespace {
void to_standard_reply(const SFReply& r, const files::Directory& folder, StandardFileReply* reply) {
  *reply = {};
  reply->sfGood = r.good;
  if (!r.good) return;
  reply->sfReplacing = r.copy;
  reply->sfType = r.fType;
  reply->sfFile.vRefNum = folder.volume->ref;
  reply->sfFile.parID = folder.id;
  std::memcpy(reply->sfFile.name, r.fName, size_t(r.fName[0]) + 1);
}
}  // namespace

void CustomGetFile(FileFilterProcPtr fileFilter, int16_t numTypes, ConstSFTypeListPtr typeList,
                   StandardFileReply* reply, int16_t dlgID, Point where, SFHookProcPtr dlgHook,
                   ModalFilterProcPtr filterProc, void* yourData) {
  SFReply r;
  files::Directory folder;
  run({false, where, nullptr, nullptr, {fileFilter, typeList ? numTypes : int16_t(0), typeList}, dlgHook, dlgID,
       filterProc, yourData},
      &r, &folder);
  to_standard_reply(r, folder, reply);
}

void CustomPutFile(ConstStr255Param prompt, ConstStr255Param defaultName, StandardFileReply* reply, int16_t dlgID,
                   Point where, SFHookProcPtr dlgHook, ModalFilterProcPtr filterProc, void* yourData) {
  SFReply r;
  files::Directory folder;
  run({true, where, prompt, defaultName, {nullptr, 0, nullptr}, dlgHook, dlgID, filterProc, yourData}, &r, &folder);
  to_standard_reply(r, folder, reply);
}

int16_t sf_item_of_control(DialogPtr dialog, int16_t control_id) {
  sf_state* s = state_of(dialog);
  if (!s || control_id == 0) return 0;
  // The search starts at 1 because slot 0 is unused. The first item carrying the id wins.
  auto found = std::find(s->control_ids.begin() + 1, s->control_ids.end(), control_id);
  return found == s->control_ids.end() ? 0 : int16_t(found - s->control_ids.begin());
}

ListHandle sf_file_list(DialogPtr dialog) {
  sf_state* s = state_of(dialog);
  return s ? s->list : nullptr;
}

void sf_selected_name(DialogPtr dialog, Str255 name) {
  name[0] = 0;
  sf_state* s = state_of(dialog);
  if (!s) return;
  std::string text = field_text(dialog);
  // A selected folder gives an empty name.
  if (text.empty())
    if (const sf_entry* e = selected_entry(*s); e && !e->folder) text = e->name;
  to_pascal(text, name);
}

void sf_selected_reply(DialogPtr dialog, SFReply* reply) {
  reply->good = false;
  sf_state* s = state_of(dialog);
  if (!s) return;
  Str255 name;
  sf_selected_name(dialog, name);
  sf_target t = resolve(*s, text_of(name));
  // Unlike a put-file choice, this reply needs a file that exists.
  if (t.valid && !t.is_folder && t.exists) make_reply(t.folder, t.name, reply);
}

Boolean sf_set_folder(DialogPtr dialog, int16_t vRefNum, long dirID) {
  sf_state* s = state_of(dialog);
  files::Directory folder;
  if (!s || files::find_directory(vRefNum, dirID, &folder) != noErr) return false;
  load_folder(*s, folder);
  return true;
}

Boolean sf_set_folder_path(DialogPtr dialog, const char* path) {
  sf_state* s = state_of(dialog);
  files::Directory folder;
  if (!s || !path || !folder_of_path(path, &folder)) return false;
  load_folder(*s, folder);
  return true;
}

Boolean sf_shown_folder(DialogPtr dialog, int16_t* vRefNum, long* dirID) {
  sf_state* s = state_of(dialog);
  if (!s || !s->folder.volume) return false;
  *vRefNum = s->folder.volume->ref;
  *dirID = s->folder.id;
  return true;
}

void sf_end_dialog(DialogPtr dialog, Boolean ok) {
  // This only records the request; sf_filter and run's loop see it and end the dialog.
  if (sf_state* s = state_of(dialog)) s->end_item = ok ? 1 : 2;
}

int16_t LMGetSFSaveDisk() { return save_disk; }
void LMSetSFSaveDisk(int16_t value) { save_disk = value; }
long LMGetCurDirStore() { return cur_dir_store; }
void LMSetCurDirStore(long value) { cur_dir_store = value; }

void sf_use_remembered_folder(const sf_remembered_folder& folder) {
  // A kept save_disk of 0 means no folder was kept, so the current folder stays as it is.
  if (folder.save_disk == 0) return;
  save_disk = folder.save_disk;
  cur_dir_store = folder.directory;
}

void sf_remember_folder(sf_remembered_folder* folder) { *folder = {save_disk, cur_dir_store}; }
