// The items of a menu: records kept in the menu's items handle, and the questions the rest of
// the Menu Manager asks of them.
#pragma once

#include <string>

#include "toolbox/menus.h"

struct menu_item {
  Str255 text;
  uint8_t icon;  // icon number, 0 for none (kept; menus draw no icons)
  uint8_t key;   // Command key, or hMenuCmd when the item leads to a submenu
  uint8_t mark;  // mark character, or the submenu's id
  Style style;
};

// Item numbers are 16-bit: a menu holds at most this many items.
constexpr int16_t menu_item_limit = 32767;

constexpr uint32_t menu_signature = 0x4D454E55;  // 'MENU'

// Gives a menu handle (at least a MenuInfo long) its id and title, all enabled, no items' size.
void set_menu_header(MenuHandle menu, int16_t menu_id, ConstStr255Param title);
// The handle holds a menu in the Menu Manager's form.
bool holds_menu(Handle h);

// The item (1-based), or nullptr when the menu has no such item.
menu_item* menu_item_at(MenuHandle menu, int16_t item);
bool menu_is_enabled(MenuHandle menu);
// The item and its menu are enabled.
bool menu_item_enabled(MenuHandle menu, int16_t item);
// A dividing line: a text that begins with '-'.
bool menu_item_is_divider(const menu_item& item);
// The submenu an item leads to, when it is in the menu list.
MenuHandle menu_item_submenu(MenuHandle menu, int16_t item);

// Inserts one item with the text as it stands (no metacharacters) after item `after`.
void insert_menu_item_text(MenuHandle menu, ConstStr255Param text, int16_t after);

std::string pstring_text(ConstStr255Param s);
void set_pstring(Str255 dst, const unsigned char* text, size_t length);
