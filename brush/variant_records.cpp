/*
 * Lays a variant record out in its fixed 516-byte form and back. It edits the flags and name
 * inside a loaded resource handle and builds a record from the current pen settings. Every
 * multi-byte field is written and read low byte first, and names are cut to 63 characters on every
 * path.
 */
#include "brush/variant_records.h"

#include <algorithm>
#include <cstring>

#include "brush/stored_brush_records.h"
#include "toolbox/memory.h"

namespace {

// The byte order handed to the stored pen routines, matching put32 and get32.
constexpr record_byte_order in_memory = record_byte_order::little_endian;

// Low byte first: 0x12345678 is stored as 78 56 34 12.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

void write_variant_record(const variant_record& variant, uint8_t out[variant_record_size]) {
  // Zeroed first so padding and the unused tail of the name stay zero.
  std::memset(out, 0, variant_record_size);
  write_stored_pen(variant.pen, out, in_memory);
  // The method record follows the pen record, at stored_pen_size.
  write_stored_pen_method(variant.method, out + stored_pen_size, in_memory);
  put32(out + variant_variations_offset, uint32_t(variant.variations.hue));
  put32(out + variant_variations_offset + 4, uint32_t(variant.variations.lightness));
  put32(out + variant_variations_offset + 8, uint32_t(variant.variations.saturation));
  out[variant_flags_offset] = uint8_t(variant.flags);
  out[variant_flags_offset + 1] = uint8_t(variant.flags >> 8);
  // A name of length 70 keeps its first 63 characters.
  const uint8_t length = std::min<uint8_t>(variant.name[0], 63);
  out[variant_name_offset] = length;
  std::memcpy(out + variant_name_offset + 1, variant.name + 1, length);
}

bool read_variant_record(const uint8_t* data, Size size, variant_record* variant) {
  // Data shorter than a record is refused before anything is written into the variant.
  if (data == nullptr || size < variant_record_size) return false;
  *variant = {};
  read_stored_pen(data, &variant->pen, in_memory);
  read_stored_pen_method(data + stored_pen_size, &variant->method, in_memory);
  variant->variations = {Fixed(get32(data + variant_variations_offset)),
                         Fixed(get32(data + variant_variations_offset + 4)),
                         Fixed(get32(data + variant_variations_offset + 8))};
  variant->flags = uint16_t(data[variant_flags_offset] | data[variant_flags_offset + 1] << 8);
  const uint8_t length = std::min<uint8_t>(data[variant_name_offset], 63);
  variant->name[0] = length;
  std::memcpy(variant->name + 1, data + variant_name_offset + 1, length);
  return true;
}

uint16_t variant_flags(Handle variant) {
  // A missing or short handle reads as flags 0, and the setter below writes nothing to one.
  if (variant == nullptr || *variant == nullptr || GetHandleSize(variant) < variant_record_size) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(*variant) + variant_flags_offset;
  return uint16_t(p[0] | p[1] << 8);
}

void set_variant_flags(Handle variant, uint16_t flags) {
  if (variant == nullptr || *variant == nullptr || GetHandleSize(variant) < variant_record_size) return;
  auto* p = reinterpret_cast<uint8_t*>(*variant) + variant_flags_offset;
  p[0] = uint8_t(flags);
  p[1] = uint8_t(flags >> 8);
}

void variant_name(Handle variant, Str63 name) {
  // Emptied first so an early return leaves an empty name.
  name[0] = 0;
  if (variant == nullptr || *variant == nullptr || GetHandleSize(variant) < variant_record_size) return;
  const auto* p = reinterpret_cast<const uint8_t*>(*variant) + variant_name_offset;
  name[0] = std::min<uint8_t>(p[0], 63);
  std::memcpy(name + 1, p + 1, name[0]);
}

variant_record current_variant_record(ConstStr255Param name) {
  variant_record variant{};
  variant.pen = current_pen;
  variant.pen.dab_flags = uint16_t(variant.pen.dab_flags & ~dab_packed_brush);  // a table in memory only
  variant.method = current_pen_method;
  // Stored records always carry method version 3.
  variant.method.version = 3;
  variant.variations = {current_pen_method.hue_variation, current_pen_method.lightness_variation,
                        current_pen_method.saturation_variation};
  // Only the current mark is set; every other flag bit is zero.
  variant.flags = variant_is_current;
  variant.name[0] = std::min<uint8_t>(name[0], 63);
  std::memcpy(variant.name + 1, name + 1, variant.name[0]);
  return variant;
}
