/*
 * Turns a menu choice into a registered command. do_menu_command splits the choice, offers the
 * edit items to the system, and swaps the repeat items for the remembered effects. It hands the
 * rest to dispatch, which looks the item up through find_menu_command, runs it when its condition
 * holds, and remembers effects.
 */
#include "shell/menus/menu_commands.h"

#include "imagestore/tiles/tile_store.h"
#include "shell/menus/effect_repeat.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"
#include "toolbox/system.h"

namespace {

// SystemEdit's command for the item, or -1 when the item is not offered to the system.
int16_t system_edit_command(int16_t menu, int16_t item) {
  // The Paste submenu's first item is offered to the system as well as the Edit items.
  if (menu == paste_menu && item == 1) return 4;
  if (menu != edit_menu) return -1;
  switch (item) {
    case edit_undo: return 0;
    case edit_cut: return 2;
    case edit_copy: return 3;
    case edit_clear: return 5;
    default: return -1;
  }
}

void dispatch(int16_t menu, int16_t item, EventModifiers modifiers) {
  const menu_command_entry* entry = find_menu_command(menu, item);
  if (!entry) return;
  // An entry without a condition always runs.
  if (!entry->runnable || entry->runnable()) entry->run(item, modifiers);
  // An effect is remembered even when its condition kept it from running.
  if (entry->kind == command_kind::effect) remember_last_effect(menu, item);
}

}  // namespace

const menu_command_entry* find_menu_command(int16_t menu, int16_t item) {
  if (menu == file_menu_copy) menu = file_menu;
  if (menu == file_menu && item == file_exit_item) item = file_quit_item;
  if (menu == zoom_menu) {
    // Only the zoom menu's item 2 has a command, which is the one of the Window menu's item 4.
    if (item != 2) return nullptr;
    menu = window_menu;
    item = 4;
  }
  return registered_menu_command(menu, item);
}

bool menu_command_ready(int16_t menu, int16_t item) {
  const menu_command_entry* entry = find_menu_command(menu, item);
  return entry && (!entry->runnable || entry->runnable());
}

void do_menu_command(int32_t choice, EventModifiers modifiers) {
  // For example, choice 0x00810003 gives menu 129 and item 3.
  int16_t menu = int16_t(uint32_t(choice) >> 16);
  int16_t item = int16_t(choice & 0xFFFF);
  // Menu 0 means nothing was chosen, so neither the highlight reset nor the idle step runs.
  if (menu == 0) return;
  // When the system takes the edit command, the program's own command does not run.
  if (const int16_t edit = system_edit_command(menu, item); edit < 0 || !SystemEdit(edit)) {
    if (menu == effects_menu && (item == repeat_last_item || item == repeat_previous_item)) {
      const effect_choice repeated = item == repeat_last_item ? last_effect : previous_effect;
      menu = repeated.menu;
      item = repeated.item;
    }
    dispatch(menu, item, modifiers);
  }
  HiliteMenu(0);
  tiles_idle();
}
