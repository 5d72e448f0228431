/*
 * Fills the paper drawer from the open paper library, keeps the library's paper icons in step with
 * its papers, and binds the paper palette's controls to the shared current_paper state.
 * register_paper_drawer_controls puts the procedures into palette_tables and the paper command
 * hooks. The drawer code then calls list_paper_drawer when it builds the drawer and
 * choose_paper_from_drawer when a thing is picked. Listing first makes missing or stale icons with
 * make_paper_icons, then detaches each icon resource into a drawer item. Choosing a paper loads it
 * by name at scale 1.0 without inversion and redraws the swatch, readouts and slider.
 */
#include "palettes/paper_drawer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "imagestore/tiles/tile_store.h"
#include "materials/libraries/library_drawers.h"
#include "materials/paper.h"
#include "materials/paper_commands.h"
#include "materials/paper_library.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/drawer_filling.h"
#include "palettes/drawers.h"
#include "palettes/library_drawers.h"
#include "palettes/pics.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/saved_folders.h"
#include "shell/sliders.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/text_utils.h"

namespace {

constexpr int16_t paper_drawer = paper_drawer_slot;
constexpr int16_t paper_front_row = 4, paper_swatch = 3, paper_height_readout = 1, paper_width_readout = 2,
                  paper_name_readout = 68, paper_scale_slider = 1, paper_inversion_box = 5, paper_library_button = 23;
constexpr int16_t message_list = 1, open_paper_prompt = 25;
constexpr int16_t not_in_drawer_message = 299;
constexpr int library_folder_slot = 4;
constexpr int16_t icon_side = 30;
// This is 1.0 in 16.16 fixed point.
constexpr Fixed unit_scale = 0x10000;

// The icons the drawer's things show, and those of the listing before, which an open drawer
// shows until it is built again.
std::vector<Handle> paper_icons, retired_paper_icons;

// Flat papers and grained papers are stored under different resource types.
ResType paper_resource_type() { return current_paper.flat ? flat_paper_type : grain_paper_type; }

// The resource's id and name, without loading it.
Handle resource_info(ResType type, int16_t index_or_id, bool by_index, short* id, Str255 name) {
  // With resource loading off, the lookup gives a handle without reading its data. Loading is
  // turned back on at once. id and name are filled only when a handle is found.
  SetResLoad(false);
  Handle h = by_index ? Get1IndResource(type, index_or_id) : Get1Resource(type, index_or_id);
  SetResLoad(true);
  if (h != nullptr) {
    ResType ignored;
    GetResInfo(h, id, &ignored, name);
  }
  return h;
}

void remove_resource(Handle h) {
  // The resource is removed from the file's map and its handle then disposed.
  RemoveResource(h);
  DisposeHandle(h);
}

// The grain of the paper just loaded, as a 30 x 30 icon.
Handle grain_icon() {
  Handle icon = new_pic(icon_side, icon_side);
  if (icon == nullptr) return nullptr;
  uint32_t* pixels = pic_pixels(icon);
  // The icon is drawn from the grain of the paper loaded last, 30 pixels per row.
  for (int16_t r = 0; r < icon_side; ++r) paper_grain_row32(r, 0, icon_side, pixels + r * icon_side);
  return icon;
}

void redraw_paper_controls() {
  sync_rect_program(paper_swatch, true);
  for (int16_t n : {paper_name_readout, paper_height_readout, paper_width_readout}) sync_text_readout(n, true);
  sync_slider(paper_scale_slider, true);
}

// The paper of that name made current at scale 1.0 without inversion.
void choose_paper_named(ConstStr255Param name) {
  // Scale and inversion are reset before load_paper runs.
  current_paper.scale = unit_scale;
  current_paper.inverted = 0;
  set_check_box(paper_inversion_box, 0, false);
  const bool loaded = load_paper(name);
  SetCursor(&arrow_cursor);
  // The name is copied only when loading succeeds, clamped to 63 characters: an 80-character name
  // is stored as its first 63. The controls are redrawn either way.
  if (loaded) {
    const uint8_t length = std::min<uint8_t>(name[0], 63);
    current_paper.paper_name[0] = length;
    std::memcpy(current_paper.paper_name + 1, name + 1, length);
  }
  redraw_paper_controls();
}

using paper_name = std::array<unsigned char, 256>;

// Without an open library there is nothing to list: the drawer stays as it is.
void list_paper_drawer(drawer_record* drawer, palette_record* palette, state_record* state, const void* saved) {
  if (current_paper.library_ref == -1) return;
  // Icons are brought up to date before listing, so every paper has an icon to show.
  make_paper_icons();
  tiles_idle();
  std::deque<paper_name> names;  // the items point into it: it never moves them
  std::vector<drawer_item> items;
  // The library becomes the current resource file for the listing, and the previous one is
  // restored afterwards.
  const short previous = CurResFile();
  UseResFile(current_paper.library_ref);
  const int16_t count = Count1Resources(paper_icon_type);
  for (int16_t i = 1; i <= count; ++i) {
    tiles_idle();
    Handle icon = Get1IndResource(paper_icon_type, i);
    if (icon == nullptr) break;
    short id = 0;
    ResType type;
    names.emplace_back();
    GetResInfo(icon, &id, &type, names.back().data());
    // Detaching lets the icon handle outlive the resource file; the drawer item keeps it.
    DetachResource(icon);
    drawer_item item{names.back().data(), icon, {}};
    set_item_reference(&item, id);
    items.push_back(item);
  }
  UseResFile(previous);
  // The thing returned, when there is one, is made the current paper below.
  thing_record* chosen = fill_drawer_things(drawer, palette, state, saved, items);
  // Two sets of icons are kept alive: the set just replaced is retired because an open drawer may
  // still show it, and the set retired before it is freed.
  for (Handle icon : retired_paper_icons) DisposeHandle(icon);
  retired_paper_icons = std::move(paper_icons);
  paper_icons.clear();
  for (const drawer_item& item : items) paper_icons.push_back(item.icon);
  if (chosen != nullptr) choose_paper_named(chosen->name);
}

void choose_paper_from_drawer(drawer_record*, thing_record* thing) { choose_paper_named(thing->name); }

// --- The controls.

void format_paper_height(unsigned char* text) { format_size_readout(text, true, current_paper.height); }
void format_paper_width(unsigned char* text) { format_size_readout(text, false, current_paper.width); }
void format_paper_name(unsigned char* text) { copy_pstring(text, current_paper.paper_name); }

void draw_paper_swatch(Handle pic, const Rect*) {
  // The pic rect's right edge is used both as the row width and as the stride, so the rows are
  // packed from column 0.
  Rect whole;
  get_pic_rect(pic, &whole);
  uint32_t* pixels = pic_pixels(pic);
  for (int16_t r = 0; r < whole.bottom; ++r) paper_grain_row32(r, 0, whole.right, pixels + r * whole.right);
}

void paper_scale_changed() {
  // The paper is reloaded at the new scale. Its name does not change, so only the swatch and the
  // size readouts are redrawn.
  load_paper(current_paper.paper_name);
  sync_rect_program(paper_swatch, true);
  for (int16_t n : {paper_height_readout, paper_width_readout}) sync_text_readout(n, true);
  SetCursor(&arrow_cursor);
}

void paper_inversion_changed(int16_t, uint8_t on) {
  current_paper.inverted = on;
  // The grain is inverted in place and the swatch redrawn to show it.
  invert_paper_grain();
  sync_rect_program(paper_swatch, true);
}

// The front-row slot of the current paper's thing; 0 when it is not in front.
int16_t paper_radio_value() {
  // The value is 0 when the drawer is not built, when no thing has the paper's name, or when that
  // thing is not in the front row.
  drawer_record* drawer = table_entry(palette_tables.drawer_by_number, paper_drawer);
  const thing_record* thing = drawer != nullptr ? drawer_thing_named(drawer, current_paper.paper_name) : nullptr;
  return thing != nullptr && thing->front ? thing->front_slot : int16_t(0);
}

// Push button 23: another paper library from the folder the library dialogs share.
void open_paper_library_button() {
  folder_ref& folder = saved_folders[library_folder_slot];
  // A saved volume of 0 means no folder was saved, so the dialog opens where it last was.
  if (folder.volume != 0) {
    LMSetSFSaveDisk(folder.volume);
    LMSetCurDirStore(long(folder.directory));
  }
  Str255 prompt;
  GetIndString(prompt, message_list, open_paper_prompt);
  const OSType types[2] = {paper_library_file_type, flat_paper_type};
  SFReply reply = {};
  // Both library files and flat papers can be chosen.
  SFGetFile(Point{-1, -1}, prompt, nullptr, 2, types, nullptr, &reply);
  if (!reply.good) return;
  // The folder is saved only after a file is chosen, and the drawer is refreshed only when the
  // library opens.
  folder = {uint32_t(LMGetCurDirStore()), LMGetSFSaveDisk()};
  if (open_paper_library(reply.fName, reply.vRefNum)) paper_library_command();
}

void show_new_paper(ConstStr255Param name) {
  open_drawer(paper_drawer);
  select_paper_in_drawer(name);
}

}  // namespace

