/*
 * Saves and restores brush states as fixed byte blocks, and makes a brush current from its
 * library, brush and variant names. A state holds the tool, the selection sub-mode, the library's
 * volume and three 64-byte names. Restoring first selects the tool. Only for the painting tool
 * does it go on to restore_brush_by_names, which may open another library. It then looks the brush
 * up and matches the variant against the Variants menu, following string list 16's renamed-brush
 * rows before giving up.
 */
#include "brush/brush_states.h"

#include <algorithm>
#include <cstring>

#include "brush/brush_library.h"
#include "fileformats/file_type_table.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"

namespace {

// The three 16-bit fields come first, then the three 64-byte name fields at 6, 70 and 134, so the
// block ends at byte 198.
constexpr int16_t tool_at = 0, tool_mode_at = 2, volume_at = 4, library_at = 6, brush_at = 70, variant_at = 134;
constexpr int16_t library_missing_message = 198, brush_missing_message = 199, variant_missing_message = 344;
constexpr short file_names_list = 3, renamed_brushes_list = 16, eraser_brush_list = 29;
constexpr short renamed_brush_rows = 2;

// Values are copied bytewise in native byte order, so the block's alignment does not matter.
int16_t get16(Ptr state, int16_t at) {
  int16_t v;
  std::memcpy(&v, state + at, sizeof v);
  return v;
}
void put16(Ptr state, int16_t at, int16_t v) { std::memcpy(state + at, &v, sizeof v); }

// A name field: at most 63 characters, length-prefixed.
void put_name(Ptr state, int16_t at, ConstStr255Param name) {
  auto* field = reinterpret_cast<unsigned char*>(state + at);
  // The length is capped at 63 so the name fits its 64-byte field. A 70-character name keeps its
  // first 63 characters.
  field[0] = std::min<uint8_t>(name[0], 63);
  std::memcpy(field + 1, name + 1, field[0]);
}
void get_name(Ptr state, int16_t at, Str255 name) {
  const auto* field = reinterpret_cast<const unsigned char*>(state + at);
  // The length is capped again on reading, so a damaged length byte cannot copy past the field.
  name[0] = std::min<uint8_t>(field[0], 63);
  std::memcpy(name + 1, field + 1, name[0]);
}

// Item old of string list 3 replaced by item current when the name is it, without regard to case.
void rename_default(Str255 name, short old_item, short current_item) {
  Str255 old_name;
  GetIndString(old_name, file_names_list, old_item);
  // EqualString here ignores case but not diacritical marks. A name that differs from the old one
  // is left as it is.
  if (!EqualString(name, old_name, false, true)) return;
  GetIndString(name, file_names_list, current_item);
}

// The 1-based item of the Variants menu whose text is the name, or 0.
int16_t variant_item_named(ConstStr255Param name) {
  MenuHandle menu = GetMenuHandle(brush_variants_menu);
  // A missing menu yields 0. The search stops at the library's variant_count rather than the
  // menu's own item count.
  for (int16_t i = 1; menu != nullptr && i <= brush_library.variant_count; ++i) {
    Str255 text;
    GetMenuItemText(menu, i, text);
    if (equal_pstring(text, name)) return i;
  }
  return 0;
}

// The brush made current and shown in the brush list, its variants listed.
void take_brush(ConstStr255Param name) {
  set_brush_name(name);
  brush_library_neighbours.show_brush(name);
  build_variants_menu();
}

}  // namespace

void save_brush_state(Ptr state) {
  put16(state, tool_at, current_tool);
  // The sub-mode is stored only for the selection tool; every other tool stores 0.
  put16(state, tool_mode_at, current_tool == selection_tool ? brush_library_neighbours.tool6_submode() : int16_t(0));
  put16(state, volume_at, brush_library.volume);
  put_name(state, library_at, brush_library.name);
  put_name(state, brush_at, brush_library.brush_name);
  put_name(state, variant_at, brush_library.variant_name);
}

