/*
 * Connects the Variants menu to the variant commands. Each entry enables its items only while the
 * library is open, some also needing a variant or a document, and dispatches by item number. The
 * commands copy names in and out of the library record and hand saving and deleting to the editing
 * routines.
 */
#include "brush/variant_commands.h"

#include <cstring>

#include "brush/brush_library.h"
#include "brush/brush_picture.h"
#include "brush/variant_editing.h"
#include "brush/variant_records.h"
#include "imagestore/image/image_record.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/menu_queries.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t too_many_variants_message = 85, only_variant_message = 559;

// A file of -1 means no library is open.
bool library_open() { return brush_library.file != -1; }
bool library_and_document() { return library_open() && current_document != nullptr; }
bool brush_has_variant() { return library_open() && brush_library.variant_count > 0; }

void run_variants_item(int16_t item, EventModifiers) {
  switch (item) {
    case 1: delete_variant_command(); break;
    case 2: reload_and_save_packed_brush(); break;
    case 3: save_brush_command(); break;
    case 4: save_packed_brush(true); break;
    case 5: save_variant_command(); break;
    default: break;
  }
}

constexpr menu_command_entry commands[] = {
    {variants_menu, 1, 2, brush_has_variant, run_variants_item},
    {variants_menu, 3, 3, library_and_document, run_variants_item},
    {variants_menu, 4, 4, brush_has_variant, run_variants_item},
    {variants_menu, 5, 5, library_open, run_variants_item},
};

}  // namespace

void delete_variant_command() {
  // A brush's only variant is refused with a message; with none, the command does nothing.
  if (brush_library.variant_count == 1) {
    report_error(only_variant_message);
    return;
  }
  if (brush_library.variant_count == 0) return;
  delete_variant(brush_library.variant_name);
}

void save_brush_command() {
  Str255 name;
  // Copies the length byte and that many characters.
  std::memcpy(name, brush_library.brush_name, size_t(brush_library.brush_name[0]) + 1);
  if (!ask_brush_name(name)) return;
  // A cancelled name or a failed picture save leaves the library's brush name unchanged.
  if (!save_brush_picture(name)) return;
  brush_library_neighbours.brush_list_changed();
  std::memcpy(brush_library.brush_name, name, size_t(name[0]) + 1);
  select_brush_by_name(name);
  save_variant(name);
  build_variants_menu();
}

void save_variant_command() {
  if (brush_library.variant_count >= max_brush_variants) {
    report_error(too_many_variants_message);
    return;
  }
  // Zeroed so the dialog starts empty when there is no variant or its resource is missing.
  Str255 name{};
  if (brush_library.variant_count > 0) {
    // Reads from the library file and then puts the previous resource file back.
    const short saved = CurResFile();
    UseResFile(brush_library.file);
    Handle variant = Get1Resource(variant_type, current_variant_id());
    UseResFile(saved);
    if (variant != nullptr) variant_name(variant, name);
  }
  if (!ask_variant_name(name)) return;
  save_variant(name);
  build_variants_menu();
}

void install_variant_commands() {
  register_menu_commands(commands);
  // The count is read at each call, not when installed.
  menu_neighbours.brush_variant_count = [] { return brush_library.variant_count; };
}