// Without an open library (ref -1) nothing is done.
void make_paper_icons() {
  if (current_paper.library_ref == -1) return;
  const short previous = CurResFile();
  UseResFile(current_paper.library_ref);
  const ResType paper_type = paper_resource_type();
  const int16_t count = Count1Resources(paper_type);
  for (int16_t i = 1; i <= count; ++i) {
    tiles_idle();
    short id = 0, icon_id = 0;
    Str255 name, icon_name;
    // First pass: each paper keeps its icon when an icon with the same id carries the same name;
    // otherwise the old icon is removed and a new one is drawn. Any failure ends the pass.
    if (resource_info(paper_type, i, true, &id, name) == nullptr) break;
    if (Handle icon = resource_info(paper_icon_type, id, false, &icon_id, icon_name)) {
      // The names must match in case and diacriticals.
      if (EqualString(icon_name, name, true, true)) continue;
      remove_resource(icon);
    }
    if (!load_paper(name)) break;
    Handle icon = grain_icon();
    if (icon == nullptr) break;
    // The icon takes the paper's id and name, which is how the check above recognises it later.
    AddResource(icon, paper_icon_type, id, name);
    if (ResError() != noErr) {
      DisposeHandle(icon);
      break;
    }
    WriteResource(icon);
    // The resource stays written to the file; only the copy in memory is dropped.
    DetachResource(icon);
    DisposeHandle(icon);
  }
  // Second pass, walked backward so removals do not shift the indices still to visit: any icon
  // with no paper of the same id is removed.
  for (int16_t i = Count1Resources(paper_icon_type); i >= 1; --i) {
    short id = 0, paper_id = 0;
    Str255 name, paper_name_text;
    Handle icon = resource_info(paper_icon_type, i, true, &id, name);
    if (icon != nullptr && resource_info(paper_type, id, false, &paper_id, paper_name_text) == nullptr)
      remove_resource(icon);
  }
  // Changes are written to the library file before the previous resource file is restored.
  UpdateResFile(current_paper.library_ref);
  UseResFile(previous);
}

