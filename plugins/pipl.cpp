/*
 * Reads and writes PiPL property lists. read_pipl walks the properties, checks the bytes left
 * before each read, and picks out kind, name, category, version and entry name. write_pipl builds
 * the same layout, padded to 4 bytes. The word, pstring and cstring helpers build property data in
 * the forms the reader expects.
 */
#include "plugins/pipl.h"

#include <algorithm>
#include <cstring>

#include "toolbox/types.h"

namespace {

// The list head holds the version and the count; each property head holds the vendor, key, id and
// length.
constexpr size_t list_head = 8, property_head = 16;
constexpr uint32_t vendor_code = four_cc("QJVO");

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void put_le32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A length-prefixed string from the data, cut to the data's length.
void copy_pstring_data(std::span<const uint8_t> data, uint8_t* out) {
  out[0] = 0;
  if (data.empty()) return;
  // The length is cut to the bytes present: 10 bytes whose first says 40 give 9 characters.
  const size_t length = std::min<size_t>(data[0], data.size() - 1);
  out[0] = uint8_t(length);
  std::memcpy(out + 1, data.data() + 1, length);
}

void copy_entry_name(std::span<const uint8_t> data, char* out) {
  // Without a zero the whole data counts as the name; a name that is too long leaves out
  // unchanged.
  const size_t length = size_t(std::find(data.begin(), data.end(), uint8_t{0}) - data.begin());
  if (length >= pipl_entry_name_size) return;
  std::memcpy(out, data.data(), length);
  out[length] = 0;
}

}  // namespace

bool read_pipl(std::span<const uint8_t> list, pipl_info* info) {
  // Zeroing leaves absent strings and the entry name empty.
  std::memset(info, 0, sizeof *info);
  if (list.size() < list_head) return false;
  bool seen_kind = false, seen_name = false, seen_category = false, seen_version = false;
  const uint32_t count = le32(list.data() + 4);
  size_t at = list_head;
  for (uint32_t i = 0; i < count; ++i) {
    // Each advance is checked, so at never passes the size and this subtraction cannot wrap.
    if (list.size() - at < property_head) break;
    const uint32_t key = le32(list.data() + at + 4);
    const uint32_t length = le32(list.data() + at + 12);
    // The length is compared with the bytes left, so at + length cannot overflow.
    if (length > list.size() - at - property_head) break;
    const std::span<const uint8_t> data = list.subspan(at + property_head, length);
    switch (key) {
      case four_cc("kind"):
        // A kind shorter than 4 bytes is ignored and does not count as seen.
        if (length >= 4) info->kind = le32(data.data()), seen_kind = true;
        break;
      case four_cc("name"):
        copy_pstring_data(data, info->name);
        seen_name = true;
        break;
      case four_cc("catg"):
        copy_pstring_data(data, info->category);
        seen_category = true;
        break;
      case four_cc("vers"):
      case four_cc("ivrs"):
        if (length >= 4) info->version = le32(data.data()), seen_version = true;
        break;
      case four_cc("wx86"):
        // Cleared first, so a too-long later name leaves it empty rather than keeping an earlier
        // one.
        info->entry_name[0] = 0;
        copy_entry_name(data, info->entry_name);
        break;
      default:
        break;
    }
    // Rounded up to a multiple of 4: length 5 gives 8.
    const size_t padded = (size_t(length) + 3) & ~size_t(3);
    // When the padding runs past the end, this property has been read but none after it.
    if (padded > list.size() - at - property_head) break;
    at += property_head + padded;
  }
  // The entry name is not required.
  return seen_kind && seen_name && seen_category && seen_version;
}

std::vector<uint8_t> write_pipl(const std::vector<pipl_property>& properties) {
  // The 2 skipped bytes, then list version 0.
  std::vector<uint8_t> out(pipl_skipped_bytes, 0);
  put_le32(out, 0);
  put_le32(out, uint32_t(properties.size()));
  for (const pipl_property& property : properties) {
    put_le32(out, vendor_code);
    put_le32(out, property.key);
    // The property id, always 0.
    put_le32(out, 0);
    put_le32(out, uint32_t(property.data.size()));
    out.insert(out.end(), property.data.begin(), property.data.end());
    while ((out.size() - pipl_skipped_bytes) % 4 != 0) out.push_back(0);
  }
  return out;
}

pipl_property pipl_word(uint32_t key, uint32_t value) {
  pipl_property property{key, {}};
  put_le32(property.data, value);
  return property;
}

pipl_property pipl_pstring(uint32_t key, const std::string& text) {
  // The length byte is capped at 255, so 300 characters are cut to 255.
  pipl_property property{key, {uint8_t(std::min<size_t>(text.size(), 255))}};
  property.data.insert(property.data.end(), text.begin(), text.begin() + property.data[0]);
  return property;
}

pipl_property pipl_cstring(uint32_t key, const std::string& text) {
  pipl_property property{key, std::vector<uint8_t>(text.begin(), text.end())};
  // The zero that the reader's entry-name copy looks for.
  property.data.push_back(0);
  return property;
}
