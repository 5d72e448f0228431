/*
 * Runs the library mover for one kind of library. run_mover fills the global mover state from the
 * kind: item type, file type, whether the sides are library containers or resource files, and the
 * program's own library, which starts on the left. It then loops on ModalDialog. mover_filter
 * turns list clicks and the Return, Enter and Escape keys into item hits, and each button handler
 * changes the sides through open_mover_side, close_mover_side, new_mover_library and the copy,
 * remove and rename functions. show_side then rebuilds the affected list and resyncs the single
 * selection, and the buttons are refreshed only when a snapshot of selection and sides changes.
 * finish_mover disposes the lists before closing the sides, then opens the kind's drawer.
 */
#include "materials/libraries/library_mover.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brush/brush_library.h"
#include "brush/brush_picture.h"
#include "effects/lighting/light_sets.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/image/image_record.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/grad_stops.h"
#include "materials/gradations/gradation.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/library_drawers.h"
#include "materials/libraries/library_items.h"
#include "materials/libraries/mover_container_items.h"
#include "materials/paper.h"
#include "shell/dialog_helpers.h"
#include "shell/library_files.h"
#include "shell/main_loop/dialog_event_filter.h"
#include "shell/messages.h"
#include "shell/name_dialog.h"
#include "shell/pstrings.h"
#include "shell/quick_sort.h"
#include "shell/resource_ids.h"
#include "shell/saved_folders.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/text_utils.h"
#include "toolbox/windows.h"

// Shared by every function here; run_mover resets it to its defaults before each run, so no state
// survives from an earlier dialog.
mover_state mover;

