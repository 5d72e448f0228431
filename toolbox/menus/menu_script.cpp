#include "toolbox/menus/menu_script.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "toolbox/host/headless.h"
#include "toolbox/host/script_resolvers.h"
#include "toolbox/menus/menu_items.h"
#include "toolbox/menus/menu_layout.h"
#include "toolbox/menus/menu_list.h"
#include "toolbox/screen.h"

namespace {
// One menu on the way to the item, and the item chosen in it.
struct menu_step {
  MenuHandle menu;
  int16_t item;
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }
std::string title_of(MenuHandle menu) { return quoted(pstring_text((**menu).menuData)); }

int16_t item_named(MenuHandle menu, const std::string& text) {
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i)
    if (pstring_text(menu_item_at(menu, i)->text) == text) return i;
  return 0;
}

// A menu a press opens: one of the menu bar's below its title, or one of a shown palette's
// menu bar, which pops up below its heading.
struct menu_top {
  MenuHandle menu;
  Rect title;
  bool pops_up;
  Point popup;
};

// The menu bar's menus, then the menus of the shown palettes' menu bars.
std::vector<menu_top> menu_tops() {
  std::vector<menu_top> tops;
  const std::vector<MenuHandle>& bar = the_menu_list().bar;
  for (size_t i = 0; i < bar.size(); ++i) tops.push_back({bar[i], menu_title_rect(i), false, {}});
  if (!the_script_resolvers().palette_menu_headings) return tops;
  std::vector<script_menu_heading> headings;
  the_script_resolvers().palette_menu_headings(&headings);
  for (const script_menu_heading& h : headings)
    if (MenuHandle menu = GetMenuHandle(h.menu_id)) tops.push_back({menu, h.heading, true, h.popup});
  return tops;
}

bool top_titled(const std::string& title, menu_top* top, std::string* reason) {
  for (const menu_top& t : menu_tops())
    if (pstring_text((**t.menu).menuData) == title) {
      *top = t;
      return true;
    }
  *reason = "the menu bar has no menu " + quoted(title) + ", nor has a shown palette";
  return false;
}

bool path_by_names(const std::string& title, const std::vector<std::string>& items, menu_top* top,
                   std::vector<menu_step>* path, std::string* reason) {
  if (!top_titled(title, top, reason)) return false;
  MenuHandle menu = top->menu;
  for (size_t k = 0; k < items.size(); ++k) {
    int16_t item = item_named(menu, items[k]);
    if (!item) {
      *reason = "menu " + title_of(menu) + " has no item " + quoted(items[k]);
      return false;
    }
    path->push_back({menu, item});
    if (k + 1 < items.size()) {
      menu = menu_item_submenu(menu, item);
      if (!menu) {
        *reason = "item " + quoted(items[k]) + " leads to no submenu";
        return false;
      }
    }
  }
  return true;
}

// The way from the menu bar down to the menu, through the items whose submenus lead there.
bool way_down_to(MenuHandle target, MenuHandle from, std::vector<menu_step>* path) {
  if (from == target) return true;
  for (const menu_step& step : *path)
    if (step.menu == from) return false;  // submenus that lead back up
  for (int16_t i = 1; i <= CountMenuItems(from); ++i) {
    MenuHandle submenu = menu_item_submenu(from, i);
    if (!submenu) continue;
    path->push_back({from, i});
    if (way_down_to(target, submenu, path)) return true;
    path->pop_back();
  }
  return false;
}

bool path_by_number(int16_t menu_id, int16_t item, menu_top* top, std::vector<menu_step>* path,
                    std::string* reason) {
  MenuHandle menu = GetMenuHandle(menu_id);
  if (!menu) {
    *reason = "no menu has the id " + std::to_string(menu_id);
    return false;
  }
  if (!menu_item_at(menu, item)) {
    *reason = "menu " + std::to_string(menu_id) + " has no item " + std::to_string(item);
    return false;
  }
  for (const menu_top& t : menu_tops()) {
    if (way_down_to(menu, t.menu, path)) {
      path->push_back({menu, item});
      *top = t;
      return true;
    }
    path->clear();
  }
  *reason = "menu " + std::to_string(menu_id) + " cannot be reached from the menu bar or a shown palette";
  return false;
}

bool choosable(const std::vector<menu_step>& path, std::string* reason) {
  for (const menu_step& step : path) {
    std::string item = quoted(pstring_text(menu_item_at(step.menu, step.item)->text));
    if (!menu_is_enabled(step.menu)) {
      *reason = "menu " + title_of(step.menu) + " is disabled";
      return false;
    }
    if (!menu_item_enabled(step.menu, step.item) || menu_item_is_divider(*menu_item_at(step.menu, step.item))) {
      *reason = "item " + item + " of menu " + title_of(step.menu) + " is disabled";
      return false;
    }
  }
  const menu_step& last = path.back();
  if (menu_item_submenu(last.menu, last.item)) {
    *reason = "item " + quoted(pstring_text(menu_item_at(last.menu, last.item)->text)) + " opens a submenu";
    return false;
  }
  return true;
}

