// The menus the plug-in hosts share: Import (the Acquire list, menu 37) and Export (menu 38).
// Each list holds the entries of both hosts in item order; an entry listed without a menu item
// (an importer) is skipped when items are counted.
//
// Start-up sets the menus up once (set_up_plugin_menus), lets each host list its entries, then
// finishes them (finish_plugin_menus). Menu 38's own item, the dimmed "No Export Modules", is
// taken out while the hosts list their entries and put back when none listed one.
#pragma once

#include <cstdint>

#include "plugins/plugin_records.h"

struct plugin_menu_list {
  ring_node entries;
  int16_t item_count;        // the menu's items
  int16_t first_plugin_item; // Acquire: the first item of an entry (the program's own come first)
};
extern plugin_menu_list acquire_list, export_list;

enum : int16_t { acquire_which = 0, export_which = 1, filter_which = 2 };

// Gets menus 37 and 38 and empties both lists; the second and later calls do nothing.
void set_up_plugin_menus();
bool plugin_menus_set_up();
// Puts menu 38's own item back, dimmed, when no entry has an Export item.
void finish_plugin_menus();

// Appends an item with the text to the list's menu, for an entry appended at the end of the
// list; the item count grows by one.
void append_plugin_item(plugin_menu_list* list, int16_t menu, ConstStr255Param text);
// The item-th entry (from 1) of the list that has a menu item; none past the last.
plugin_entry* entry_with_item(plugin_menu_list* list, int16_t item);
// Whether any entry of the list has a menu item.
bool has_item_entries(plugin_menu_list* list);

// Runs the entry behind a menu item: which is acquire_which (the item counted from the first
// plug-in item), export_which, or filter_which with the filter menu's id (60 to 79) and the
// filter's parameters (none: the filter asks). The run's answer; 1 when nothing ran.
int32_t run_plugin_menu_item(int16_t which, int16_t item, int16_t menu, void* filter_parameters);

// Registers the commands of the plug-in items of menus 37 and 38.
void register_plugin_menu_commands();
