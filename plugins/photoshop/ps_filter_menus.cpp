/*
 * Sorts filter plug-ins into menus: a fixed first menu plus category menus made on demand up to a
 * cap, each with a ring of plug-in records kept in the same order as the menu's items.
 * reset_filter_menus must run before any listing, since it loads the first menu and empties every
 * ring. list_filter_entry then finds or makes the category's menu, inserts the item in name order
 * and links the record at the matching ring position. attach_filter_menus hangs the menus off the
 * Effects menu, and install_filter_menus registers one command per menu slot, each passing the
 * chosen item to the shared plug-in runner.
 */
#include "plugins/photoshop/ps_filter_menus.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "shell/menu_command_registry.h"
#include "shell/menus/menu_queries.h"
#include "shell/pstrings.h"
#include "toolbox/menus.h"
#include "toolbox/text_utils.h"

// Indexed by menu id minus first_filter_category_menu; slot 0 belongs to the first menu.
plugin_menu_list filter_lists[filter_menu_count];
int16_t last_filter_menu = first_filter_category_menu;
int16_t filter_entry_total = 0;

namespace {

// Slot 0 is the uncategorised first menu, so only the remaining slots can hold categories.
constexpr int16_t max_category_menus = filter_menu_count - 1;
// A length-prefixed text that insert_item replaces at once.
constexpr uint8_t placeholder_text[] = {2, 'X', 'X'};
// The highest item number, so each command entry covers every item of its menu.
constexpr int16_t last_item = 0x7FFF;

// Null for every slot above last_filter_menu and for any menu not made.
MenuHandle filter_menus[filter_menu_count];

// No range check: callers keep the id between first_filter_category_menu and last_filter_menu.
int16_t index_of(int16_t menu_id) { return int16_t(menu_id - first_filter_category_menu); }

// Inserts an item after the item, its text as it stands (no character read as a command).
void insert_item(MenuHandle menu, int16_t after, ConstStr255Param text) {
  // The new item lands after item `after`, so it becomes item after + 1; with after 0 it becomes
  // item 1.
  InsertMenuItem(menu, placeholder_text, after);
  SetMenuItemText(menu, int16_t(after + 1), text);
}

// The first item from first on whose text orders after the text; one past the last when none.
int16_t place_for(MenuHandle menu, int16_t first, ConstStr255Param text) {
  const int16_t count = CountMItems(menu);
  for (int16_t item = first; item <= count; ++item) {
    Str255 item_text;
    GetMenuItemText(menu, item, item_text);
    // RelString returns 1 only when the item's text sorts strictly after, ignoring case, so a new
    // name equal to an existing one goes below it.
    if (RelString(item_text, text, false, true) == 1) return item;
  }
  return int16_t(count + 1);
}

// The menu a category's filters go in.
int16_t menu_for_category(ConstStr255Param category) {
  // The length byte is 0 for an empty category.
  if (category[0] == 0) return first_filter_category_menu;
  Str255 title;
  copy_pstring(title, category);
  strip_ampersands(title);
  // Starts one above the first menu, since that one is not a category; menuData holds the menu's
  // title.
  for (int16_t id = first_filter_category_menu + 1; id <= last_filter_menu; ++id) {
    Str255 existing;
    copy_pstring(existing, (*filter_menus[index_of(id)])->menuData);
    if (equal_pstring(existing, title)) return id;
  }
  // With max_category_menus category menus already made, further categories fall back to the first
  // menu.
  if (last_filter_menu - first_filter_category_menu >= max_category_menus) return first_filter_category_menu;
  MenuHandle menu = NewMenu(int16_t(last_filter_menu + 1), title);
  if (menu == nullptr) return first_filter_category_menu;
  // Raised only after NewMenu succeeds, so a failed menu leaves no empty slot in use.
  ++last_filter_menu;
  filter_menus[index_of(last_filter_menu)] = menu;
  plugin_menu_list& list = filter_lists[index_of(last_filter_menu)];
  ring_init(&list.entries);
  list.item_count = 0;
  return last_filter_menu;
}

void run_filter_item(int16_t menu, int16_t item) { run_plugin_menu_item(filter_which, item, menu, nullptr); }

// One instantiation per menu id, since the handler receives only the item and must know its menu
// at compile time.
template <int16_t menu>
void run_item_of(int16_t item, EventModifiers) {
  run_filter_item(menu, item);
}

template <size_t... i>
constexpr std::array<menu_command_entry, sizeof...(i)> filter_command_table(std::index_sequence<i...>) {
  return {menu_command_entry{int16_t(first_filter_category_menu + i), 1, last_item, nullptr,
                             run_item_of<int16_t(first_filter_category_menu + i)>, command_kind::effect}...};
}

// Holds one entry for every slot, including menus that may never be made.
const auto filter_commands = filter_command_table(std::make_index_sequence<filter_menu_count>());

}  // namespace

