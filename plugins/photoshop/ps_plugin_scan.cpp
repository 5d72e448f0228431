/*
 * At start-up it finds the plug-ins folder and scans the module files of the listed types. For
 * each resource that names an entry, it builds a zeroed plug_in_record and links it into the
 * acquire or export list, or hands it to the filter menus. A PiPL with the entry's id takes over
 * from the older pair. Only resources are read; an entry point is checked by looking up the export
 * in the file. The start-up loop asks for a folder until one scans or the user declines.
 */
#include "plugins/photoshop/ps_plugin_scan.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugins/ai_host.h"
#include "plugins/photoshop/ps_filter_menus.h"
#include "plugins/photoshop/ps_host_procs.h"
#include "plugins/photoshop/ps_old_style_resources.h"
#include "plugins/photoshop/ps_plugin_folder.h"
#include "plugins/plugin_menus.h"
#include "plugins/ps_plugin_interface.h"
#include "shell/library_files.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "toolbox/events/events.h"

namespace {

constexpr OSType module_types[] = {four_cc("8BPI"), four_cc("8EFF"), four_cc("8BAM"), four_cc("8BEM"),
                                   four_cc("8BFM")};
constexpr uint32_t acquire_class = four_cc("8BAM"), export_class = four_cc("8BEM"), filter_class = four_cc("8BFM");
constexpr uint32_t pipl_class = four_cc("PiPL");
// Four spaces stand for a blank host signature, which is accepted.
constexpr uint32_t blank_signature = four_cc("    ");
// Bit 55 of the KeyMap: byte 55/8 = 6, bit 55%8 = 7.
constexpr uint8_t command_key_code = 0x37;

// The resource types that name entries, and the class each gives.
struct entry_type {
  const char* name;
  uint32_t plugin_class;
};
// The scan goes through these types in this order within each module. With case ignored, "Pipl"
// matches both "PIPL" and "PiPL".
constexpr entry_type entry_types[] = {
    {"_8BAM", acquire_class}, {"_8BFM", filter_class}, {"_8BEM", export_class}, {"Pipl", pipl_class}};

bool same_ignoring_case(const std::string& a, const char* b) {
  // The cast keeps tolower from getting a negative char.
  const auto same = [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); };
  return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, same);
}

// A resource's id: its number, or its name when that is a number in decimal.
bool resource_id_of(const plugin_resource_view& resource, int16_t* id) {
  // A resource with no name is numbered and must fit 16 bits.
  if (resource.name.empty()) {
    if (resource.id < INT16_MIN || resource.id > INT16_MAX) return false;
    *id = int16_t(resource.id);
    return true;
  }
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // At most 5 digits, so strtol cannot overflow. "40000" fails the check below and "007" gives 7;
  // a name with any non-digit fails.
  if (resource.name.size() > 5 || !std::all_of(resource.name.begin(), resource.name.end(), digit)) return false;
  const long value = std::strtol(resource.name.c_str(), nullptr, 10);
  if (value > INT16_MAX) return false;
  *id = int16_t(value);
  return true;
}

// The module's resource of the type (case ignored) with the id.
bool find_entry_resource(const std::vector<plugin_resource_view>& resources, const char* type, int16_t id,
                         std::span<const uint8_t>* data) {
  for (const plugin_resource_view& resource : resources) {
    int16_t resource_id = 0;
    // The first matching resource wins.
    if (same_ignoring_case(resource.type, type) && resource_id_of(resource, &resource_id) && resource_id == id) {
      *data = resource.data;
      return true;
    }
  }
  return false;
}

bool command_key_down() {
  KeyMap keys;
  GetKeys(keys);
  return (keys[command_key_code / 8] >> (command_key_code % 8)) & 1;
}

void list_in(plugin_menu_list* list, int16_t menu, plug_in_record* record, ConstStr255Param name) {
  // Inserting after the ring's last element appends the record at the end.
  ring_insert_after(list->entries.prev, &record->head.links);
  append_plugin_item(list, menu, name);
  record->head.has_menu_item = 1;
}

}  // namespace

