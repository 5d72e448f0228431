/*
 * Keeps the plug-in items of the Import and Export menus in step with acquire_list and
 * export_list. Set-up records each menu's item count and lifts out Export's lone dimmed item. The
 * hosts then append one item per entry, and finishing puts that dimmed item back when no entry got
 * one. An item maps back to its entry by counting, in ring order, only the entries that have an
 * item; the entry then goes to the Photoshop-style runner or to the Illustrator-style reader or
 * writer.
 */
#include "plugins/plugin_menus.h"

#include <cstring>

#include "plugins/ai_file_format_runs.h"
#include "plugins/ai_host.h"
#include "plugins/photoshop/ps_filter_menus.h"
#include "plugins/photoshop/ps_plugin_runs.h"
#include "scene3d/scene_hooks.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"

// These stay zero until set-up, and a null entries.next makes entry_with_item find nothing.
plugin_menu_list acquire_list, export_list;

namespace {

bool menus_set_up = false;
// Menu 38's own item, shown dimmed when no plug-in lists an Export item.
Str255 export_placeholder = {0};

constexpr uint8_t placeholder_text[] = {2, 'X', 'X'};
// Import's own items (a model's background and reflection) come before the plug-ins'.
constexpr int16_t first_import_plugin_item = 3;
constexpr int16_t last_plugin_item = 0x7FFF;

// Bit 0 of enableFlags is the whole menu and bit n is item n; items past 31 have no bit and count
// as enabled.
bool item_enabled(MenuHandle menu, int16_t item) { return item > 31 || (((*menu)->enableFlags >> item) & 1); }

void run_acquire_item(int16_t item, EventModifiers) {
  // With two own Import items at set-up, first_plugin_item is 3, so item 3 runs entry 1.
  run_plugin_menu_item(acquire_which, int16_t(item - acquire_list.first_plugin_item + 1), import_menu, nullptr);
  scene_hooks.select_front_window();
}

void run_export_item(int16_t item, EventModifiers) { run_plugin_menu_item(export_which, item, export_menu, nullptr); }

bool has_export_items() { return has_item_entries(&export_list); }

// Import's range has no enabling test; Export's range is enabled only while some entry has an
// item.
const menu_command_entry plugin_commands[] = {
    {import_menu, first_import_plugin_item, last_plugin_item, nullptr, run_acquire_item},
    {export_menu, 1, last_plugin_item, has_export_items, run_export_item},
};

}  // namespace

void set_up_plugin_menus() {
  if (menus_set_up) return;
  menus_set_up = true;
  ring_init(&acquire_list.entries);
  ring_init(&export_list.entries);
  MenuHandle acquire = GetMenuHandle(import_menu);
  acquire_list.item_count = acquire ? CountMItems(acquire) : 0;
  acquire_list.first_plugin_item = int16_t(acquire_list.item_count + 1);
  MenuHandle exports = GetMenuHandle(export_menu);
  // Only a single disabled item is taken as the placeholder; it is deleted so that plug-in items
  // number from 1.
  if (exports && CountMItems(exports) == 1 && !item_enabled(exports, 1)) {
    GetMenuItemText(exports, 1, export_placeholder);
    DeleteMenuItem(exports, 1);
  }
  export_list.item_count = exports ? CountMItems(exports) : 0;
}

bool plugin_menus_set_up() { return menus_set_up; }

void finish_plugin_menus() {
  MenuHandle exports = GetMenuHandle(export_menu);
  // There is nothing to do without the menu, when an entry has an Export item, or when no
  // placeholder was saved.
  if (!exports || has_item_entries(&export_list) || export_placeholder[0] == 0) return;
  AppendMenu(exports, placeholder_text);
  const int16_t item = CountMItems(exports);
  SetMenuItemText(exports, item, export_placeholder);
  DisableItem(exports, item);
}

void append_plugin_item(plugin_menu_list* list, int16_t menu_id, ConstStr255Param text) {
  // This is counted even without the menu, so item_count stays the number of the newest entry's
  // item.
  ++list->item_count;
  MenuHandle menu = GetMenuHandle(menu_id);
  if (!menu) return;
  // The text is set after the item is made, so that no character of it is read as a command.
  AppendMenu(menu, placeholder_text);
  SetMenuItemText(menu, list->item_count, text);
}

plugin_entry* entry_with_item(plugin_menu_list* list, int16_t item) {
  if (item < 1 || !list->entries.next) return nullptr;
  int16_t counted = 0;
  for (ring_node* node = list->entries.next; node != &list->entries; node = node->next) {
    auto* entry = reinterpret_cast<plugin_entry*>(node);
    // Entries without an item are skipped: for reader, importer, reader, item 2 is the third
    // entry.
    if (entry->has_menu_item && ++counted == item) return entry;
  }
  return nullptr;
}

bool has_item_entries(plugin_menu_list* list) { return entry_with_item(list, 1) != nullptr; }

int32_t run_plugin_menu_item(int16_t which, int16_t item, int16_t menu_id, void* filter_parameters) {
  plugin_menu_list* list = which == acquire_which ? &acquire_list
                           : which == export_which ? &export_list
                                                   : filter_list(menu_id);
  // filter_list may find no list for the menu id; 1 means nothing ran.
  if (!list) return 1;
  plugin_entry* entry = entry_with_item(list, item);
  if (!entry) return 1;
  plugin_run_cancelled = false;
  if (!is_ai_entry(entry))
    return run_ps_entry(reinterpret_cast<plug_in_record*>(entry), menu_id, item, filter_parameters);
  // No suite served here registers an Illustrator-style filter.
  if (which == filter_which) return 1;
  return int32_t(which == acquire_which ? run_ai_reader(item, menu_id) : run_ai_writer(item, menu_id));
}

void register_plugin_menu_commands() { register_menu_commands(plugin_commands); }
