// The menu dispatcher: a table from (menu id, item) to the command of the subsystem that owns
// it, with the condition under which the command can run. A command is in the table once its
// code exists; an item without an entry does nothing and adjust_menus dims it.
#pragma once

#include <cstdint>

#include "toolbox/events/events.h"

struct menu_command_entry {
  int16_t menu;
  int16_t first_item;
  int16_t last_item;
  bool (*runnable)();  // none: whenever its menu item is enabled
  void (*run)(int16_t item, EventModifiers modifiers);
};

// The entry of the item (the File menu's copy, Exit and the zoom menu's item are looked up as
// the items they stand for); none when the item has no command yet.
const menu_command_entry* find_menu_command(int16_t menu, int16_t item);
// The item has a command that can run now.
bool menu_command_ready(int16_t menu, int16_t item);

// Runs the choice (menu id in the high half, item in the low half) with the modifiers of the
// event that made it; the edit commands go to the system first, the repeat items run the
// remembered effects, and every choice ends with the menu title unhighlighted and one step of
// the tile store's idle work.
void do_menu_command(int32_t choice, EventModifiers modifiers);
