// The menu list: the menus of the menu bar, left to right, and the hierarchical and pop-up
// menus; and which title is highlighted.
#pragma once

#include <vector>

#include "toolbox/menus.h"

struct menu_list {
  std::vector<MenuHandle> bar;
  std::vector<MenuHandle> hierarchical;
  int16_t hilited_id = 0;
};

menu_list& the_menu_list();
// Takes a menu that is being disposed out of the list, so that the list never holds a freed menu.
void forget_menu(MenuHandle menu);
// The bar's menu of that id, or nullptr.
MenuHandle menu_bar_menu(int16_t menu_id);
