// The resources of a plug-in module: a directory in the module's ".plugin_resources" section,
// added to the module when it is built. All numbers are little-endian.
//
//   0   4   "TWPR"
//   4   4   count of entries n
//   8   48n the entries: type (8 bytes, a name padded with zeros), name (24 bytes, padded with
//           zeros; empty when the resource is known by its number), id (i32), offset and length
//           of the data from the start of the section (u32 each), 4 bytes reserved (zero)
//
// The section is outside input: every offset and length is checked before its bytes are used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr size_t plugin_resource_entry_size = 48;
constexpr size_t plugin_resource_type_size = 8;
constexpr size_t plugin_resource_name_size = 24;

// The data of the resource of the type with the id (known by its number), or with the name;
// false when there is none, or when the directory or its entry does not fit in the section.
bool find_plugin_resource(std::span<const uint8_t> section, const char* type, int32_t id,
                          std::span<const uint8_t>* data);
bool find_named_plugin_resource(std::span<const uint8_t> section, const char* type, const char* name,
                                std::span<const uint8_t>* data);

// Every resource of the directory in its order, its type and name as their fields hold them (up
// to the first zero); false, with none listed, when the directory or any entry does not fit.
struct plugin_resource_view {
  std::string type;
  std::string name;  // empty: known by its number
  int32_t id;
  std::span<const uint8_t> data;
};
bool list_plugin_resources(std::span<const uint8_t> section, std::vector<plugin_resource_view>* resources);

// One resource for the writer; an empty name: known by its number.
struct plugin_resource {
  std::string type;
  int32_t id = 0;
  std::string name;
  std::vector<uint8_t> data;
};
// The section's bytes for the resources (types and names cut to their fields), each data
// padded to 4 bytes.
std::vector<uint8_t> write_plugin_resources(const std::vector<plugin_resource>& resources);
