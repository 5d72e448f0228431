// The plug-in entries of both hosts. Each entry that a module offers is one record; the records
// of both hosts begin with the same header, so that they stand in the same Acquire and Export
// lists and the menus tell them apart by the record kind. Records live until the program ends.
#pragma once

#include <cstdint>

#include "plugins/pipl.h"
#include "plugins/plugin_interface.h"
#include "shell/rings.h"
#include "toolbox/types.h"

struct loaded_module;

enum : uint16_t {
  record_kind_resource_module = 1,  // a Photoshop-style module described by its older resources
  record_kind_ai = 3,               // an Illustrator-style entry
  record_kind_ai_shared = 4,        // the same, called through the entry point that started it
  record_kind_pipl_module = 5,      // a Photoshop-style module described by a property list
};

struct plugin_entry {
  ring_node links;  // on exactly one list: Acquire, Export or one filter menu
  uint16_t record_kind;
  uint16_t resource_id;
  intptr_t plugin_data;  // Photoshop-style: the value whose address each call gets
  void* parameters;      // a filter's parameters, handed back on its next run
  uint32_t plugin_class;
  uint32_t version;
  int16_t volume;  // the module's folder
  uint16_t has_menu_item;
};

inline bool is_ai_entry(const plugin_entry* entry) {
  return entry->record_kind == record_kind_ai || entry->record_kind == record_kind_ai_shared;
}

// A Photoshop-style entry.
constexpr size_t entry_name_size = 80;
struct plug_in_record {
  plugin_entry head;
  uint16_t has_entry_name;  // 0: the entry point is "ENTRYPOINT" and the resource id
  char entry_name[entry_name_size];
  uint8_t module_file_name[34];  // length-prefixed
};

// Illustrator-style entries: what they do and where they are listed.
enum : uint16_t { direction_read = 1, direction_write = 2 };
enum : uint16_t {
  entry_kind_reader = 2,         // a menu item in Acquire
  entry_kind_writer = 3,         // a menu item in Export
  entry_kind_importer = 4,       // listed in Acquire without an item
  entry_kind_quiet_writer = 5,   // listed in Export without an item
};
constexpr uint32_t started_interface_version = 0x06000020;
constexpr size_t ai_module_name_size = 44;
constexpr size_t ai_title_size = 128;

struct ai_plug_in_record {
  plugin_entry head;
  uint8_t module_file_name[ai_module_name_size];  // length-prefixed
  uint16_t direction;
  uint16_t entry_kind;
  void* globals;
  uint32_t file_type;
  uint8_t title[ai_title_size];  // length-prefixed: the menu item's text
  file_specification last_file;
  ai_entry_point shared_entry_point;  // record kind 4
  void* plugin_reference;
  pipl_info pipl;
  uint32_t parent_folder;
  int32_t load_count;
  ai_entry_point entry_point;  // none while unloaded
  int16_t resource_file;       // -1: none
  loaded_module* module;
};

// Clears every field and makes the links an empty ring.
void init_ai_plug_in_record(ai_plug_in_record* record);
