// The menu dispatcher: from (menu id, item) to the command that the subsystem owning it
// registered (shell/menu_command_registry.h), with the condition under which it can run. An
// item without a command does nothing and adjust_menus dims it.
#pragma once

#include <cstdint>

#include "shell/menu_command_registry.h"
#include "toolbox/events/events.h"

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
