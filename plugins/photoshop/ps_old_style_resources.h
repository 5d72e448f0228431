// The older pair of resources that describes a filter, acquire or export entry: a resource of
// type "_8BFM", "_8BAM" or "_8BEM" named by the entry's id in decimal (i16 3, then the item's
// name, zero-terminated) and a "PiMI" of the same id (i16 3; the category, zero-terminated; i16
// version 4; three i16; i16 n and n bytes; 2 bytes; the host signature, big-endian). Other
// numbers are little-endian. Both are read within their bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/modules/plugin_resources.h"
#include "toolbox/types.h"

constexpr int16_t old_style_tag = 3;
constexpr int16_t old_style_version = 4;

// False when the data does not hold the tag and a terminated name.
bool read_old_style_name(std::span<const uint8_t> data, Str255 name);
struct pimi_info {
  Str255 category;
  int16_t version;
  uint32_t host_signature;
};
// False when the data ends before the signature.
bool read_pimi(std::span<const uint8_t> data, pimi_info* info);

// The pair for a module's resources, for the tools that build modules and for tests.
std::vector<plugin_resource> write_old_style_resources(const std::string& type, int16_t id, const std::string& name,
                                                       const std::string& category, uint32_t host_signature);
