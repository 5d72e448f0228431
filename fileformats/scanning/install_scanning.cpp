/*
 * Adds the File menu's acquire item (13) and select-source item (14), both enabled by
 * twain_available, whose handlers ignore item and modifiers. The same test is handed to the menu
 * code.
 */
#include "fileformats/scanning/install_scanning.h"

#include "fileformats/scanning/twain_session.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/menu_queries.h"
#include "shell/resource_ids.h"

namespace {

void acquire_command(int16_t, EventModifiers) { twain_acquire_command(); }
void select_source_command(int16_t, EventModifiers) { twain_select_source_command(); }

constexpr menu_command_entry commands[] = {
    {file_menu, 13, 13, twain_available, acquire_command},
    {file_menu, 14, 14, twain_available, select_source_command},
};

}  // namespace

void install_scanning() {
  register_menu_commands(commands);
  menu_neighbours.twain_available = twain_available;
}
