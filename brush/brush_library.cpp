/*
 * Keeps one brush library resource file open and reads the current brush's variants from it. The
 * variant resources named after the brush become the Variants menu. Choosing an item loads that
 * variant from its packed brush, or from its records, which are then packed and stored back.
 * Library access runs inside in_brush_library scopes, which make the library the current resource
 * file and restore the previous one afterwards. State is shared through brush_library (file,
 * names, sorted ids, 1-based current item), and the palette hears of changes only through the
 * brush_library_neighbours procedures.
 */
#include "brush/brush_library.h"

#include <algorithm>
#include <cstring>

#include "brush/brush_settings.h"
#include "brush/captured_dab.h"
#include "brush/dab_memory.h"
#include "brush/dab_tables.h"
#include "brush/packed_brushes.h"
#include "brush/stroke_state.h"
#include "brush/variant_records.h"
#include "imagestore/image/image_record.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

brush_library_state brush_library;
brush_library_procs brush_library_neighbours;

namespace {

constexpr int16_t cannot_open_message = 117, no_variants_message = 143, no_such_brush_message = 350;
constexpr int16_t build_alert = 3;
constexpr short program_folder_volume = -2;
constexpr short file_names_list = 3, default_brush_library_item = 2;
// The leading byte is the length, 8 characters.
constexpr unsigned char variants_title[] = "\010Variants";

// Names longer than 63 characters are cut to 63 to fit a Str63.
void copy_name63(StringPtr destination, ConstStr255Param name) {
  destination[0] = std::min<uint8_t>(name[0], 63);
  std::memcpy(destination + 1, name + 1, destination[0]);
}

// The handle is disposed only when removal succeeded. After a failed removal it still belongs to
// the resource map, so it is released instead.
void remove_resource(ResType type, int16_t id) {
  if (Handle h = find_unloaded(type, id)) {
    RemoveResource(h);
    if (ResError() == noErr)
      DisposeHandle(h);
    else
      ReleaseResource(h);
  }
}

// Writes the changed resource map and data, then flushes the volume so they reach the disk.
void write_library() {
  UpdateResFile(brush_library.file);
  FlushVol(nullptr, brush_library.volume);
}

// The variant record of an id; false when there is none or it is too short.
bool read_variant(int16_t id, variant_record* variant) {
  in_brush_library library;
  Handle h = Get1Resource(variant_type, id);
  if (h == nullptr) return false;
  // The data is loaded, parsed and released before returning. A record too short to parse yields
  // false.
  const bool read = read_variant_record(reinterpret_cast<const uint8_t*>(*h), GetHandleSize(h), variant);
  ReleaseResource(h);
  return read;
}

// Sets or clears the current mark of a variant in the library.
void mark_variant(int16_t id, bool current) {
  in_brush_library library;
  Handle h = Get1Resource(variant_type, id);
  if (h == nullptr) return;
  const uint16_t flags = variant_flags(h);
  set_variant_flags(h, current ? uint16_t(flags | variant_is_current) : uint16_t(flags & ~variant_is_current));
  // The flag is changed in the resource's data and written, but it reaches the disk only at the
  // next write_library, as select_variant does.
  ChangedResource(h);
  WriteResource(h);
}

// The ids of the current brush's variants, ascending, the first max_brush_variants of them.
void collect_variant_ids() {
  in_brush_library library;
  // One spare slot takes each new match before sorting. The sort followed by the trim to 32 keeps
  // the lowest ids, so with 32 kept, a lower newcomer pushes out the highest.
  int16_t ids[max_brush_variants + 1];
  int16_t count = 0;
  const short total = Count1Resources(variant_type);
  // Loading stays off while scanning, so no variant data is read; only names and ids are needed.
  SetResLoad(false);
  for (short i = 1; i <= total; ++i) {
    Handle h = Get1IndResource(variant_type, i);
    if (h == nullptr) continue;
    short id;
    ResType type;
    Str255 name;
    GetResInfo(h, &id, &type, name);
    // A variant belongs to the brush when its resource name equals the brush's name.
    if (!equal_pstring(name, brush_library.brush_name)) continue;
    ids[count++] = id;
    std::sort(ids, ids + count);
    count = std::min(count, max_brush_variants);
  }
  SetResLoad(true);
  std::copy(ids, ids + count, brush_library.variant_ids);
  brush_library.variant_count = count;
}

void take_variant_name() {
  // The name is cleared first, so a missing menu or no current item leaves it empty.
  brush_library.variant_name[0] = 0;
  MenuHandle menu = GetMenuHandle(brush_variants_menu);
  if (menu == nullptr || brush_library.current_variant == 0) return;
  Str255 text;
  GetMenuItemText(menu, brush_library.current_variant, text);
  copy_name63(brush_library.variant_name, text);
}

// The variant's table: its packed brush when the library has one, else built from its records
// and packed at once.
bool load_current_variant() {
  const int16_t id = current_variant_id();
  if (id == 0) return false;
  // The lookup's scope closes before the loaders run, since the packed path enters the library
  // itself.
  bool packed;
  {
    in_brush_library library;
    packed = find_unloaded(packed_brush_type, id) != nullptr;
  }
  if (packed) return load_brush_variant();
  // With no packed brush, the records are loaded and packed at once without asking. Success means
  // a table was built.
  if (!load_variant()) return false;
  save_packed_brush(false);
  return current_pen.dab_table != nullptr;
}

// The painting tool chosen for the loaded variant, and the document made ready for its method.
void after_variant_load() {
  select_tool(painting_tool);
  document_hooks.sync_tool_group();
  take_variant_name();
  // Without an open document, only the tool and the variant name change.
  if (current_document != nullptr) document_hooks.prepare_method_for_document(current_document);
}

// A packed brush read from the library and installed; false when there is none or it cannot
// be used.
bool install_library_packed_brush(int16_t id) {
  in_brush_library library;
  Handle block = find_unloaded(packed_brush_type, id);
  if (block == nullptr) return false;
  const long size = SizeResource(block);
  // An empty resource is refused, and room for the dab is made before its data is loaded.
  if (size <= 0 || !make_room_for_dab(Size(size))) {
    ReleaseResource(block);
    return false;
  }
  LoadResource(block);
  // A block that failed to load or lacks the packed-brush mark is released unused.
  if (ResError() != noErr || *block == nullptr || !(packed_dab_flags(block) & dab_packed_brush)) {
    ReleaseResource(block);
    return false;
  }
  // Once detached, the block no longer belongs to the resource map. It is disposed here if
  // unpacking fails and kept on success.
  DetachResource(block);
  // A captured dab is reloaded from the library before unpacking.
  if (packed_dab_flags(block) & dab_captured) {
    free_captured_dab();
    load_captured_dab(brush_library.file, id);
  }
  if (!unpack_pen(block)) {
    DisposeHandle(block);
    return false;
  }
  return true;
}

}  // namespace

