#include "materials/libraries/item_libraries.h"

#include "floaters/floater_neighbours.h"
#include "materials/libraries/items_in_use.h"
#include "materials/libraries/library_commands.h"
#include "materials/libraries/library_items.h"
#include "materials/libraries/library_mover_commands.h"
#include "scene3d/render/render_hooks.h"
#include "shell/menu_command_registry.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"

library_container* portfolio_library = nullptr;
library_container* pattern_library = nullptr;
library_container* nozzle_library = nullptr;

namespace {

constexpr int16_t damaged_file_message = 19;

// File types come from names here, so a file of another kind may carry the library's
// extension: it is refused like a damaged one.
bool open_current(library_container** current, OSType kind, ConstStr255Param name, short volume) {
  library_container* opened = lib_open(name, volume);
  if (opened == nullptr) return false;
  if (opened->header.kind != kind) {
    report_error(damaged_file_message);
    lib_close(opened);
    return false;
  }
  lib_close(*current);
  *current = opened;
  return true;
}

template <void (*command)()>
void run(int16_t, EventModifiers) {
  command();
}

// The Patterns and Image Hose menus' library items: storing the document or the hose image in
// the current library, and opening the current item as an image.
constexpr menu_command_entry commands[] = {
    {patterns_menu, 5, 5, can_add_to_pattern_library, run<add_to_pattern_library>},
    {patterns_menu, 6, 6, [] { return pattern_image != nullptr; }, run<open_pattern_as_image>},
    {image_hose_menu, 6, 6, can_add_to_nozzle_library, run<add_to_nozzle_library>},
    {image_hose_menu, 7, 7, [] { return drawer_hose_image != nullptr; }, run<open_nozzle_as_image>},
};

}  // namespace

bool open_portfolio_library(ConstStr255Param name, short volume) {
  return open_current(&portfolio_library, portfolio_kind, name, volume);
}
bool open_pattern_library(ConstStr255Param name, short volume) {
  return open_current(&pattern_library, pattern_kind, name, volume);
}
bool open_nozzle_library(ConstStr255Param name, short volume) {
  return open_current(&nozzle_library, nozzle_kind, name, volume);
}

bool library_has_record(library_container* library, ConstStr255Param name) {
  return library != nullptr && !is_no_record(find_floater_position(library, name));
}

void install_item_libraries() {
  register_menu_commands(commands);
  install_library_mover_commands();
  render_hooks.current_pattern_image = [] { return pattern_image; };
  floater_hooks.library_has_record = [](ConstStr255Param name) { return library_has_record(portfolio_library, name); };
  floater_hooks.write_library_floater = [](cruiser* item, ConstStr255Param name) {
    if (portfolio_library == nullptr || portfolio_library->read_only) return false;
    return !is_no_record(write_library_floater(portfolio_library, item, name, true, 0, 0));
  };
}
