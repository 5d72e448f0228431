// The stored forms of pen_record and pen_method_record, field by field, at the offsets of the
// brush variant resource (the pen record at byte 0, the method record at 114): big-endian in a
// library file; little-endian in a packed brush and in a variant once the resource byte-order
// conversion has brought it into memory.
#pragma once

#include <cstdint>

#include "brush/brush_settings.h"

constexpr int stored_pen_size = 114;
constexpr int stored_pen_method_size = 112;

enum class record_byte_order : uint8_t { big_endian, little_endian };

// The dab-table pointer has no meaning in storage: it is written as 0 and not read (the record
// read keeps whatever *pen held there).
void write_stored_pen(const pen_record& pen, uint8_t out[stored_pen_size],
                      record_byte_order order = record_byte_order::big_endian);
void read_stored_pen(const uint8_t in[stored_pen_size], pen_record* pen,
                     record_byte_order order = record_byte_order::big_endian);
void write_stored_pen_method(const pen_method_record& method, uint8_t out[stored_pen_method_size],
                             record_byte_order order = record_byte_order::big_endian);
void read_stored_pen_method(const uint8_t in[stored_pen_method_size], pen_method_record* method,
                            record_byte_order order = record_byte_order::big_endian);