Point middle(const Rect& r) { return {int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)}; }

void push_mouse(host_input_kind kind, Point where) {
  host_input input = {};
  input.kind = kind;
  input.where = where;
  headless_push_input(input);
}

// The point of an item the mouse rests on: straight below (or above) the heading of a pop-up
// menu where the item reaches it, as the palette closes a menu that the mouse leaves the
// heading's column for; the item's middle otherwise.
Point item_point(const Rect& item, const menu_top& top, bool first_menu) {
  Point at = middle(item);
  if (top.pops_up && first_menu) at.h = std::clamp<int16_t>(middle(top.title).h, item.left, int16_t(item.right - 1));
  return at;
}

// Moves onto the title, through each item (resting on a scroll arrow first when the item is
// scrolled out of sight, as long as the menu takes to scroll there) and releases on the last.
void push_mouse_path(const menu_top& top, const std::vector<menu_step>& path) {
  Point at = middle(top.title);
  push_mouse(host_input_kind::mouse_moved, at);
  if (top.pops_up) CalcMenuSize(top.menu);
  menu_view view = top.pops_up ? popup_menu_at(top.menu, top.popup.v, top.popup.h, 1)
                               : menu_below_title(path.front().menu, top.title);
  for (size_t k = 0; k < path.size(); ++k) {
    int16_t scroll = menu_view_scroll_showing(view, path[k].item);
    if (scroll > 0) {
      Point arrow = middle(menu_view_arrow_rect(view, true));
      for (uint32_t i = 0; i < uint32_t(scroll - 1) * menu_scroll_ticks + 1; ++i)
        push_mouse(host_input_kind::mouse_moved, arrow);
      view.scroll = scroll;
    }
    Rect item;
    menu_view_item_rect(view, path[k].item, &item);
    at = item_point(item, top, k == 0);
    push_mouse(host_input_kind::mouse_moved, at);
    if (k + 1 < path.size()) view = submenu_beside(path[k + 1].menu, item, view.box);
  }
  push_mouse(host_input_kind::mouse_up, at);
}

// The title under which the command's item lies. Only the title counts for a choice by texts:
// the program may rename items when it adjusts its menus.
bool top_to_press(const script_command& command, menu_top* top, std::string* reason) {
  if (!command.menu_name.empty()) return top_titled(command.menu_name, top, reason);
  std::vector<menu_step> path;
  return path_by_number(command.menu_id, command.menu_item, top, &path, reason);
}

bool press_menu(const script_command& command, std::string* reason) {
  menu_top top;
  if (!top_to_press(command, &top, reason)) return false;
  Point title = middle(top.title);
  if (title.h >= the_screen().width) {
    *reason = "the title of menu " + title_of(top.menu) + " lies beyond the screen";
    return false;
  }
  push_mouse(host_input_kind::mouse_down, title);
  return true;
}

bool choose_menu(const script_command& command, std::string* reason) {
  std::vector<menu_step> path;
  menu_top top;
  bool found = command.menu_name.empty()
                   ? path_by_number(command.menu_id, command.menu_item, &top, &path, reason)
                   : path_by_names(command.menu_name, command.item_names, &top, &path, reason);
  if (!found) return false;
  if (!choosable(path, reason)) {
    if (command.verb != script_verb::try_menu) return false;
    push_mouse(host_input_kind::mouse_up, middle(top.title));
    return true;
  }
  push_mouse_path(top, path);
  return true;
}

// The items under menu, each submenu once along any one way down.
void list_items(MenuHandle menu, const std::string& way, std::vector<MenuHandle>* seen, std::string* out) {
  for (MenuHandle m : *seen)
    if (m == menu) return;
  seen->push_back(menu);
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    const menu_item& item = *menu_item_at(menu, i);
    if (menu_item_is_divider(item)) continue;
    const std::string here = way + " " + quoted(pstring_text(item.text));
    if (MenuHandle submenu = menu_item_submenu(menu, i)) {
      list_items(submenu, here, seen, out);
      continue;
    }
    *out += std::to_string((**menu).menuID) + " " + std::to_string(i) + " " + here + "\n";
  }
}

bool write_menu_list(const char* file, std::string* reason) {
  std::string out;
  std::vector<MenuHandle> seen;
  std::vector<menu_top> tops = menu_tops();
  // The palettes' menus first: choices in the menu bar's may hide the palettes.
  std::stable_partition(tops.begin(), tops.end(), [](const menu_top& top) { return top.pops_up; });
  for (const menu_top& top : tops) list_items(top.menu, title_of(top.menu), &seen, &out);
  FILE* f = std::fopen(file, "w");
  bool written = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f && std::fclose(f) != 0) written = false;
  if (!written) *reason = "cannot write the menu list to " + quoted(file);
  return written;
}
}  // namespace

void register_menu_script_resolvers() {
  script_resolvers& resolvers = the_script_resolvers();
  resolvers.press_menu = press_menu;
  resolvers.choose_menu = choose_menu;
  resolvers.write_menu_list = write_menu_list;
}