void register_ps_plugin(const module_image& module, int16_t resource_id, uint32_t plugin_class,
                        std::span<const uint8_t> resource, ConstStr255Param file_name, short volume) {
  std::vector<plugin_resource_view> resources;
  list_plugin_resources(module.resources, &resources);
  Str255 name, category;
  uint32_t version = 0;
  uint16_t record_kind = record_kind_resource_module;
  char entry_name[entry_name_size] = {};
  std::span<const uint8_t> list;
  // Its kind replaces the class passed in, and none of the older pair's checks apply.
  if (find_entry_resource(resources, "PIPL", resource_id, &list)) {
    if (list.size() < pipl_skipped_bytes) return;
    pipl_info pipl;
    read_pipl(list.subspan(pipl_skipped_bytes), &pipl);
    // The name must fit entry_name with its zero for the strcpy below.
    if (std::strlen(pipl.entry_name) >= entry_name_size) return;
    copy_pstring(name, pipl.name);
    copy_pstring(category, pipl.category);
    version = pipl.version;
    plugin_class = pipl.kind;
    record_kind = record_kind_pipl_module;
    std::strcpy(entry_name, pipl.entry_name);
  } else {
    std::span<const uint8_t> info_data;
    pimi_info info;
    // This needs a tagged name, a "PiMI" of the same id that reads whole, and version 4.
    if (!read_old_style_name(resource, name) || !find_entry_resource(resources, "PiMI", resource_id, &info_data) ||
        !read_pimi(info_data, &info) || info.version != int16_t(old_style_version))
      return;
    const std::string entry = "ENTRYPOINT" + std::to_string(resource_id);
    // The export is looked up in the file; none of the module's code runs.
    if (!module_exports(module, entry.c_str())) return;
    // Only this host's signature or a blank one is accepted.
    if (info.host_signature != PS_HOST_SIGNATURE && info.host_signature != blank_signature) return;
    copy_pstring(category, info.category);
    version = old_style_version;
  }
  // calloc zeroes every field left unset; if it fails, the entry is dropped.
  auto* record = static_cast<plug_in_record*>(std::calloc(1, sizeof(plug_in_record)));
  if (record == nullptr) return;
  ring_init(&record->head.links);
  record->head.record_kind = record_kind;
  record->head.version = version;
  record->head.plugin_class = plugin_class;
  record->head.resource_id = uint16_t(resource_id);
  record->head.volume = volume;
  // Only PiPL records carry a name; the others are run through "ENTRYPOINT" and the id.
  record->has_entry_name = record_kind == record_kind_pipl_module;
  std::memcpy(record->entry_name, entry_name, entry_name_size);
  copy_pstring(record->module_file_name, file_name);
  if (plugin_class == acquire_class)
    list_in(&acquire_list, import_menu, record, name);
  else if (plugin_class == export_class)
    list_in(&export_list, export_menu, record, name);
  else
    list_filter_entry(record, name, category);
}

void open_ps_plugin_module(ConstStr255Param file_name, short volume, CInfoPBRec*, intptr_t) {
  std::string path;
  module_image module;
  // The record keeps the file's name: longer names are passed over.
  if (file_name[0] >= sizeof(plug_in_record::module_file_name) || !module_path(volume, file_name, &path) ||
      !read_module_file(path, &module))
    return;
  std::vector<plugin_resource_view> resources;
  if (!list_plugin_resources(module.resources, &resources)) return;
  for (const entry_type& type : entry_types) {
    for (const plugin_resource_view& resource : resources) {
      int16_t id = 0;
      if (same_ignoring_case(resource.type, type.name) && resource_id_of(resource, &id))
        register_ps_plugin(module, id, type.plugin_class, resource.data, file_name, volume);
    }
  }
}

void scan_ps_plugins_folder(short volume, long folder) {
  // The reference passed to each call is 0.
  scan_folder(volume, folder, int16_t(std::size(module_types)), module_types, open_ps_plugin_module, 0);
}

void start_photoshop_plugins() {
  set_up_plugin_menus();
  reset_filter_menus();
  read_plugin_folder();
  // Holding the Command key at start-up opens the dialog even when a folder is stored.
  bool asking = command_key_down();
  // With nothing stored and no key held, nothing is scanned.
  if (!plugin_folder_set() && !asking) return;
  for (;;) {
    bool choose = false;
    if (asking) {
      asking = false;
      plugin_folder_asked = true;
      // The dialog opens in the stored folder.
      make_plugin_folder_current();
      choose = true;
    } else if (plugin_folder.volume == 0) {
      plugin_folder_asked = true;
      choose = true;
    } else {
      filter_entry_total = 0;
      ps_plugins_directory = open_plugin_folder_directory();
      if (ps_plugins_directory == 0) {
        choose = true;
      } else {
        // The volume is negated back for the scan.
        scan_ps_plugins_folder(int16_t(-plugin_folder.volume), long(plugin_folder.directory));
        attach_filter_menus();
        return;
      }
    }
    // Declining ends the start-up with no scan. A chosen folder loops back into the scan branch,
    // and if its directory cannot be opened the user is asked again.
    if (choose && !choose_plugin_folder(plugin_folder_which)) return;
  }
}
