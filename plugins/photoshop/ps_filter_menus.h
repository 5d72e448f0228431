// The filter menus: menu 60 and up to 19 category menus (61 to 79), reached from item 14 of the
// Effects menu on. Each menu's entries stand in a ring in item order, its items sorted by name.
#pragma once

#include <cstdint>

#include "plugins/plugin_menus.h"
#include "shell/resource_ids.h"

constexpr int16_t filter_menu_count = last_filter_category_menu - first_filter_category_menu + 1;

extern plugin_menu_list filter_lists[filter_menu_count];
// The last filter menu in use (60 while there is no category menu) and the filters listed.
extern int16_t last_filter_menu;
extern int16_t filter_entry_total;

// Gets menu 60 and empties every filter menu.
void reset_filter_menus();
// The list of a filter menu; none for another menu id or a menu not made.
plugin_menu_list* filter_list(int16_t menu_id);
// Removes every '&' of the text in place.
void strip_ampersands(Str255 text);
// Lists a filter entry under its name: in the category's menu (made when there are fewer than
// 19), or menu 60 without a category or with too many; the item goes in name order.
void list_filter_entry(plug_in_record* record, ConstStr255Param name, ConstStr255Param category);
// Makes the filter menus submenus of the Effects menu: menu 60 at item 14, the category menus
// as items from there on in the order of their titles; then enables those items.
void attach_filter_menus();

// The commands of menus 60 to 79 and the menus' answers about the filters.
void install_filter_menus();
