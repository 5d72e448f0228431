/*
 * Shows a lighting library's sets as a one-row, horizontally scrolling list of picture cells in a
 * dialog's list item, drawn by set_cell_proc through an ldef stub. Selecting a cell copies its
 * name into lighting_library and loads that set. State lives in sets: build_light_set_list widens
 * the item for the scroll bar once per dialog and must run before drawing or clicks.
 * close_light_set_list forgets the dialog, so the next build widens the item again. The file also
 * saves named sets with their pictures and chooses a library file, reopening the chooser in its
 * last folder.
 */
#include "effects/lighting/light_set_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/lighting/light_sets.h"
#include "shell/dialog_helpers.h"
#include "shell/library_files.h"
#include "shell/name_dialog.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "shell/ui_font.h"
#include "toolbox/cursors.h"
#include "toolbox/lists.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t list_definition = 1005;
constexpr int16_t cell_width = 70, cell_height = 84, picture_width = 65, picture_height = 64;
constexpr int16_t scroll_bar_height = 15;
constexpr int16_t name_dialog_id = 88;
constexpr int16_t message_list = 1, untitled_item = 6, library_prompt = 315;

struct set_list {
  DialogPtr dialog = nullptr;  // whose item 13 was widened for the scroll bar
  ListHandle list = nullptr;
  Rect box{};        // item 13 without the scroll bar
  int16_t count = 0;
};
set_list sets;

// Where the library chooser last found a library; none until then.
struct remembered_folder {
  bool set = false;
  int16_t save_disk = 0;
  long directory = 0;
};
remembered_folder library_folder;

RGBColor light_grey() { return {0xDDDD, 0xDDDD, 0xDDDD}; }

void fill_grey(const Rect& r) {
  const RGBColor grey = light_grey();
  RGBForeColor(&grey);
  PaintRect(&r);
  ForeColor(blackColor);
}

void invert_frame_2px(const Rect& r) {
  PenSize(2, 2);
  PenMode(patXor);
  FrameRect(&r);
  PenNormal();
}

// Cell layout: inset 3 at top and left and 2 at bottom and right, a 65 by 64 picture at the top
// left, and the name centred below, truncated to fit with 3 pixels to spare. An empty name gets
// only a grey box.
void draw_set_cell(const Rect& cell, const unsigned char* name, int16_t length, bool selected) {
  EraseRect(&cell);
  const Rect inside = {int16_t(cell.top + 3), int16_t(cell.left + 3), int16_t(cell.bottom - 2), int16_t(cell.right - 2)};
  const Rect picture_area = {inside.top, inside.left, int16_t(inside.top + picture_height),
                             int16_t(inside.left + picture_width)};
  if (length <= 0) {
    fill_grey(inside);
  } else {
    Str255 text;
    text[0] = uint8_t(std::min<int16_t>(length, 255));
    std::memcpy(text + 1, name, text[0]);
    // The picture is looked up by name in the library's resource file alone, and the current
    // resource file is restored at once.
    const short saved = CurResFile();
    UseResFile(lighting_library.ref);
    Handle picture = Get1NamedResource(light_set_picture_type, text);
    UseResFile(saved);
    if (picture != nullptr) DrawPicture(reinterpret_cast<PicHandle>(picture), &picture_area);
    else fill_grey(picture_area);
    const Rect name_area = {picture_area.bottom, inside.left, inside.bottom, inside.right};
    use_ui_font();
    truncate_with_ellipsis(text, int16_t(name_area.right - name_area.left - 3));
    FontInfo font;
    GetFontInfo(&font);
    // The baseline sits one pixel plus the descent above the bottom.
    MoveTo(int16_t((name_area.left + name_area.right - StringWidth(text)) / 2),
           int16_t(name_area.bottom - 1 - font.descent));
    DrawString(text);
  }
  if (selected) invert_frame_2px(inside);
}

// Handles only draw and highlight messages; highlighting toggles the frame with an XOR pen, so
// drawing it twice removes it.
void set_cell_proc(int16_t message, Boolean selected, Rect* cell_rect, Cell, int32_t data_offset, int16_t data_length,
                   ListHandle list) {
  if (message == lDrawMsg) {
    const auto* data = reinterpret_cast<const unsigned char*>(*(**list).cells) + data_offset;
    draw_set_cell(*cell_rect, data, data_length, selected);
  } else if (message == lHiliteMsg) {
    const Rect inside = {int16_t(cell_rect->top + 3), int16_t(cell_rect->left + 3), int16_t(cell_rect->bottom - 2),
                         int16_t(cell_rect->right - 2)};
    invert_frame_2px(inside);
  }
}

void show_set_name(DialogPtr dialog) {
  Str255 text;
  copy_pstring(text, lighting_library.current_set);
  Rect box;
  Handle item = dialog_item_handle(dialog, light_set_name_item, &box);
  truncate_with_ellipsis(text, int16_t(box.right - box.left - 10));
  SetDialogItemText(item, text);
}

}  // namespace

