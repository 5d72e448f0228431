// Header, directory chain and field values.
#include "fileformats/tiff/tiff_directory.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// The byte-order marks "II" and "MM", and the number 42 that follows the mark in the header.
enum : uint16_t { little_endian_mark = 0x4949, big_endian_mark = 0x4D4D, tiff_magic = 42 };
// Bits of NewSubfileType that mark a directory as not the full image.
enum : uint32_t { reduced_resolution_bit = 1u << 0, transparency_mask_bit = 1u << 2 };
constexpr uint32_t entry_bytes = 12;

// Keeps width, height, samples and strip offsets from the previous directory, and resets
// everything else to the defaults: subfile type 1, rows per strip all ones (one strip for all
// rows), planar 1, resolution unit 2 and predictor 1.
void reset_to_defaults(tiff_directory* d) {
  const tiff_directory carried = *d;
  *d = tiff_directory{};
  d->subfile_type = 1;
  d->rows_per_strip = 0xFFFF'FFFF;
  d->planar = 1;
  d->resolution_unit = 2;
  d->predictor = 1;
  d->width = carried.width;
  d->height = carried.height;
  d->samples = carried.samples;
  d->strip_offsets = carried.strip_offsets;
}

void take_entry(const tiff_source& source, const uint8_t* entry, tiff_directory* d) {
  // An entry's 12 bytes hold the tag at 0, the type at 2, the count at 4, and the value or its
  // offset at 8.
  tiff_field field{true, source.u16(entry + 2), source.u32(entry + 4), {entry[8], entry[9], entry[10], entry[11]}};
  uint32_t value = 0;
  // Only value 0 is decoded here; tags the reader needs whole are kept as the raw field.
  const bool single = tiff_field_value(source, field, 0, &value);
  switch (source.u16(entry)) {
    case 254: d->new_subfile_type = value; break;
    case 255: d->subfile_type = value; break;
    // A width or height that cannot be read becomes 0, which makes an image directory count as no
    // image.
    case 256: d->width = single ? value : 0; break;
    case 257: d->height = single ? value : 0; break;
    case 258: d->bits = field; break;
    case 259: d->compression = field; break;
    case 262: d->photometric = value; break;
    case 273: d->strip_offsets = field; break;
    case 277: d->samples = value; break;
    case 278: d->rows_per_strip = value; break;
    case 279: d->strip_counts = field; break;
    case 282: d->xresolution = field; break;
    case 284: d->planar = value; break;
    case 296: d->resolution_unit = value; break;
    case 317: d->predictor = value; break;
    case 320: d->colour_map = field; break;
    default: break;
  }
}

// The bytes a value of the type takes; 0 for an unknown type.
uint32_t tiff_type_size(uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

bool is_image(const tiff_directory& d) {
  // An image has subfile type 1 and neither the reduced-resolution bit nor the transparency-mask
  // bit set.
  return d.subfile_type == 1 && (d.new_subfile_type & (reduced_resolution_bit | transparency_mask_bit)) == 0;
}

}  // namespace

uint16_t tiff_source::u16(const uint8_t* b) const {
  return big_endian ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[1] << 8 | b[0]);
}

uint32_t tiff_source::u32(const uint8_t* b) const {
  return big_endian ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                    : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

bool tiff_field_value(const tiff_source& source, const tiff_field& field, uint32_t index, uint32_t* value) {
  const uint32_t size = tiff_type_size(field.type);
  if (!field.present || size == 0 || index >= field.count) return false;
  uint8_t bytes[4] = {};
  const uint8_t* at = bytes;
  // Values whose whole array fits in four bytes sit in the entry itself; e.g. two SHORTs hold
  // index 1 at value bytes 2 and 3.
  if (uint64_t(field.count) * size <= 4) {
    at = field.value + index * size;
  } else {
    // Computed in 64 bits, so a large offset plus index cannot wrap past the length check.
    const uint64_t offset = uint64_t(source.u32(field.value)) + uint64_t(index) * size;
    // At most four bytes are read; for an 8-byte type, value gets the first four bytes as a 32-bit
    // number.
    if (offset + std::min<uint32_t>(size, 4) > source.length) return false;
    if (!source.read(source.context, uint32_t(offset), bytes, std::min<uint32_t>(size, 4))) return false;
  }
  switch (size) {
    case 1: *value = at[0]; break;
    case 2: *value = source.u16(at); break;
    default: *value = source.u32(at); break;
  }
  return true;
}

tiff_directory_result choose_tiff_directory(tiff_source* source, tiff_directory* directory) {
  uint8_t header[8];
  if (!source->read(source->context, 0, header, 8)) return tiff_not_a_tiff;
  // Each mark is the same byte twice, so byte order does not matter for this comparison.
  const uint16_t mark = uint16_t(header[0] << 8 | header[1]);
  if (mark != little_endian_mark && mark != big_endian_mark) return tiff_not_a_tiff;
  source->big_endian = mark == big_endian_mark;
  if (source->u16(header + 2) != tiff_magic) return tiff_not_a_tiff;
  *directory = tiff_directory{};
  // Set before the first directory, because reset_to_defaults carries samples forward rather than
  // setting it.
  directory->samples = 1;
  std::unordered_set<uint32_t> visited;
  for (uint32_t offset = source->u32(header + 4); offset != 0;) {
    // A directory seen before ends the walk with no image, so a looping chain stops.
    if (!visited.insert(offset).second) return tiff_no_image;
    uint8_t count_bytes[2];
    if (!source->read(source->context, offset, count_bytes, 2)) return tiff_no_image;
    const uint32_t entries = source->u16(count_bytes);
    const uint64_t end = uint64_t(offset) + 2 + uint64_t(entries) * entry_bytes;
    // The 4 bytes after the entries hold the next offset; e.g. 10 entries at offset 8 end at 130,
    // and the file must hold 134 bytes.
    if (end + 4 > source->length) return tiff_no_image;
    // One read takes the entries and the next directory's offset together.
    std::vector<uint8_t> table(size_t(entries) * entry_bytes + 4);
    if (!source->read(source->context, offset + 2, table.data(), uint32_t(table.size()))) return tiff_no_image;
    reset_to_defaults(directory);
    for (uint32_t i = 0; i < entries; ++i) take_entry(*source, table.data() + i * entry_bytes, directory);
    // The first image directory ends the walk: a zero side makes it no image rather than being
    // passed over.
    if (is_image(*directory)) return directory->width > 0 && directory->height > 0 ? tiff_directory_found : tiff_no_image;
    // A next offset of 0 ends the loop.
    offset = source->u32(table.data() + entries * entry_bytes);
  }
  return tiff_no_image;
}
