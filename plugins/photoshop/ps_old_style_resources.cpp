/*
 * Reads and writes the older pair of entry resources: a name resource and a "PiMI" info resource,
 * each starting with the 16-bit tag. Both readers move a byte offset forward, check the bytes left
 * before each read, and answer false rather than read past the end. The writer builds the layout
 * the readers accept, with no bytes in the passed-over run.
 */
#include "plugins/photoshop/ps_old_style_resources.h"

#include <algorithm>

namespace {

// Little-endian; for example, the bytes 03 00 give 3.
int16_t le16(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }

void put_le16(std::vector<uint8_t>& out, int16_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(uint16_t(value) >> 8));
}

// The zero-terminated text from at, within the data; at moves past its zero.
bool c_string_at(std::span<const uint8_t> data, size_t* at, Str255 text) {
  // An offset equal to the size is allowed: find then returns end, and the check below fails.
  if (*at > data.size()) return false;
  const auto begin = data.begin() + std::ptrdiff_t(*at);
  const auto end = std::find(begin, data.end(), uint8_t{0});
  // The length must fit Str255's length byte. For example, "Blur" and its zero at offset 2 give
  // length 4 and move at to 7.
  if (end == data.end() || end - begin > 255) return false;
  text[0] = uint8_t(end - begin);
  std::copy(begin, end, text + 1);
  *at += size_t(end - begin) + 1;
  return true;
}

}  // namespace

bool read_old_style_name(std::span<const uint8_t> data, Str255 name) {
  size_t at = 2;
  return data.size() >= 2 && le16(data.data()) == old_style_tag && c_string_at(data, &at, name);
}

bool read_pimi(std::span<const uint8_t> data, pimi_info* info) {
  size_t at = 2;
  if (data.size() < 2 || le16(data.data()) != old_style_tag || !c_string_at(data, &at, info->category)) return false;
  // The version, three values passed over and the count of the bytes passed over next.
  if (data.size() - at < 10) return false;
  info->version = le16(&data[at]);
  // Read as unsigned, so a count above 32767 does not turn negative. The version is at at, the
  // three values at at+2 to at+7, and the count at at+8.
  const size_t skipped = uint16_t(le16(&data[at + 8]));
  at += 10;
  // Those bytes and 2 more, then the signature.
  if (data.size() - at < skipped + 6) return false;
  at += skipped + 2;
  // Big-endian, unlike the other numbers.
  info->host_signature =
      uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
  return true;
}

std::vector<plugin_resource> write_old_style_resources(const std::string& type, int16_t id, const std::string& name,
                                                       const std::string& category, uint32_t host_signature) {
  std::vector<uint8_t> entry, info;
  put_le16(entry, old_style_tag);
  entry.insert(entry.end(), name.begin(), name.end());
  entry.push_back(0);
  put_le16(info, old_style_tag);
  info.insert(info.end(), category.begin(), category.end());
  info.push_back(0);
  put_le16(info, old_style_version);
  for (int i = 0; i < 4; ++i) put_le16(info, 0);  // three values and no bytes passed over
  // The 2 bytes the reader passes over before the signature.
  put_le16(info, 0);
  for (int shift = 24; shift >= 0; shift -= 8) info.push_back(uint8_t(host_signature >> shift));
  // The name resource has id 0 and the entry's id as its decimal name, while the "PiMI" takes the
  // id as a number and no name; the scan reads an id from the name whenever a name is present.
  return {{type, 0, std::to_string(id), entry}, {"PiMI", id, "", info}};
}