// The constructor saves the current resource file before switching, and the destructor restores
// it, so every return from a scope leaves the file as it was.
in_brush_library::in_brush_library() : saved(CurResFile()) { UseResFile(brush_library.file); }
in_brush_library::~in_brush_library() { UseResFile(saved); }

// The lookups turn resource loading off for the call alone.
Handle find_unloaded(ResType type, int16_t id) {
  SetResLoad(false);
  Handle h = Get1Resource(type, id);
  SetResLoad(true);
  return h;
}

Handle find_unloaded(ResType type, ConstStr255Param name) {
  SetResLoad(false);
  Handle h = Get1NamedResource(type, name);
  SetResLoad(true);
  return h;
}

Handle find_unloaded_by_index(ResType type, short index) {
  SetResLoad(false);
  Handle h = Get1IndResource(type, index);
  SetResLoad(true);
  return h;
}


namespace {

bool open_library(ConstStr255Param name, short volume, bool report) {
  const short saved = CurResFile();
  // A name over 63 characters is refused as if the file could not be opened, since the library's
  // name is a Str63.
  short file = name[0] > 63 ? -1 : OpenRFPerm(name, volume, fsRdWrPerm);
  if (file == -1) {
    UseResFile(saved);
    if (report) report_error_with_name(cannot_open_message, name);
    return false;
  }
  // A file already open (the current library itself) does not become current and stays open.
  const bool newly_opened = file != saved && CurResFile() == file;
  UseResFile(file);
  const bool has_variants = Count1Resources(variant_type) > 0;
  if (!has_variants) {
    // Only a file this call opened is closed. The current library, or a file already open, stays
    // open.
    if (newly_opened && file != brush_library.file) CloseResFile(file);
    UseResFile(saved);
    if (report) report_error(no_variants_message);
    return false;
  }
  UseResFile(saved);
  // The previous library is closed only when a different file replaces it, so reopening the
  // current one keeps it open.
  if (brush_library.file != -1 && brush_library.file != file) CloseResFile(brush_library.file);
  brush_library.file = file;
  copy_name63(brush_library.name, name);
  brush_library.volume = volume;
  UseResFile(saved);
  return true;
}

}  // namespace