namespace {

// Item numbers of dialog 45; items 16 and 17 are always hidden.
enum : int16_t {
  done_item = 1,
  copy_item = 2,
  remove_item = 3,
  left_button_item = 4,
  left_list_item = 5,
  left_name_item = 6,
  right_button_item = 7,
  new_item = 8,
  right_list_item = 9,
  right_name_item = 10,
  rename_item = 11,
  picture_item = 12,
  preview_item = 13,
  item_name_item = 14,
  title_item = 15,
  first_hidden_item = 16,
  last_hidden_item = 17,
};
// Indexes into string list 1 for the open/close and copy-direction button titles.
enum : int16_t { open_title = 121, close_title = 122, copy_right_title = 123, copy_left_title = 124 };
enum : int16_t { new_library_base_name = 6, lighting_mover_title = 560 };
enum : int16_t { no_memory_message = 11, cannot_open_message = 19, open_on_other_side_message = 148 };
constexpr int16_t message_list = 1;
// List rows are 16 pixels tall; each list's view leaves 15 pixels at the right of its item for the
// vertical scroll bar.
constexpr int16_t cell_height = 16, scroll_bar_width = 15;
constexpr int library_folder_slot = 4;
constexpr Point centred = {-1, -1};
// Creator given to new resource-file libraries.
constexpr OSType library_file_creator = four_cc("QJVO");

// What differs by kind: the library's file type, the texts of string list 1, the extension of
// a new library and the drawer opened at the end (0: none).
struct mover_kind_texts {
  mover_kind kind;
  OSType file_type;
  int16_t title, open_prompt, new_prompt, rename_text;
  const char* extension;
  int16_t drawer;
};
// One row per kind. The lighting row's drawer is 0, so finish_mover opens no drawer after the
// lighting mover.
constexpr mover_kind_texts kind_texts[] = {
    {mover_brushes, four_cc("QJPB"), 125, 120, 140, 149, ".BRS", brush_drawer_slot},
    {mover_papers, four_cc("QJPP"), 126, 127, 141, 151, ".PAP", paper_drawer_slot},
    {mover_portfolios, portfolio_kind, 235, 236, 237, 238, ".POR", portfolio_drawer_slot},
    {mover_gradations, four_cc("QJGZ"), 320, 317, 323, 326, ".GRD", gradation_drawer_slot},
    {mover_lighting, four_cc("QJLZ"), lighting_mover_title, 315, 321, 324, ".LIT", 0},
    {mover_patterns, pattern_kind, 485, 487, 489, 491, ".PTL", pattern_drawer_slot},
    {mover_image_hoses, nozzle_kind, 486, 488, 490, 492, ".NZL", nozzle_drawer_slot},
};

// A linear search; a kind missing from the table falls back to the brushes row.
const mover_kind_texts& texts_of(mover_kind kind) {
  for (const mover_kind_texts& t : kind_texts)
    if (t.kind == kind) return t;
  return kind_texts[0];
}

// These three kinds keep their items as floater records in a library container; every other kind
// keeps them as resources in a resource file.
bool is_container_kind(mover_kind kind) {
  return kind == mover_portfolios || kind == mover_patterns || kind == mover_image_hoses;
}

// Returns an empty path for a null or empty name, or when resolving fails. weakly_canonical lets
// two spellings of one file compare equal; if canonicalising fails, the resolved but
// uncanonicalised path is used.
std::string path_of(ConstStr255Param name, short volume) {
  std::string path;
  if (name == nullptr || name[0] == 0 || resolve_file_path(volume, 0, name, &path) != noErr) return {};
  std::error_code error;
  const auto canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

// An empty first path never matches, so two names that cannot be resolved are never taken to be
// the same file.
bool same_file(ConstStr255Param a, short a_volume, ConstStr255Param b, short b_volume) {
  const std::string first = path_of(a, a_volume);
  return !first.empty() && first == path_of(b, b_volume);
}

// A ref of -1 means closed; a container side holds 1 while open, so this covers both side types.
bool side_open(int16_t side) { return mover.sides[side].ref != -1; }

bool side_shows(int16_t side, ConstStr255Param name, short volume) {
  const mover_side& s = mover.sides[side];
  return side_open(side) && same_file(s.name, s.volume, name, volume);
}

// The extension is clipped to fit 255 characters: a 253-character name gets only the first 2
// characters of ".BRS", and its length becomes 255.
void append_extension(Str255 name, const char* extension) {
  const size_t length = std::min<size_t>(std::strlen(extension), size_t(255 - name[0]));
  std::memcpy(name + 1 + name[0], extension, length);
  name[0] = uint8_t(name[0] + length);
}

// A side's name is a Str63, so longer names are cut to 63 characters.
void set_side_name(mover_side& side, ConstStr255Param name) {
  side.name[0] = std::min<uint8_t>(name[0], 63);
  std::memcpy(side.name + 1, name + 1, side.name[0]);
}

// The names of the side's items: resources of the item type (brushes in ascending id order),
// or the container's top-level items in the record walk's order.
bool id_comes_before(const void* a, const void* b) { return *static_cast<const int16_t*>(b) < *static_cast<const int16_t*>(a); }

// A closed side yields no names. For a container, the records are rewound and walked; only
// top-level records give a name, capped at longest_floater_name, and every body is disposed. For a
// resource file, resource loading is switched off so only ids and names are read, and the ids are
// gathered first so brushes can be listed in sorted order.
std::vector<std::vector<uint8_t>> side_item_names(const mover_side& side) {
  std::vector<std::vector<uint8_t>> names;
  if (side.ref == -1) return names;
  if (side.container != nullptr) {
    rewind_library(side.container);
    OSType type = 0;
    record_position at;
    while (Handle body = next_floater_record(side.container, &type, &at)) {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(*body);
      if (body_u32(b, flot_flags) & flot_top_level)
        names.emplace_back(b + flot_name + 1, b + flot_name + 1 + std::min(b[flot_name], longest_floater_name));
      DisposeHandle(body);
    }
    return names;
  }
  const short saved = CurResFile();
  UseResFile(side.ref);
  SetResLoad(false);
  // A negative count is treated as zero.
  std::vector<int16_t> ids(size_t(std::max<short>(Count1Resources(mover.item_type), 0)));
  for (size_t i = 0; i < ids.size(); ++i) {
    short id = 0;
    ResType type;
    Str255 name;
    // Resource indexes are 1-based, so i + 1.
    GetResInfo(Get1IndResource(mover.item_type, short(i + 1)), &id, &type, name);
    ids[i] = id;
  }
  // Only brushes are sorted; other kinds keep the resource index order.
  if (mover.kind == mover_brushes) quick_sort(ids.data(), int16_t(ids.size()), sizeof(int16_t), id_comes_before);
  for (int16_t id : ids) {
    short own_id;
    ResType type;
    Str255 name;
    GetResInfo(Get1Resource(mover.item_type, id), &own_id, &type, name);
    names.emplace_back(name + 1, name + 1 + name[0]);
  }
  // Resource loading is a global setting, so it is switched back on, and the current resource file
  // restored, before returning.
  SetResLoad(true);
  UseResFile(saved);
  return names;
}

int16_t list_item_of(int16_t side) { return side == mover_left ? left_list_item : right_list_item; }
int16_t button_item_of(int16_t side) { return side == mover_left ? left_button_item : right_button_item; }
int16_t name_item_of(int16_t side) { return side == mover_left ? left_name_item : right_name_item; }

// The control handle of a dialog item, used for enabling and titling buttons.
ControlHandle control_of(int16_t item) { return reinterpret_cast<ControlHandle>(dialog_item_handle(mover.dialog, item)); }

void set_button_title(int16_t item, int16_t title) {
  Str255 text;
  GetIndString(text, message_list, title);
  SetControlTitle(control_of(item), text);
}

// InvalRect works on the current port, so callers must have the mover dialog set as the port.
void invalidate_item(int16_t item) {
  const Rect r = dialog_item_rect(mover.dialog, item);
  InvalRect(&r);
}

// Invalidation is skipped when there is no dialog, so the flag can be cleared at any time.
void drop_selection() {
  mover.has_selection = false;
  if (mover.dialog == nullptr) return;
  invalidate_item(preview_item);
  invalidate_item(item_name_item);
}

Rect list_view_of(int16_t item) {
  Rect r = dialog_item_rect(mover.dialog, item);
  r.right = int16_t(r.right - scroll_bar_width);
  return r;
}

// A closed side shows an empty name and the Open title. New is dimmed (255) while the right side
// is open, so a new library is only ever made onto a closed right side. The list is rebuilt, and
// the selection resynced from both lists.
void show_side(int16_t side) {
  const mover_side& s = mover.sides[side];
  const unsigned char empty[1] = {0};
  SetDialogItemText(dialog_item_handle(mover.dialog, name_item_of(side)), side_open(side) ? s.name : empty);
  set_button_title(button_item_of(side), side_open(side) ? close_title : open_title);
  if (side == mover_right) HiliteControl(control_of(new_item), side_open(side) ? 255 : 0);
  build_side_list(side, dialog_item_rect(mover.dialog, list_item_of(side)));
  sync_mover_selection();
}

// A library file asked for with the kind's prompt in the library folder, which is kept after.
bool choose_mover_file(bool new_file, Str255 name, short* volume) {
  const mover_kind_texts& t = texts_of(mover.kind);
  folder_ref& folder = saved_folders[library_folder_slot];
  if (folder.volume != 0) {
    LMSetSFSaveDisk(folder.volume);
    LMSetCurDirStore(long(folder.directory));
  }
  Str255 prompt;
  GetIndString(prompt, message_list, new_file ? t.new_prompt : t.open_prompt);
  SFReply reply = {};
  if (new_file) {
    Str255 default_name;
    GetIndString(default_name, message_list, new_library_base_name);
    append_extension(default_name, t.extension);
    // A new library's default name is string 6 followed by the kind's extension.
    SFPutFile(centred, prompt, default_name, nullptr, &reply);
  } else {
    const OSType type = t.file_type;
    // Only files of the kind's file type are offered.
    SFGetFile(centred, prompt, nullptr, 1, &type, nullptr, &reply);
  }
  // On cancel, the saved folder, the name and the volume are left untouched.
  if (!reply.good) return false;
  folder = {uint32_t(LMGetCurDirStore()), LMGetSFSaveDisk()};
  std::memcpy(name, reply.fName, size_t(reply.fName[0]) + 1);
  *volume = reply.vRefNum;
  return true;
}

// Opens the resource file read/write for a side; -1 after message 19, or 148 when it is the
// file the other side shows.
short open_library_resfile(ConstStr255Param name, short volume, short other_ref) {
  const short saved = CurResFile();
  const short ref = OpenRFPerm(name, volume, fsRdWrPerm);
  UseResFile(saved);
  if (ref == -1) {
    report_error(cannot_open_message);
    return -1;
  }
  if (ref == other_ref) {
    report_error(open_on_other_side_message);
    return -1;
  }
  return ref;
}

// A name without an extension gets the kind's.
void with_extension(Str255 name) {
  const unsigned char* end = name + 1 + name[0];
  if (std::find(name + 1, const_cast<unsigned char*>(end), '.') == end) append_extension(name, texts_of(mover.kind).extension);
}

// The side is shown again even after a cancelled or failed open, which also refreshes the button
// title.
void side_button(int16_t side) {
  if (side_open(side)) {
    close_mover_side(side);
  } else {
    Str255 name;
    short volume = 0;
    if (choose_mover_file(false, name, &volume)) open_mover_side(side, name, volume);
  }
  show_side(side);
}

// The right side is closed here, since New is dimmed while it is open, so new_mover_library can
// overwrite it.
void new_library_button() {
  Str255 name;
  short volume = 0;
  if (!choose_mover_file(true, name, &volume)) return;
  with_extension(name);
  new_mover_library(name, volume);
  show_side(mover_right);
}

// Shows dialog 46 with the selected name and the kind's prompt in item 4. The mover dialog is made
// the port again before the list is rebuilt, and the list is rebuilt only when the rename
// succeeded. The preview and name are redrawn either way.
void rename_button() {
  if (!mover.has_selection) return;
  DialogPtr dialog = new_dialog_centred_half(rename_item_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) {
    report_error(no_memory_message);
    return;
  }
  SetPort(dialog);
  Str255 name, text;
  mover_selected_name(name);
  set_name_item(dialog, name);
  GetIndString(text, message_list, texts_of(mover.kind).rename_text);
  SetDialogItemText(dialog_item_handle(dialog, 4), text);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  // No item needs handling besides the dialog's own.
  const bool confirmed = run_name_dialog(dialog, name, [](int16_t) {});
  DisposeDialog(dialog);
  SetPort(mover.dialog);
  if (confirmed && rename_mover_selection(name)) show_side(mover.selected_side);
  invalidate_item(preview_item);
  invalidate_item(item_name_item);
}

// Needs a current document with a selection, otherwise alert 47 is shown. When no thumbnail
// picture can be made, nothing changes. set_brush_picture consumes the picture and runs its own
// dialog, so the port is reset afterwards.
void picture_button() {
  image_record* document = current_document;
  if (document == nullptr || !document->header.selected) {
    show_stop_alert(no_picture_selection_alert);
    return;
  }
  Handle picture = make_thumbnail_picture();
  if (picture == nullptr) return;
  Str255 name;
  mover_selected_name(name);
  set_brush_picture(mover.sides[mover.selected_side].ref, name, picture);
  SetPort(mover.dialog);
  invalidate_item(preview_item);
  invalidate_item(item_name_item);
}

// The buttons that depend on the selection and the sides.
void update_buttons() {
  const bool selected = mover.has_selection;
  HiliteControl(control_of(copy_item), selected && side_open(mover_left) && side_open(mover_right) ? 0 : 255);
  for (int16_t item : {remove_item, rename_item, picture_item}) HiliteControl(control_of(item), selected ? 0 : 255);
  set_button_title(copy_item, selected && mover.selected_side == mover_right ? copy_left_title : copy_right_title);
  invalidate_item(preview_item);
  invalidate_item(item_name_item);
}

// The state the buttons were last brought up to date for.
struct mover_snapshot {
  bool has_selection;
  int16_t side;
  Cell cell;
  short refs[2];
  bool operator==(const mover_snapshot& o) const {
    return has_selection == o.has_selection && side == o.side && cell.v == o.cell.v && cell.h == o.cell.h &&
           refs[0] == o.refs[0] && refs[1] == o.refs[1];
  }
};
mover_snapshot snapshot() {
  return {mover.has_selection, mover.selected_side, mover.selected_cell, {mover.sides[0].ref, mover.sides[1].ref}};
}

// A click in a list: its selected cell becomes the selection; the other list's is cleared.
void click_list(int16_t side, EventRecord* event) {
  ListHandle list = mover.sides[side].list;
  if (list == nullptr) return;
  Point where = event->where;
  GlobalToLocal(&where);
  LClick(where, int16_t(event->modifiers), list);
  Cell cell = {0, 0};
  if (LGetSelect(true, &cell, list)) {
    mover.has_selection = true;
    mover.selected_side = side;
    mover.selected_cell = cell;
    ListHandle other = mover.sides[1 - side].list;
    Cell other_cell = {0, 0};
    if (other != nullptr && LGetSelect(true, &other_cell, other)) LSetSelect(false, other_cell, other);
  } else if (mover.has_selection && mover.selected_side == side) {
    mover.has_selection = false;
  }
}

// Activate events for the dialog (de)activate both lists, and update events for it are left to
// ModalDialog, which draws the user items. A mouse-down inside a list's rectangle is handled here
// and reported as that list's item. Return, Enter (0x03) and Escape (0x1B) all mean Done. Activate
// and update events for other windows, and mouse-downs outside the dialog, go to the rest of the
// program.
Boolean mover_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  switch (event->what) {
    case activateEvt:
      if (reinterpret_cast<WindowPtr>(event->message) == dialog) {
        for (mover_side& side : mover.sides)
          if (side.list != nullptr) LActivate((event->modifiers & activeFlag) != 0, side.list);
        return false;
      }
      break;
    case updateEvt:
      if (reinterpret_cast<WindowPtr>(event->message) == dialog) return false;
      break;
    case mouseDown: {
      WindowPtr window = nullptr;
      FindWindow(event->where, &window);
      if (window != dialog) break;
      Point where = event->where;
      SetPort(dialog);
      GlobalToLocal(&where);
      for (int16_t side : {mover_left, mover_right}) {
        const Rect r = dialog_item_rect(dialog, list_item_of(side));
        if (PtInRect(where, &r)) {
          click_list(side, event);
          *item_hit = list_item_of(side);
          return true;
        }
      }
      return false;
    }
    case keyDown:
    case autoKey: {
      const char key = char(event->message & charCodeMask);
      if (key == '\r' || key == 0x03 || key == 0x1B) {
        *item_hit = done_item;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
  pass_event_to_program(dialog, event);
  return false;
}

// The user-item drawing procedure installed for both lists, the preview and the name. The frame is
// drawn one pixel outside the list's view, which excludes the scroll bar.
void draw_mover_item(DialogPtr dialog, int16_t item) {
  if (item == left_list_item || item == right_list_item) {
    ListHandle list = mover.sides[item == left_list_item ? mover_left : mover_right].list;
    Rect frame = list_view_of(item);
    InsetRect(&frame, -1, -1);
    FrameRect(&frame);
    if (list != nullptr) LUpdate(dialog->visRgn, list);
  } else if (item == preview_item) {
    draw_mover_preview(dialog, dialog_item_rect(dialog, item));
  } else if (item == item_name_item) {
    draw_mover_name(dialog, dialog_item_rect(dialog, item));
  }
}

// Keeps the item's kind and rectangle and replaces only its handle with the drawing procedure.
void install_user_item(int16_t item) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(mover.dialog, item, &kind, &handle, &box);
  SetDialogItem(mover.dialog, item, kind, reinterpret_cast<Handle>(draw_mover_item), &box);
}

// The lists are disposed first because close_mover_side keeps a side's list handle. A side is
// closed while the dialog still exists, since dropping the selection invalidates dialog items. For
// brushes, the current brush is then brought in line with the possibly changed program library.
void finish_mover() {
  for (int16_t side : {mover_left, mover_right}) {
    if (mover.sides[side].list != nullptr) LDispose(mover.sides[side].list);
    mover.sides[side].list = nullptr;
    if (side_open(side)) close_mover_side(side);
  }
  DisposeDialog(mover.dialog);
  mover.dialog = nullptr;
  const int16_t drawer = texts_of(mover.kind).drawer;
  if (drawer != 0) library_drawer_neighbours.open_library_drawer(drawer);
  if (mover.kind == mover_brushes) follow_current_brush();
}

}  // namespace

// For container kinds the reference is 1 while the program's container is open and -1 otherwise,
// matching the side convention; resource kinds take the program's own file reference.
mover_library program_library_of(mover_kind kind) {
  auto container = [](library_container* lib) {
    return lib != nullptr ? mover_library{1, lib->volume, lib->name, lib} : mover_library{-1, 0, nullptr, nullptr};
  };
  switch (kind) {
    case mover_brushes: return {brush_library.file, brush_library.volume, brush_library.name, nullptr};
    case mover_papers: return {current_paper.library_ref, current_paper.library_volume, current_paper.library_name, nullptr};
    case mover_gradations: return {grad_library.ref, grad_library.volume, grad_library.file_name, nullptr};
    case mover_lighting: return {lighting_library.ref, lighting_library.volume, lighting_library.file_name, nullptr};
    case mover_portfolios: return container(portfolio_library);
    case mover_patterns: return container(pattern_library);
    case mover_image_hoses: return container(nozzle_library);
  }
  // Reached only for a value outside the enumeration.
  return {-1, 0, nullptr, nullptr};
}

// At most 63 characters are read from the cell, and the returned length is clamped to 0 through
// 63.
void mover_selected_name(Str255 name) {
  name[0] = 0;
  if (!mover.has_selection) return;
  ListHandle list = mover.sides[mover.selected_side].list;
  if (list == nullptr) return;
  int16_t length = 63;
  LGetCell(name + 1, &length, mover.selected_cell, list);
  name[0] = uint8_t(std::clamp<int16_t>(length, 0, 63));
}

// Each list is searched from cell (0, 0). The first selection found wins, and any later one is
// deselected, so afterwards at most one list has a selected cell.
void sync_mover_selection() {
  mover.has_selection = false;
  for (int16_t side : {mover_right, mover_left}) {
    ListHandle list = mover.sides[side].list;
    Cell cell = {0, 0};
    if (list == nullptr || !LGetSelect(true, &cell, list)) continue;
    if (mover.has_selection) {
      LSetSelect(false, cell, list);
      continue;
    }
    mover.has_selection = true;
    mover.selected_side = side;
    mover.selected_cell = cell;
  }
}

// The list is created with drawing off, then filled, and only then turned on by LDoDraw, so it is
// not redrawn row by row. It has no grow box, no horizontal scroll bar and a vertical one. If LNew
// fails, the side has no list, so clicks on it are ignored and nothing is drawn. Erasing and
// invalidating the whole rectangle makes the next update draw the new list.
void build_side_list(int16_t side, const Rect& rect) {
  mover_side& s = mover.sides[side];
  if (s.list != nullptr) LDispose(s.list);
  s.list = nullptr;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  Rect view = rect;
  view.right = int16_t(view.right - scroll_bar_width);
  const Rect bounds = {0, 0, 0, 1};
  const Point cell_size = {cell_height, int16_t(view.right - view.left)};
  s.list = LNew(&view, &bounds, cell_size, 0, mover.dialog, false, false, false, true);
  if (s.list != nullptr) {
    (**s.list).selFlags = lOnlyOne;
    (**s.list).listFlags = lDoVAutoscroll;
    const auto names = side_item_names(s);
    if (!names.empty()) LAddRow(int16_t(names.size()), 0, s.list);
    for (size_t row = 0; row < names.size(); ++row)
      LSetCell(names[row].data(), int16_t(names[row].size()), Cell{int16_t(row), 0}, s.list);
    LDoDraw(true, s.list);
  }
  SetCursor(&arrow_cursor);
  EraseRect(&rect);
  InvalRect(&rect);
}

bool open_mover_side(int16_t side, ConstStr255Param name, short volume) {
  mover_side& s = mover.sides[side];
  const mover_side& other = mover.sides[1 - side];
  if (!mover.container) {
    const short ref = open_library_resfile(name, volume, other.ref);
    if (ref == -1) return false;
    // The list handle is kept; the name is cleared here and set below.
    s = {ref, nullptr, volume, {}, s.list};
  } else {
    library_container* lib = nullptr;
    const mover_library& program = mover.program;
    // The program's open container is reused rather than opened twice, unless the other side
    // already holds it.
    if (program.container != nullptr && same_file(name, volume, program.name, program.volume)) {
      if (other.container == program.container) {
        report_error(open_on_other_side_message);
        return false;
      }
      lib = program.container;
    } else if (side_shows(1 - side, name, volume)) {
      report_error(open_on_other_side_message);
      return false;
    } else {
      // lib_open failing returns false with no message from this function. A file whose header
      // kind differs from the mover's file type is closed again and refused with message 19.
      lib = lib_open(name, volume);
      if (lib == nullptr) return false;
      if (lib->header.kind != mover.file_type) {
        report_error(cannot_open_message);
        lib_close(lib);
        return false;
      }
    }
    s = {1, lib, volume, {}, s.list};
  }
  set_side_name(s, name);
  return true;
}

// The program's container is left open, and the program's resource file is only written out,
// because the program keeps using both. The list handle survives the reset.
void close_mover_side(int16_t side) {
  mover_side& s = mover.sides[side];
  if (mover.has_selection && mover.selected_side == side) drop_selection();
  if (s.ref == -1) return;
  if (s.container != nullptr) {
    if (s.container != mover.program.container) lib_close(s.container);
  } else if (s.ref == mover.program.ref) {
    UpdateResFile(s.ref);
  } else {
    CloseResFile(s.ref);
  }
  flush_volume(s.volume);
  s = {-1, nullptr, 0, {}, s.list};
}

// The program's library is checked only when the program has one (reference not -1).
bool new_mover_library(ConstStr255Param name, short volume) {
  const mover_library& program = mover.program;
  if ((program.ref != -1 && same_file(name, volume, program.name, program.volume)) ||
      side_shows(mover_left, name, volume)) {
    report_error(open_on_other_side_message);
    return false;
  }
  mover_side& right = mover.sides[mover_right];
  if (mover.container) {
    library_container* lib = create_library_file(name, volume, mover.file_type) ? lib_open(name, volume) : nullptr;
    if (lib == nullptr) return false;
    right = {1, lib, volume, {}, right.list};
    set_side_name(right, name);
    return true;
  }
  // An existing file of that name is deleted first so the new library replaces it; an error from a
  // missing file is ignored.
  FSDelete(name, volume);
  create_typed_file(name, volume, mover.file_type, library_file_creator);
  return open_mover_side(mover_right, name, volume);
}

// The item is copied by name from the selected side to the other one.
void copy_mover_selection() {
  if (!mover.has_selection || !side_open(mover_left) || !side_open(mover_right)) return;
  Str255 name;
  mover_selected_name(name);
  const mover_side& from = mover.sides[mover.selected_side];
  const mover_side& to = mover.sides[1 - mover.selected_side];
  if (mover.container)
    copy_container_item(from.container, to.container, name);
  else
    copy_resource_item(mover.kind, from.ref, to.ref, name);
}

// A failed resource delete keeps the selection, so run_mover's rebuild of the side can sync it
// again.
void remove_mover_selection() {
  if (!mover.has_selection) return;
  Str255 name;
  mover_selected_name(name);
  const mover_side& side = mover.sides[mover.selected_side];
  if (mover.container) {
    delete_floater_by_name(side.container, name);
    flush_volume(side.volume);
  } else if (!delete_resource_item(mover.kind, side.ref, name)) {
    return;
  }
  drop_selection();
}

bool rename_mover_selection(ConstStr255Param new_name) {
  if (!mover.has_selection) return false;
  Str255 name;
  mover_selected_name(name);
  const mover_side& side = mover.sides[mover.selected_side];
  if (mover.container) return rename_container_item(side.container, name, new_name);
  if (!rename_resource_item(mover.kind, side.ref, name, new_name)) return false;
  // The current brush keeps being current under its new name.
  if (mover.kind == mover_brushes && side.ref == brush_library.file && EqualString(name, brush_library.brush_name, false, true))
    set_brush_name(new_name);
  return true;
}

// The library state is copied before set_brush_name, which can change the variants. A brush the
// library no longer has gives way to the first one; with no brushes at all, nothing changes. When
// the brush was kept with the same count, current variant and ids, only the palette is told;
// otherwise choose_brush loads the brush again.
void follow_current_brush() {
  if (brush_library.file == -1) return;
  const brush_library_state before = brush_library;
  Str255 name;
  copy_pstring(name, brush_library.brush_name);
  const bool kept = library_has_brush(name);
  if (!kept && !first_brush_name(name)) return;
  set_brush_name(name);
  // The variants as the library holds them now; the Variants pop-up shows them.
  build_variants_menu();
  brush_library_neighbours.show_brush(name);
  const bool same_variants =
      kept && before.variant_count == brush_library.variant_count && before.current_variant == brush_library.current_variant &&
      std::equal(before.variant_ids, before.variant_ids + before.variant_count, brush_library.variant_ids);
  if (same_variants)
    brush_library_neighbours.brush_palette_changed();
  else
    choose_brush();
}

// make_grad_icons disturbs the current gradation, so its fields, its stops and a copy of its
// record made with HandToHand are kept first. If that copy cannot be made, no icons are made.
// Without a record, any record make_grad_icons left behind is disposed and only the name restored.
// The ramp is marked stale because its stops were replaced.
void make_program_gradation_icons() {
  if (grad_library.ref == -1) return;
  const current_gradation_state kept = current_gradation;
  Handle record = kept.record;
  if (record != nullptr && HandToHand(&record) != noErr) return;
  const grad_stop_buffers stops = grad_stop_list;
  make_grad_icons();
  if (record != nullptr) {
    take_gradation(record, kept.name);
  } else {
    if (current_gradation.record != nullptr) DisposeHandle(current_gradation.record);
    current_gradation.record = nullptr;
    copy_pstring(current_gradation.name, kept.name);
  }
  current_gradation.kind = kept.kind;
  current_gradation.angle = kept.angle;
  current_gradation.spiral = kept.spiral;
  grad_stop_list = stops;
  mark_grad_ramp_stale();
}

void run_mover(mover_kind kind) {
  const mover_kind_texts& t = texts_of(kind);
  // A fresh state: both sides closed, no lists, no selection.
  mover = {};
  mover.kind = kind;
  mover.item_type = mover_item_type(kind);
  mover.file_type = t.file_type;
  mover.container = is_container_kind(kind);
  mover.program = program_library_of(kind);
  SetCursor(&arrow_cursor);
  mover.dialog = new_dialog_centred_half(mover_dialog_id, nullptr, in_front_of_all);
  // Without the dialog, only message 11 is shown and nothing else runs.
  if (mover.dialog == nullptr) {
    report_error(no_memory_message);
    return;
  }
  SetPort(mover.dialog);
  Str255 text;
  GetIndString(text, message_list, t.title);
  SetDialogItemText(dialog_item_handle(mover.dialog, title_item), text);
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  // Icons are made before the left side lists the program's library.
  if (kind == mover_gradations) make_program_gradation_icons();
  // Container kinds have reference 1 here only while the program's container is open.
  if (mover.program.ref != -1) {
    mover.sides[mover_left] = {mover.program.ref, mover.program.container, mover.program.volume, {}, nullptr};
    set_side_name(mover.sides[mover_left], mover.program.name);
  }
  for (int16_t item : {left_list_item, right_list_item, preview_item, item_name_item}) install_user_item(item);
  // The picture button exists only for brushes.
  if (kind != mover_brushes) HideDialogItem(mover.dialog, picture_item);
  for (int16_t item = first_hidden_item; item <= last_hidden_item; ++item) HideDialogItem(mover.dialog, item);
  show_side(mover_left);
  show_side(mover_right);
  SetCursor(&arrow_cursor);
  ShowWindow(mover.dialog);
  update_buttons();
  mover_snapshot shown = snapshot();
  for (;;) {
    int16_t hit = 0;
    ModalDialog(mover_filter, &hit);
    // Handlers can change the port (the rename and picture dialogs), so the mover dialog is made
    // current after each hit.
    SetPort(mover.dialog);
    if (hit == done_item) break;
    switch (hit) {
      case left_button_item: side_button(mover_left); break;
      case right_button_item: side_button(mover_right); break;
      case new_item: new_library_button(); break;
      case copy_item:
        copy_mover_selection();
        // The receiving side's list is rebuilt so the copied item appears.
        show_side(1 - mover.selected_side);
        break;
      case remove_item: {
        // The side is taken before removal so that this list is rebuilt even after the selection
        // is dropped.
        const int16_t side = mover.selected_side;
        remove_mover_selection();
        show_side(side);
        break;
      }
      case rename_item: rename_button(); break;
      case picture_item: picture_button(); break;
      default: break;
    }
    if (!(snapshot() == shown)) {
      update_buttons();
      shown = snapshot();
    }
  }
  finish_mover();
}
