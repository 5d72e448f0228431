// TIFF files laid out byte by byte: a header, directories with any tags in either byte order,
// strips before each directory with their offsets and counts added, and damage on purpose (a
// directory chain that loops back, a next-directory offset anywhere).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// TIFF field type codes. encode writes each value as 1 byte for tiff_byte, 2 bytes for tiff_short,
// and 4 bytes for every other type, so a rational takes two 4-byte words.
enum : uint16_t { tiff_byte = 1, tiff_short = 3, tiff_long = 4, tiff_rational = 5 };

struct tiff_test_entry {
  uint16_t tag;
  uint16_t type;
  // For rationals the entry's count is values.size() / 2, so {72, 1} is one rational.
  std::vector<uint32_t> values;  // rationals as numerator, denominator pairs
};

struct tiff_test_directory {
  std::vector<tiff_test_entry> entries;
  std::vector<std::vector<uint8_t>> strips;  // laid out before the directory; offsets and counts added
  // The type of the generated StripOffsets entry. With tiff_short, encode writes each offset
  // through put16, which keeps only its low 16 bits.
  uint16_t strip_offset_type = tiff_long;
};

// Lays out the header, then each directory's strips, out-of-line values and entries.
class tiff_test_file {
 public:
  // Chooses 'MM' and high-byte-first order for every 16- and 32-bit value written, including the
  // 42 and all offsets.
  bool big_endian = false;
  std::vector<tiff_test_directory> directories;
  // Where the last directory's next-directory offset points (0: none).
  uint32_t last_next = 0;
  // When set, this overrides last_next.
  bool loop_back = false;  // the last directory points back at the first

  // Writes each directory's strips, then its values longer than 4 bytes, then the directory
  // itself, so those offsets all point backwards. Each next-directory link is written as 0 and
  // patched once the following directory's position is known. With no directories the result is
  // the 8-byte header, whose offset is last_next, or 0 under loop_back.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out = {uint8_t(big_endian ? 'M' : 'I'), uint8_t(big_endian ? 'M' : 'I')};
    put16(out, 42);
    // The header's first-directory offset at byte 4, patched when the first directory is placed.
    const size_t first_link = out.size();
    put32(out, 0);
    size_t link = first_link;
    uint32_t first_directory = 0;
    for (const tiff_test_directory& directory : directories) {
      std::vector<tiff_test_entry> entries = directory.entries;
      if (!directory.strips.empty()) {
        std::vector<uint32_t> offsets, counts;
        for (const std::vector<uint8_t>& strip : directory.strips) {
          offsets.push_back(uint32_t(out.size()));
          counts.push_back(uint32_t(strip.size()));
          out.insert(out.end(), strip.begin(), strip.end());
          // Pads each strip to an even length, so the next strip, value or directory starts on a
          // word boundary, as TIFF requires for offsets.
          if (out.size() % 2) out.push_back(0);
        }
        // Tags 273 (StripOffsets) and 279 (StripByteCounts) are added to a copy of the caller's
        // entries. If the caller already gave either tag, both entries are written.
        entries.push_back({273, directory.strip_offset_type, offsets});
        entries.push_back({279, tiff_long, counts});
      }
      // TIFF directories list entries in ascending tag order.
      std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
      std::vector<std::vector<uint8_t>> fields;
      std::vector<uint32_t> field_offsets;
      for (const tiff_test_entry& entry : entries) {
        fields.push_back(encode(entry));
        // An entry whose encoded value exceeds 4 bytes is stored before the directory and
        // referenced by offset. One rational (8 bytes) goes out of line, while two shorts (4
        // bytes) stay inline.
        if (fields.back().size() > 4) {
          field_offsets.push_back(uint32_t(out.size()));
          out.insert(out.end(), fields.back().begin(), fields.back().end());
        } else {
          // This placeholder offset is never read, because inline values are written directly.
          field_offsets.push_back(0);
        }
      }
      const uint32_t here = uint32_t(out.size());
      // The header fills bytes 0 to 7, so no directory can start at 0, and 0 safely means none has
      // been placed yet.
      if (first_directory == 0) first_directory = here;
      // link is the header's offset or the previous directory's next field.
      patch32(out, link, here);
      put16(out, uint16_t(entries.size()));
      for (size_t i = 0; i < entries.size(); ++i) {
        put16(out, entries[i].tag);
        put16(out, entries[i].type);
        const bool rational = entries[i].type == tiff_rational;
        put32(out, uint32_t(rational ? entries[i].values.size() / 2 : entries[i].values.size()));
        if (fields[i].size() > 4) {
          put32(out, field_offsets[i]);
        } else {
          // Inline values are left-justified in the 4-byte field and padded with zeros.
          std::vector<uint8_t> value = fields[i];
          value.resize(4, 0);
          out.insert(out.end(), value.begin(), value.end());
        }
      }
      // The position of this directory's next-directory field, to be patched later.
      link = out.size();
      put32(out, 0);
    }
    // Closes the chain. loop_back points the last directory back at the first; otherwise the link
    // gets last_next. With no directories this patches the header.
    patch32(out, link, loop_back ? first_directory : last_next);
    return out;
  }

 private:
  void put16(std::vector<uint8_t>& out, uint32_t v) const {
    if (big_endian) out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
    else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
  }
  void put32(std::vector<uint8_t>& out, uint32_t v) const {
    if (big_endian) out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  }
  // Overwrites the 4 bytes at `at` in the file's byte order. `at` must leave 4 bytes before the
  // end of out.
  void patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) const {
    std::vector<uint8_t> bytes;
    put32(bytes, v);
    std::copy(bytes.begin(), bytes.end(), out.begin() + std::ptrdiff_t(at));
  }
  std::vector<uint8_t> encode(const tiff_test_entry& entry) const {
    std::vector<uint8_t> out;
    for (uint32_t v : entry.values) {
      if (entry.type == tiff_byte) out.push_back(uint8_t(v));
      else if (entry.type == tiff_short) put16(out, v);
      else put32(out, v);
    }
    return out;
  }
};

// The entries of a one-strip image; callers add or replace tags.
inline tiff_test_directory tiff_image(uint32_t width, uint32_t height, uint32_t bits, uint32_t samples,
                                      uint32_t photometric, std::vector<uint8_t> strip, uint32_t compression = 1) {
  tiff_test_directory d;
  d.entries = {{256, tiff_short, {width}},       {257, tiff_short, {height}},
               {258, tiff_short, std::vector<uint32_t>(samples, bits)},
               {259, tiff_short, {compression}}, {262, tiff_short, {photometric}},
               {277, tiff_short, {samples}},     {278, tiff_long, {height}}};
  d.strips = {std::move(strip)};
  return d;
}

// Replaces the first entry carrying the same tag, or appends the entry if none matches.
inline void set_tag(tiff_test_directory* d, tiff_test_entry entry) {
  for (tiff_test_entry& e : d->entries) {
    if (e.tag == entry.tag) {
      e = std::move(entry);
      return;
    }
  }
  d->entries.push_back(std::move(entry));
}