void select_paper_in_drawer(ConstStr255Param name) {
  // Message 299 is reported when the drawer has no thing of that name.
  if (!select_drawer_thing_named(paper_drawer, name)) report_error(not_in_drawer_message);
}

void paper_library_command() { refresh_drawer(paper_drawer); }

void refresh_paper_controls() {
  // The front-row radio group takes its value from paper_radio_value, and then the paper controls
  // are redrawn.
  sync_radio_group(paper_front_row, false);
  redraw_paper_controls();
}

void register_paper_drawer_controls() {
  control_tables& t = palette_tables;
  t.drawer_attach_procs[paper_drawer] = list_paper_drawer;
  t.drawer_choose_procs[paper_drawer] = choose_paper_from_drawer;
  t.radio_get_procs[paper_front_row] = paper_radio_value;
  t.rect_program_draw_procs[paper_swatch] = draw_paper_swatch;
  t.text_format_procs[paper_height_readout] = format_paper_height;
  t.text_format_procs[paper_width_readout] = format_paper_width;
  t.text_format_procs[paper_name_readout] = format_paper_name;
  // The slider works directly on current_paper.scale.
  t.slider_bind_procs[paper_scale_slider] = [](dialog_slider* slider) { slider->value = &current_paper.scale; };
  t.slider_changed_procs[paper_scale_slider] = paper_scale_changed;
  t.slider_format_procs[paper_scale_slider] = format_slider_percent;
  t.check_box_changed_procs[paper_inversion_box] = paper_inversion_changed;
  t.push_button_action_procs[paper_library_button] = open_paper_library_button;
  // The paper commands call show_new_paper to open the drawer and select a paper by name.
  paper_command_hooks.show_new_paper = show_new_paper;
}