bool open_brush_library(ConstStr255Param name, short volume) { return open_library(name, volume, true); }
bool open_brush_library_quietly(ConstStr255Param name, short volume) { return open_library(name, volume, false); }

bool open_brush_library_at_start(ConstStr255Param stored_name) {
  // The preferences' name is tried first, and an empty one skips straight to the default.
  if (stored_name[0] != 0 && open_brush_library(stored_name, program_folder_volume)) return true;
  Str255 default_name;
  GetIndString(default_name, file_names_list, default_brush_library_item);
  // The default is skipped when it is empty or is the same name that just failed.
  if (default_name[0] == 0 || equal_pstring(default_name, stored_name)) return false;
  return open_brush_library(default_name, program_folder_volume);
}

int16_t current_variant_id() {
  const int16_t k = brush_library.current_variant;
  // Items are 1-based, so item 2 is variant_ids[1]. Item 0, or one past the count, gives 0.
  return k >= 1 && k <= brush_library.variant_count ? brush_library.variant_ids[k - 1] : 0;
}

void build_variants_menu() {
  // The old menu is removed and disposed so the rebuilt one replaces it under the same id.
  if (MenuHandle old = GetMenuHandle(brush_variants_menu)) {
    DeleteMenu(brush_variants_menu);
    DisposeMenu(old);
  }
  MenuHandle menu = NewMenu(brush_variants_menu, variants_title);
  // The counts are reset first, so with no library open the menu comes out empty.
  brush_library.variant_count = 0;
  brush_library.current_variant = 0;
  if (brush_library.file != -1) collect_variant_ids();
  for (int16_t i = 1; i <= brush_library.variant_count; ++i) {
    variant_record variant;
    // An unreadable variant gets an empty record, so its item has an empty name and no check.
    if (!read_variant(brush_library.variant_ids[i - 1], &variant)) variant = {};
    // Items are appended as a blank and then renamed, because SetMenuItemText takes the name
    // literally while AppendMenu reads metacharacters in it.
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\001 "));
    SetMenuItemText(menu, i, variant.name);
    if (variant.flags & variant_is_current) {
      CheckItem(menu, i, true);
      // Each checked item overwrites the current one, so the last one marked wins while every
      // marked item stays checked.
      brush_library.current_variant = i;
    }
  }
  // A beforeID of -1 places the menu among hierarchical and pop-up menus rather than in the menu
  // bar.
  InsertMenu(menu, -1);
  // With no marked item, the first becomes current but is left unchecked.
  if (brush_library.current_variant == 0 && brush_library.variant_count > 0) brush_library.current_variant = 1;
  take_variant_name();
  brush_library_neighbours.sync_variants_popup();
  stroke_neighbours.adjust_menus();
}

bool load_variant() {
  if (brush_library.variant_count == 0) return false;
  // A zero current item defaults to the first.
  if (brush_library.current_variant == 0) brush_library.current_variant = 1;
  const int16_t id = current_variant_id();
  variant_record variant;
  if (!read_variant(id, &variant)) return false;
  load_variant_records(variant.pen, variant.method, variant.variations);
  // The captured dab is freed and reloaded only for a captured-dab variant.
  if (current_pen.dab_flags & dab_captured) {
    free_captured_dab();
    load_captured_dab(brush_library.file, id);
  }
  refresh_brush_globals();
  return true;
}

bool load_brush_variant() {
  const int16_t id = current_variant_id();
  if (id == 0) return false;
  if (!install_library_packed_brush(id)) {
    // A packed brush that is missing, damaged or not packed is made again from its variant.
    if (!load_variant()) return false;
    // The rebuilt brush is packed without asking, and a brush that still has no table counts as a
    // failure.
    save_packed_brush(false);
    if (current_pen.dab_table == nullptr) return false;
  }
  refresh_brush_globals();
  brush_library_neighbours.sync_brush_controls();
  return true;
}