void reset_filter_menus() {
  for (plugin_menu_list& list : filter_lists) {
    ring_init(&list.entries);
    list.item_count = 0;
  }
  std::fill(std::begin(filter_menus), std::end(filter_menus), nullptr);
  // Only the first menu comes from resources; the category menus are made by menu_for_category.
  filter_menus[0] = GetMenu(first_filter_category_menu);
  last_filter_menu = first_filter_category_menu;
  filter_entry_total = 0;
}

plugin_menu_list* filter_list(int16_t menu_id) {
  if (menu_id < first_filter_category_menu || menu_id > last_filter_menu) return nullptr;
  // An id in range whose slot has no menu still gets no list.
  return filter_menus[index_of(menu_id)] ? &filter_lists[index_of(menu_id)] : nullptr;
}

// Compacts in one pass: kept never passes i, so no byte is overwritten before it is read; e.g.
// "A&B" (3) becomes "AB" (2).
void strip_ampersands(Str255 text) {
  uint8_t kept = 0;
  for (int i = 1; i <= text[0]; ++i)
    if (text[i] != '&') text[++kept] = text[i];
  text[0] = kept;
}

void list_filter_entry(plug_in_record* record, ConstStr255Param name, ConstStr255Param category) {
  record->head.has_menu_item = 1;
  Str255 text;
  copy_pstring(text, name);
  for (int i = 1; i <= text[0]; ++i) {
    if (text[i] == '/') text[i] = ':';
    if (text[i] == '(' || text[i] == ')') text[i] = ' ';
  }
  const int16_t menu_id = menu_for_category(category);
  MenuHandle menu = filter_menus[index_of(menu_id)];
  plugin_menu_list& list = filter_lists[index_of(menu_id)];
  // Without a menu handle, the entry is appended after the list's existing items.
  const int16_t place = menu ? place_for(menu, 1, text) : int16_t(list.item_count + 1);
  ring_node* before = &list.entries;
  // Moves place - 1 nodes from the head, so the record becomes node number place, in step with its
  // item; e.g. place 3 steps twice. The walk stops early at the ring's end.
  for (int16_t item = 1; item < place && before->next != &list.entries; ++item) before = before->next;
  ring_insert_after(before, &record->head.links);
  ++filter_entry_total;
  ++list.item_count;
  // Inserting after place - 1 gives the item the number place computed above.
  if (menu) insert_item(menu, int16_t(place - 1), text);
}

void attach_filter_menus() {
  MenuHandle effects = GetMenuHandle(effects_menu);
  for (int16_t id = first_filter_category_menu; id <= last_filter_menu; ++id) {
    MenuHandle menu = filter_menus[index_of(id)];
    if (menu == nullptr) continue;
    // Each menu is registered as a submenu even when there is no Effects menu.
    InsertMenu(menu, hierMenu);
    if (effects == nullptr) continue;
    Str255 title;
    copy_pstring(title, (*menu)->menuData);
    int16_t item = first_filter_item;
    // The first menu reuses the existing item at first_filter_item, renamed; category menus get
    // new items, placed by title from there on.
    if (id == first_filter_category_menu) {
      SetMenuItemText(effects, item, title);
    } else {
      item = place_for(effects, first_filter_item, title);
      insert_item(effects, int16_t(item - 1), title);
    }
    // Marks the item as a submenu whose id is stored as the item's mark, per the Menu Manager
    // convention.
    SetItemCmd(effects, item, hMenuCmd);
    SetItemMark(effects, item, id);
  }
  if (effects == nullptr) return;
  // Enables every item from first_filter_item to the end of the Effects menu.
  for (int16_t item = first_filter_item; item <= CountMItems(effects); ++item) EnableItem(effects, item);
}

void install_filter_menus() {
  register_menu_commands(filter_commands);
  // The lambdas read the globals when called, so their answers reflect entries listed after
  // installation.
  menu_neighbours.filter_plugin_count = [] { return filter_entry_total; };
  menu_neighbours.last_filter_category = [] { return last_filter_menu; };
}
