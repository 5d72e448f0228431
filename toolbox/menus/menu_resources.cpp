// Menus from 'MENU' resources, and items named after resources (the font menu).
#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/menus/menu_items.h"
#include "toolbox/quickdraw/fonts/font_families.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"
#include "toolbox/text_utils.h"

namespace {
// A 'MENU' resource as stored: menuID, width, height, procID, filler (2 bytes each), the enable
// flags (4), the title, then items (text, icon, key, mark, style) up to a 0 byte, big-endian.
constexpr size_t menu_header_size = 14;

struct parsed_menu {
  int16_t menu_id = 0;
  uint32_t enable_flags = 0;
  Str255 title = {};
  std::vector<menu_item> items;
};

// False when the data ends before the item list's closing 0 byte or holds too many items.
bool parse_menu_resource(const uint8_t* data, size_t size, parsed_menu* menu) {
  if (size < menu_header_size + 1) return false;
  menu->menu_id = int16_t(read_be16(data));
  menu->enable_flags = read_be32(data + 10);
  size_t at = menu_header_size;
  size_t title_length = data[at];
  if (at + 1 + title_length > size) return false;
  set_pstring(menu->title, data + at + 1, title_length);
  at += 1 + title_length;
  while (at < size && data[at] != 0) {
    size_t length = data[at];
    if (at + 1 + length + 4 > size || menu->items.size() == size_t(menu_item_limit)) return false;
    menu_item item = {};
    set_pstring(item.text, data + at + 1, length);
    at += 1 + length;
    item.icon = data[at];
    item.key = data[at + 1];
    item.mark = data[at + 2];
    item.style = data[at + 3];
    at += 4;
    menu->items.push_back(item);
  }
  return at < size;
}

bool hidden_name(ConstStr255Param name) { return name[0] == 0 || name[1] == '.' || name[1] == '%'; }

// The names of the font families the font engine draws in fonts of their own: those drawn from
// TrueType files ('sfnt'), or the others ('FONT'), so that no family is listed as both.
std::vector<std::string> font_family_names(bool truetype) {
  std::vector<std::string> names;
  for (int number = 0; number <= 255; ++number) {
    const font_family* family = find_font_family(int16_t(number));
    if (!family || family->alias_of >= 0) continue;
    const std::string& path = font_family_path(*family);
    if (path.empty()) continue;
    const bool from_truetype = path.size() > 4 && path.compare(path.size() - 4, 4, ".ttf") == 0;
    if (from_truetype == truetype) names.emplace_back(family->name);
  }
  return names;
}

// The names of the resources of a type in the open resource files, without loading them.
std::vector<std::string> resource_names(ResType type) {
  std::vector<std::string> names;
  SetResLoad(false);
  for (short i = 1; i <= CountResources(type); ++i) {
    Handle h = GetIndResource(type, i);
    if (!h) continue;
    short id;
    ResType ignored;
    Str255 name;
    GetResInfo(h, &id, &ignored, name);
    if (!hidden_name(name)) names.push_back(pstring_text(name));
  }
  SetResLoad(true);
  return names;
}

std::vector<std::string> names_for(ResType type) {
  std::vector<std::string> names = type == four_cc("sfnt")   ? font_family_names(true)
                                   : type == four_cc("FONT") ? font_family_names(false)
                                                             : resource_names(type);
  std::vector<std::string> unique;
  for (std::string& name : names)
    if (std::find(unique.begin(), unique.end(), name) == unique.end()) unique.push_back(std::move(name));
  return unique;
}

void insert_names(MenuHandle menu, const std::vector<std::string>& names, int16_t after) {
  for (const std::string& name : names) {
    Str255 text;
    set_pstring(text, reinterpret_cast<const unsigned char*>(name.data()), name.size());
    insert_menu_item_text(menu, text, after++);
  }
}
}  // namespace

MenuHandle GetMenu(int16_t resourceID) {
  Handle h = GetResource(four_cc("MENU"), resourceID);
  if (h && !*h) LoadResource(h);  // fetched with loading off
  if (!h || !*h) return nullptr;
  if (holds_menu(h)) return reinterpret_cast<MenuHandle>(h);
  parsed_menu parsed;
  if (!parse_menu_resource(reinterpret_cast<const uint8_t*>(*h), size_t(GetHandleSize(h)), &parsed)) return nullptr;
  SetHandleSize(h, Size(sizeof(MenuInfo) + parsed.items.size() * sizeof(menu_item)));
  if (MemError() != noErr) return nullptr;
  HNoPurge(h);
  auto menu = reinterpret_cast<MenuHandle>(h);
  std::memset(*h, 0, sizeof(MenuInfo));
  if (!parsed.items.empty())
    std::memcpy(*h + sizeof(MenuInfo), parsed.items.data(), parsed.items.size() * sizeof(menu_item));
  set_menu_header(menu, parsed.menu_id, parsed.title);
  (**menu).enableFlags = int32_t(parsed.enable_flags);
  return menu;
}

void AddResMenu(MenuHandle theMenu, ResType theType) {
  if (!theMenu) return;
  std::vector<std::string> names = names_for(theType);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    Str255 pa, pb;
    set_pstring(pa, reinterpret_cast<const unsigned char*>(a.data()), a.size());
    set_pstring(pb, reinterpret_cast<const unsigned char*>(b.data()), b.size());
    return RelString(pa, pb, false, false) < 0;
  });
  insert_names(theMenu, names, CountMenuItems(theMenu));
}

void InsertResMenu(MenuHandle theMenu, ResType theType, int16_t afterItem) {
  if (theMenu) insert_names(theMenu, names_for(theType), std::clamp<int16_t>(afterItem, 0, CountMenuItems(theMenu)));
}
