// A brush variant as a brush library stores it: a 'QJVG' resource of 516 bytes holding both
// settings records, the colour variations, the variant's flags and its name. Once read through
// the resource byte-order conversion the record is little-endian; the file keeps it big-endian.
#pragma once

#include <cstdint>

#include "brush/brush_settings.h"
#include "brush/loaded_brush_records.h"
#include "toolbox/types.h"

constexpr ResType variant_type = four_cc("QJVG");
constexpr Size variant_record_size = 516;
constexpr int variant_variations_offset = 230;
constexpr int variant_flags_offset = 450;
constexpr int variant_name_offset = 452;
// The flag that marks the brush's current variant; the other bits are kept as they are.
constexpr uint16_t variant_is_current = 1;

struct variant_record {
  pen_record pen;
  pen_method_record method;
  color_variations variations;
  uint16_t flags;
  Str63 name;  // length-prefixed, at most 63 characters
};

// The record in its 516 bytes, every byte not named above zero.
void write_variant_record(const variant_record& variant, uint8_t out[variant_record_size]);
// False, with nothing read, when the data is shorter than a record.
bool read_variant_record(const uint8_t* data, Size size, variant_record* variant);

// The flags of a loaded 'QJVG' (0 for one that is too short), and setting them in place.
uint16_t variant_flags(Handle variant);
void set_variant_flags(Handle variant, uint16_t flags);
// The variant's name kept in a loaded 'QJVG' (empty for one that is too short).
void variant_name(Handle variant, Str63 name);

// The current records as a variant of that name, with the current mark set.
variant_record current_variant_record(ConstStr255Param name);
