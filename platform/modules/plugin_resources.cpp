/*
 * Reads and writes the resource directory: an 8-byte head (tag, entry count), then 48-byte
 * entries, then the data they point to. find_entry does the search shared by the lookups by id and
 * by name, each passing its own match test; list_plugin_resources walks all entries;
 * write_plugin_resources builds the bytes the readers accept. Numbers are read and written byte by
 * byte as little-endian, whatever the host's order.
 */
#include "platform/modules/plugin_resources.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char directory_tag[4] = {'T', 'W', 'P', 'R'};
constexpr size_t directory_head = 8;
// Byte offsets within an entry; bytes 44 to 47 are left zero by the writer.
constexpr size_t type_at = 0, name_at = 8, id_at = 32, offset_at = 36, length_at = 40;

// E.g. bytes 01 02 00 00 give 0x0201, 513.
uint32_t u32_at(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Writes into bytes that must already exist; the vector is not grown.
void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// A zero-padded field equal to the text (which must fit in it).
bool field_is(const uint8_t* field, size_t size, const char* text) {
  const size_t length = std::strlen(text);
  // A text longer than the field never matches, and the rest must be zero, so "ICN" does not match
  // a field holding "ICN#".
  if (length > size || std::memcmp(field, text, length) != 0) return false;
  return std::all_of(field + length, field + size, [](uint8_t c) { return c == 0; });
}

std::string field_text(const uint8_t* field, size_t size) {
  // Stops at the first zero, or takes the whole field when it has none, e.g. a name of exactly 24
  // bytes.
  const uint8_t* end = std::find(field, field + size, uint8_t{0});
  return std::string(reinterpret_cast<const char*>(field), size_t(end - field));
}

template <typename Match>
bool find_entry(std::span<const uint8_t> section, const char* type, Match matches, std::span<const uint8_t>* data) {
  *data = {};
  if (section.size() < directory_head || std::memcmp(section.data(), directory_tag, 4) != 0) return false;
  const uint32_t count = u32_at(section.data() + 4);
  // Bounding count by division avoids multiplying it by 48; e.g. a 104-byte section allows at most
  // (104 - 8) / 48 = 2 entries.
  if (count > (section.size() - directory_head) / plugin_resource_entry_size) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = section.data() + directory_head + i * plugin_resource_entry_size;
    // The first matching entry wins; later entries with the same key are never reached.
    if (!field_is(entry + type_at, plugin_resource_type_size, type) || !matches(entry)) continue;
    const uint32_t offset = u32_at(entry + offset_at), length = u32_at(entry + length_at);
    // A matching entry whose data does not fit fails the lookup instead of moving on.
    if (offset > section.size() || length > section.size() - offset) return false;
    *data = section.subspan(offset, length);
    return true;
  }
  return false;
}

}  // namespace

bool find_plugin_resource(std::span<const uint8_t> section, const char* type, int32_t id,
                          std::span<const uint8_t>* data) {
  return find_entry(section, type, [id](const uint8_t* entry) {
    // Only entries with an empty name are known by number; the id is read as signed, so stored
    // 0xFFFFFFFF matches -1.
    return entry[name_at] == 0 && int32_t(u32_at(entry + id_at)) == id;
  }, data);
}

bool find_named_plugin_resource(std::span<const uint8_t> section, const char* type, const char* name,
                                std::span<const uint8_t>* data) {
  // An empty name would match every all-zero name field, that is every resource known by its
  // number.
  if (*name == 0) return false;
  return find_entry(section, type, [name](const uint8_t* entry) {
    return field_is(entry + name_at, plugin_resource_name_size, name);
  }, data);
}

bool list_plugin_resources(std::span<const uint8_t> section, std::vector<plugin_resource_view>* resources) {
  resources->clear();
  if (section.size() < directory_head || std::memcmp(section.data(), directory_tag, 4) != 0) return false;
  const uint32_t count = u32_at(section.data() + 4);
  if (count > (section.size() - directory_head) / plugin_resource_entry_size) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = section.data() + directory_head + i * plugin_resource_entry_size;
    const uint32_t offset = u32_at(entry + offset_at), length = u32_at(entry + length_at);
    // One bad entry clears what was already listed, so a failure lists nothing.
    if (offset > section.size() || length > section.size() - offset) {
      resources->clear();
      return false;
    }
    resources->push_back({field_text(entry + type_at, plugin_resource_type_size),
                          field_text(entry + name_at, plugin_resource_name_size), int32_t(u32_at(entry + id_at)),
                          section.subspan(offset, length)});
  }
  return true;
}

std::vector<uint8_t> write_plugin_resources(const std::vector<plugin_resource>& resources) {
  // Data starts right after the directory.
  size_t data_at = directory_head + resources.size() * plugin_resource_entry_size;
  std::vector<uint8_t> out(data_at, 0);
  std::memcpy(out.data(), directory_tag, 4);
  put_u32(out, 4, uint32_t(resources.size()));
  for (size_t i = 0; i < resources.size(); ++i) {
    const plugin_resource& resource = resources[i];
    const size_t entry = directory_head + i * plugin_resource_entry_size;
    // Types and names longer than their fields are cut; shorter ones keep the zeros the buffer
    // started with.
    std::memcpy(&out[entry + type_at], resource.type.data(), std::min(resource.type.size(), plugin_resource_type_size));
    std::memcpy(&out[entry + name_at], resource.name.data(), std::min(resource.name.size(), plugin_resource_name_size));
    put_u32(out, entry + id_at, uint32_t(resource.id));
    // The offset is the current size, so each data block follows the padded one before it.
    put_u32(out, entry + offset_at, uint32_t(out.size()));
    put_u32(out, entry + length_at, uint32_t(resource.data.size()));
    out.insert(out.end(), resource.data.begin(), resource.data.end());
    // Rounds up to a multiple of 4, e.g. 109 bytes become 112; with the directory 8 + 48n bytes
    // long, every offset stays 4-aligned.
    out.resize((out.size() + 3) & ~size_t(3), 0);
  }
  return out;
}
