// Choosing with a Command key.
#include <vector>

#include "toolbox/menus/menu_items.h"
#include "toolbox/menus/menu_list.h"

namespace {
uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

// The enabled item with the key in the menu or the submenus below it; each menu is searched once.
int32_t find_key(MenuHandle menu, uint8_t key, std::vector<MenuHandle>* searched) {
  for (MenuHandle m : *searched)
    if (m == menu) return 0;
  searched->push_back(menu);
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    const menu_item& item = *menu_item_at(menu, i);
    if (item.key == hMenuCmd) {
      if (!menu_item_enabled(menu, i)) continue;
      if (MenuHandle submenu = menu_item_submenu(menu, i)) {
        if (int32_t choice = find_key(submenu, key, searched)) return choice;
      }
    } else if (item.key > ' ' && upper(item.key) == key && menu_item_enabled(menu, i)) {
      return int32_t((uint32_t(uint16_t((**menu).menuID)) << 16) | uint16_t(i));
    }
  }
  return 0;
}
}  // namespace

int32_t MenuKey(int16_t ch) {
  uint8_t key = upper(uint8_t(ch));
  if (key <= ' ') return 0;
  for (MenuHandle menu : the_menu_list().bar) {
    std::vector<MenuHandle> searched;
    if (int32_t choice = find_key(menu, key, &searched)) {
      HiliteMenu((**menu).menuID);
      return choice;
    }
  }
  return 0;
}
