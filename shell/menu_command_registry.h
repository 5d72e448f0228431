// The registry of menu commands: each subsystem registers the commands of its menu items from
// its install step, and the dispatcher and the menu enabling read them. A command is registered
// once its code exists; an item without one does nothing and is dimmed.
#pragma once

#include <cstdint>
#include <span>

#include "toolbox/events/events.h"

// An effect is remembered when chosen, for the effects menu's Repeat items.
enum class command_kind : uint8_t { plain, effect };

struct menu_command_entry {
  int16_t menu;
  int16_t first_item;
  int16_t last_item;
  bool (*runnable)();  // none: whenever its menu item is enabled
  void (*run)(int16_t item, EventModifiers modifiers);
  command_kind kind = command_kind::plain;
};

// Adds a subsystem's commands, a table that lives as long as the program; registering the same
// table again changes nothing.
void register_menu_commands(std::span<const menu_command_entry> commands);
// The registered command of exactly this menu and item; none when there is none.
const menu_command_entry* registered_menu_command(int16_t menu, int16_t item);
// The registered tables, in the order of registration.
std::span<const std::span<const menu_command_entry>> registered_command_tables();