bool build_light_set_list(DialogPtr dialog, ConstStr255Param name, int16_t index) {
  dispose_light_set_list();
  make_ldef_stub(list_definition, set_cell_proc);
  const std::vector<std::vector<unsigned char>> names = light_set_names();
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, light_set_list_item, &kind, &handle, &box);
  // The item is widened only the first time a dialog is seen; sets.box keeps the unwidened
  // rectangle that the list itself uses.
  if (sets.dialog != dialog) {
    sets.dialog = dialog;
    sets.box = box;
    box.bottom = int16_t(box.bottom + scroll_bar_height);
    SetDialogItem(dialog, light_set_list_item, kind, handle, &box);
  }
  const Rect widened = box;
  sets.count = int16_t(std::min<size_t>(names.size(), INT16_MAX));
  // Rect order is top, left, bottom, right: one row and count columns, so cell i is {0, i} with i
  // as the horizontal part.
  const Rect bounds = {0, 0, 1, sets.count};
  SetPort(dialog);
  // Created with drawing off, no grow box and horizontal scrolling only; drawing is turned on once
  // the cells are filled.
  sets.list = LNew(&sets.box, &bounds, Point{cell_height, cell_width}, list_definition, dialog, false, false, true, false);
  if (sets.list == nullptr) {
    release_ldef_stub(list_definition);
    return false;
  }
  (**sets.list).selFlags = lOnlyOne;
  for (int16_t i = 0; i < sets.count; ++i) {
    const std::vector<unsigned char>& each = names[size_t(i)];
    LSetCell(each.data() + 1, int16_t(each[0]), Cell{0, i}, sets.list);
    // With a name, the set matching it is chosen; without one, the set at index. If none matches,
    // selected_set keeps its old value.
    const bool chosen = name == nullptr ? i == index : equal_pstring(name, each.data());
    if (chosen) {
      copy_pstring(lighting_library.current_set, each.data());
      lighting_library.selected_set = i;
    }
  }
  show_set_name(dialog);
  // A selected_set beyond the list leaves nothing selected.
  if (lighting_library.selected_set < sets.count) {
    LSetSelect(true, Cell{0, lighting_library.selected_set}, sets.list);
    LAutoScroll(sets.list);
  }
  LDoDraw(true, sets.list);
  InvalRect(&widened);
  return load_light_set();
}

void close_light_set_list() {
  dispose_light_set_list();
  sets.dialog = nullptr;
}

void dispose_light_set_list() {
  if (sets.list == nullptr) return;
  LDispose(sets.list);
  sets.list = nullptr;
  // The stub is released only when a list existed.
  release_ldef_stub(list_definition);
}

void draw_light_set_list(DialogPtr dialog) {
  if (sets.list == nullptr) return;
  Rect frame = sets.box;
  InsetRect(&frame, -1, -1);
  frame.bottom = int16_t(frame.bottom + scroll_bar_height + 1);
  ++frame.right;
  FrameRect(&frame);
  LUpdate(dialog->visRgn, sets.list);
}

bool click_light_set_list(DialogPtr dialog, Point where) {
  if (sets.list == nullptr) return false;
  LClick(where, 0, sets.list);
  Cell cell = {0, 0};
  // Falls back to the last click when nothing is selected, then clamps the column to the last
  // cell.
  if (!LGetSelect(true, &cell, sets.list)) cell = LLastClick(sets.list);
  const int16_t chosen = std::min<int16_t>(cell.h, int16_t(sets.count - 1));
  // An empty list, or a click on the set already chosen, changes nothing.
  if (sets.count == 0 || chosen < 0 || chosen == lighting_library.selected_set) return false;
  lighting_library.selected_set = chosen;
  LSetSelect(true, Cell{0, chosen}, sets.list);
  unsigned char data[256];
  int16_t length = 255;
  LGetCell(data + 1, &length, Cell{0, chosen}, sets.list);
  // The name length is clamped to 0..31 before it becomes current_set.
  data[0] = uint8_t(std::clamp<int16_t>(length, 0, 31));
  copy_pstring(lighting_library.current_set, data);
  const bool loaded = load_light_set();
  show_set_name(dialog);
  return loaded;
}

bool ask_light_set_name(StringPtr name) { return ask_name(name_dialog_id, name, name); }

bool name_and_save_light_set(StringPtr name) {
  // The default name comes from the untitled string; the user may change it in the name dialog,
  // and the port is restored afterwards.
  GetIndString(name, message_list, untitled_item);
  GrafPtr saved;
  GetPort(&saved);
  const bool named = ask_light_set_name(name);
  SetPort(saved);
  if (!named || !save_light_set(name)) return false;
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  // The picture and the library are updated only after the save succeeded.
  make_light_set_picture(name);
  update_lighting_library();
  SetCursor(&arrow_cursor);
  return true;
}

bool choose_lighting_library() {
  // Points the chooser at the folder a library last came from; the folder is remembered only after
  // a successful choice.
  if (library_folder.set) {
    LMSetSFSaveDisk(library_folder.save_disk);
    LMSetCurDirStore(library_folder.directory);
  }
  Str255 prompt, name;
  GetIndString(prompt, message_list, library_prompt);
  short volume = 0;
  if (!choose_library_file(prompt, name, &volume, lighting_library_type, settings_file_type, lighting_library_creator))
    return false;
  library_folder = {true, LMGetSFSaveDisk(), LMGetCurDirStore()};
  return open_lighting_library(name, volume);
}