bool save_packed_brush(bool ask) {
  const int16_t id = current_variant_id();
  if (id == 0 || brush_library.file == -1) return false;
  // A brush whose settings changed, or that has no table, is built before packing. With ask set,
  // this happens only when alert 3 answers 1.
  if (brush_changed() || current_pen.dab_table == nullptr) {
    if (ask && show_caution_alert(build_alert) != 1) return false;
    build_dab_table(current_pen);
    brush_settings_changed();
    if (current_pen.dab_table == nullptr) return false;
  }
  bool reused = false;
  // When pack_pen sets reused, the block becomes the installed packed brush at the end. Otherwise
  // it is disposed, whether or not it was stored.
  Handle block = pack_pen(brush_library.variant_name, &reused);
  if (block == nullptr) return false;
  bool stored = false;
  {
    in_brush_library library;
    // The new block exists before the old one goes: a library that cannot change keeps it.
    remove_resource(packed_brush_type, id);
    // Nothing is added while a resource with this id remains, so a failed removal stores nothing
    // and returns false.
    if (find_unloaded(packed_brush_type, id) == nullptr) {
      AddResource(block, packed_brush_type, id, brush_library.brush_name);
      stored = ResError() == noErr;
    }
    if (stored) {
      // The block is written, then detached so the resource map no longer owns the handle disposed
      // or kept below, and then the library is flushed.
      WriteResource(block);
      DetachResource(block);
      write_library();
    }
  }
  if (reused)
    installed_packed_brush = block;
  else
    DisposeHandle(block);
  return stored;
}

void reload_and_save_packed_brush() {
  // A variant that cannot be loaded leaves the stored packed brush untouched. Otherwise the alert
  // is asked before any build.
  if (!load_variant()) return;
  save_packed_brush(true);
  brush_library_neighbours.sync_brush_controls();
}

void choose_brush() {
  build_variants_menu();
  // A brush without variants keeps the current settings, but the palette is told of the change in
  // every case.
  if (brush_library.variant_count > 0 && load_current_variant()) {
    brush_library_neighbours.sync_brush_controls();
    after_variant_load();
  }
  brush_library_neighbours.brush_palette_changed();
}

void select_variant(int16_t previous) {
  const int16_t current = brush_library.current_variant;
  // Nothing happens when the current item is out of range.
  if (current < 1 || current > brush_library.variant_count) return;
  MenuHandle menu = GetMenuHandle(brush_variants_menu);
  // The previous item is unmarked only when it is a real item other than the new one.
  if (previous > 0 && previous <= brush_library.variant_count && previous != current) {
    mark_variant(brush_library.variant_ids[previous - 1], false);
    if (menu) CheckItem(menu, previous, false);
  }
  mark_variant(current_variant_id(), true);
  if (menu) CheckItem(menu, current, true);
  {
    // Both marks reach the disk in one write.
    in_brush_library library;
    write_library();
  }
  if (load_current_variant()) brush_library_neighbours.sync_brush_controls();
  // The tool and the name follow even when the load failed.
  after_variant_load();
}

// Passing 0 as the previous item unmarks nothing.
void select_variant_after_delete() { select_variant(0); }

bool library_has_brush(ConstStr255Param name) {
  if (brush_library.file == -1) return false;
  // Any of the three resource kinds under the name counts as a brush.
  in_brush_library library;
  for (ResType type : {brush_icon_type, brush_picture_type, variant_type})
    if (find_unloaded(type, name) != nullptr) return true;
  return false;
}

void set_brush_name(ConstStr255Param name) { copy_name63(brush_library.brush_name, name); }

bool select_brush_by_name(ConstStr255Param name) {
  if (!library_has_brush(name)) {
    report_error_with_name(no_such_brush_message, name);
    return false;
  }
  set_brush_name(name);
  brush_library_neighbours.show_brush(name);
  choose_brush();
  return true;
}

bool first_brush_name(Str255 name) {
  name[0] = 0;
  if (brush_library.file == -1) return false;
  in_brush_library library;
  // Only index 1 of the first type that has any resource is fetched, with loading off because only
  // its name is read.
  SetResLoad(false);
  Handle first = nullptr;
  for (ResType type : {brush_icon_type, brush_picture_type, variant_type})
    if (first == nullptr) first = Get1IndResource(type, 1);
  SetResLoad(true);
  if (first == nullptr) return false;
  short id;
  ResType type;
  GetResInfo(first, &id, &type, name);
  return true;
}

void choose_first_brush() {
  Str255 name;
  if (!first_brush_name(name)) return;
  set_brush_name(name);
  choose_brush();
}

void load_menu_variant() {
  // Unlike select_variant, no mark is written, so the library's current variant stays as it was.
  if (brush_library.variant_count > 0 && load_current_variant()) brush_library_neighbours.sync_brush_controls();
  after_variant_load();
  brush_library_neighbours.sync_variants_popup();
  brush_library_neighbours.brush_palette_changed();
}
