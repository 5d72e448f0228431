/*
 * Keeps one list of command tables for the whole program, appending a table unless a span with the
 * same data pointer and size is already listed; lookup walks the tables in registration order.
 */
#include "shell/menu_command_registry.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<std::span<const menu_command_entry>>& command_tables() {
  static std::vector<std::span<const menu_command_entry>> tables;
  return tables;
}
}  // namespace

void register_menu_commands(std::span<const menu_command_entry> commands) {
  auto& tables = command_tables();
  const bool known = std::any_of(tables.begin(), tables.end(), [&](std::span<const menu_command_entry> table) {
    return table.data() == commands.data() && table.size() == commands.size();
  });
  if (!known) tables.push_back(commands);
}

std::span<const std::span<const menu_command_entry>> registered_command_tables() { return command_tables(); }

const menu_command_entry* registered_menu_command(int16_t menu, int16_t item) {
  for (std::span<const menu_command_entry> table : command_tables())
    for (const menu_command_entry& entry : table)
      if (entry.menu == menu && item >= entry.first_item && item <= entry.last_item) return &entry;
  return nullptr;
}
