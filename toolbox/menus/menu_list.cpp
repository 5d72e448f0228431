/*
 * Holds the single menu list, a function-local static created on first use, and implements the
 * calls that add, remove, find, save and restore menus in it. The bar vector keeps menus in title
 * order and the hierarchical vector keeps submenus and pop-ups; lookups by id search the bar
 * first. hilited_id names the highlighted bar menu and is reset when that menu leaves the list.
 * The list holds handles only: removing or clearing never disposes a menu.
 */
#include "toolbox/menus/menu_list.h"

#include <algorithm>
#include <cstring>

#include "toolbox/memory.h"
#include "toolbox/menus/menu_script.h"

namespace {
MenuHandle find_in(const std::vector<MenuHandle>& menus, int16_t menu_id) {
  // The first match wins.
  for (MenuHandle m : menus)
    if ((**m).menuID == menu_id) return m;
  return nullptr;
}

// GetMenuBar's handle: the two counts, then the bar's menus and the hierarchical ones.
struct menu_list_header {
  int32_t bar_count;
  int32_t hierarchical_count;
};
}  // namespace

menu_list& the_menu_list() {
  static menu_list list;
  return list;
}

MenuHandle menu_bar_menu(int16_t menu_id) { return find_in(the_menu_list().bar, menu_id); }

void forget_menu(MenuHandle menu) {
  menu_list& list = the_menu_list();
  // The highlight is cleared only when this menu was the highlighted one in the bar.
  if (std::find(list.bar.begin(), list.bar.end(), menu) != list.bar.end() && list.hilited_id == (**menu).menuID) {
    list.hilited_id = 0;
  }
  std::erase(list.bar, menu);
  std::erase(list.hierarchical, menu);
}

void InsertMenu(MenuHandle theMenu, int16_t beforeID) {
  // A menu whose id is already in either list is not added again.
  if (!theMenu || GetMenuHandle((**theMenu).menuID)) return;
  menu_list& list = the_menu_list();
  if (beforeID == hierMenu) {
    list.hierarchical.push_back(theMenu);
    return;
  }
  auto before = std::find_if(list.bar.begin(), list.bar.end(), [&](MenuHandle m) { return (**m).menuID == beforeID; });
  // beforeID 0, or an id not in the bar, appends at the right end.
  list.bar.insert(beforeID == 0 ? list.bar.end() : before, theMenu);
}

void DeleteMenu(int16_t menuID) {
  menu_list& list = the_menu_list();
  auto has_id = [&](MenuHandle m) { return (**m).menuID == menuID; };
  // Removes every menu with that id from both lists without disposing any.
  std::erase_if(list.bar, has_id);
  std::erase_if(list.hierarchical, has_id);
  if (list.hilited_id == menuID) list.hilited_id = 0;
}

MenuHandle GetMenuHandle(int16_t menuID) {
  const menu_list& list = the_menu_list();
  if (MenuHandle m = find_in(list.bar, menuID)) return m;
  return find_in(list.hierarchical, menuID);
}

void ClearMenuBar() {
  menu_list& list = the_menu_list();
  list.bar.clear();
  list.hierarchical.clear();
  list.hilited_id = 0;
}

Handle GetMenuBar() {
  const menu_list& list = the_menu_list();
  size_t count = list.bar.size() + list.hierarchical.size();
  // A new handle the caller keeps; it copies handles, not menus, so the menus stay shared with the
  // list.
  Handle copy = NewHandle(Size(sizeof(menu_list_header) + count * sizeof(MenuHandle)));
  if (!copy) return nullptr;
  menu_list_header header = {int32_t(list.bar.size()), int32_t(list.hierarchical.size())};
  std::memcpy(*copy, &header, sizeof header);
  auto* menus = reinterpret_cast<MenuHandle*>(*copy + sizeof header);
  std::copy(list.bar.begin(), list.bar.end(), menus);
  std::copy(list.hierarchical.begin(), list.hierarchical.end(), menus + list.bar.size());
  return copy;
}

// A handle that is not a menu list of GetMenuBar's shape leaves the list as it is.
void SetMenuBar(Handle menuList) {
  if (!menuList || GetHandleSize(menuList) < Size(sizeof(menu_list_header))) return;
  menu_list_header header;
  std::memcpy(&header, *menuList, sizeof header);
  if (header.bar_count < 0 || header.hierarchical_count < 0) return;
  size_t count = size_t(header.bar_count) + size_t(header.hierarchical_count);
  // The size must match the counts exactly: the header plus one handle per menu.
  if (GetHandleSize(menuList) != Size(sizeof header + count * sizeof(MenuHandle))) return;
  auto* menus = reinterpret_cast<MenuHandle*>(*menuList + sizeof header);
  menu_list& list = the_menu_list();
  list.bar.assign(menus, menus + header.bar_count);
  list.hierarchical.assign(menus + header.bar_count, menus + count);
  // Drops the highlight if its menu is not in the restored bar.
  if (!menu_bar_menu(list.hilited_id)) list.hilited_id = 0;
}

// Always reports the edit command as not handled.
Boolean SystemEdit(int16_t) { return false; }

void InitMenus() {
  // Emptying the list first means the bar drawn at the end has no titles.
  ClearMenuBar();
  register_menu_script_resolvers();
  DrawMenuBar();
}