void restore_brush_state(Ptr state) {
  const int16_t tool = get16(state, tool_at);
  select_tool(tool);
  document_hooks.sync_tool_group();
  brush_library_neighbours.set_tool6_submode(get16(state, tool_mode_at));
  // Every tool gets its sub-mode restored, but only the painting tool has a brush restored, and
  // with report off.
  if (tool != painting_tool) return;
  Str255 library, brush, variant;
  get_name(state, library_at, library);
  get_name(state, brush_at, brush);
  get_name(state, variant_at, variant);
  restore_brush_by_names(library, get16(state, volume_at), brush, variant, false);
}

void preset_eraser_brush_state(Ptr state) {
  Str255 brush, variant;
  GetIndString(brush, eraser_brush_list, 1);
  GetIndString(variant, eraser_brush_list, 2);
  // The eraser state uses the library and volume that are open at this moment.
  put16(state, tool_at, painting_tool);
  put16(state, tool_mode_at, 0);
  put16(state, volume_at, brush_library.volume);
  put_name(state, library_at, brush_library.name);
  put_name(state, brush_at, brush);
  put_name(state, variant_at, variant);
}

void library_name_for_restore(Str255 name) {
  // The two default renames are applied in turn to the same name, and the brush library extension
  // is added after them.
  rename_default(name, 1, 2);
  rename_default(name, 30, 31);
  extension_for_file_type(name, brush_library_file_type, true);
}

bool restore_brush_by_names(ConstStr255Param library, short volume, ConstStr255Param brush, ConstStr255Param variant,
                            bool report) {
  Str255 library_name;
  copy_pstring(library_name, library);
  library_name_for_restore(library_name);
  // The library is reopened when none is open (file -1), when its name differs, or when the volume
  // differs.
  if (brush_library.file == -1 || !EqualString(library_name, brush_library.name, false, true) ||
      volume != brush_library.volume) {
    // A library that cannot be opened leaves the open one as it was.
    if (!open_brush_library_quietly(library_name, volume)) {
      if (report) report_error(library_missing_message);
      return false;
    }
    // The brush list is told of the change only after a successful open.
    brush_library_neighbours.brush_list_changed();
  }
  bool found = true;
  Str255 brush_name, variant_name;
  copy_pstring(brush_name, brush);
  copy_pstring(variant_name, variant);
  // Each row of old names is tried once: two rows that name each other end the search.
  bool row_tried[renamed_brush_rows] = {};
  // The loop ends when a variant matches, when no unused rename row fits, or when the library has
  // no brushes. Each row can be used once, so there are at most three passes.
  for (;;) {
    if (!library_has_brush(brush_name)) {
      if (report) report_error_with_name(brush_missing_message, brush_name);
      found = false;
      // A missing brush is replaced by the library's first brush. With no brushes at all, the
      // function returns without load_menu_variant.
      if (!first_brush_name(brush_name)) return false;
    }
    take_brush(brush_name);
    if (const int16_t item = variant_item_named(variant_name)) {
      brush_library.current_variant = item;
      break;
    }
    bool renamed = false;
    for (short row = 0; row < renamed_brush_rows && !renamed; ++row) {
      if (row_tried[row]) continue;
      Str255 old_brush, old_variant;
      // Each row takes four strings: old brush, old variant, new brush, new variant. Row 0 uses
      // items 1 to 4 and row 1 uses items 5 to 8.
      GetIndString(old_brush, renamed_brushes_list, short(4 * row + 1));
      GetIndString(old_variant, renamed_brushes_list, short(4 * row + 2));
      if (!equal_pstring(old_brush, brush_name) || !equal_pstring(old_variant, variant_name)) continue;
      row_tried[row] = true;
      GetIndString(brush_name, renamed_brushes_list, short(4 * row + 3));
      GetIndString(variant_name, renamed_brushes_list, short(4 * row + 4));
      renamed = true;
    }
    // The renamed pair goes back through the brush lookup, so a renamed brush that is also missing
    // falls back to the first brush.
    if (renamed) continue;
    if (report) report_error_with_name(variant_missing_message, variant_name);
    found = false;
    // With no variant matched, current_variant is left at 0 for load_menu_variant.
    brush_library.current_variant = 0;
    break;
  }
  // This is reached from every path that made a brush current.
  load_menu_variant();
  return found;
}
