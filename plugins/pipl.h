// The plug-in property list ("PIPL"): what a module says of itself before any of its code runs.
//
// The resource's first 2 bytes are skipped; then, all numbers 32-bit little-endian and a
// four-character code the number that spells it: the list version, the property count n and
// n properties, each a vendor code, a key, an id, a data length L and L bytes of data padded to
// a multiple of 4. The keys read are 'kind' (first word), 'name' and 'catg' (length-prefixed
// strings), 'vers' or 'ivrs' (first word; the later one wins) and 'wx86' (the entry point's
// name, zero-terminated); every other key is passed over.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr size_t pipl_entry_name_size = 82;
constexpr int16_t pipl_resource_id = 16000;
constexpr size_t pipl_skipped_bytes = 2;

struct pipl_info {
  uint32_t kind;
  uint8_t name[256];      // length-prefixed
  uint8_t category[256];  // length-prefixed
  uint32_t version;
  uint8_t unused[20];
  char entry_name[pipl_entry_name_size];  // zero-terminated; empty when absent or too long
};

// Fills the record from the list (the resource less its first 2 bytes) and answers whether
// 'kind', 'name', 'catg' and a version were all there. The walk ends where the list's bytes
// end: a property that runs past them, and every one after it, is not read. An entry name of
// 82 bytes or more does not fit and is left empty, so that no host calls a cut name.
bool read_pipl(std::span<const uint8_t> list, pipl_info* info);

// A list for a module's resources (the 2 skipped bytes first), for the tools that build
// modules and for tests.
struct pipl_property {
  uint32_t key;
  std::vector<uint8_t> data;
};
std::vector<uint8_t> write_pipl(const std::vector<pipl_property>& properties);
pipl_property pipl_word(uint32_t key, uint32_t value);
pipl_property pipl_pstring(uint32_t key, const std::string& text);
pipl_property pipl_cstring(uint32_t key, const std::string& text);
