// The stored forms of pen_record and pen_method_record: big-endian, field by field, at the
// offsets of the brush variant resource (the pen record at byte 0, the method record at 114).
#pragma once

#include <cstdint>

#include "brush/brush_settings.h"

constexpr int stored_pen_size = 114;
constexpr int stored_pen_method_size = 112;

// The dab-table pointer has no meaning in storage: it is written as 0 and not read (the record
// read keeps whatever *pen held there).
void write_stored_pen(const pen_record& pen, uint8_t out[stored_pen_size]);
void read_stored_pen(const uint8_t in[stored_pen_size], pen_record* pen);
void write_stored_pen_method(const pen_method_record& method, uint8_t out[stored_pen_method_size]);
void read_stored_pen_method(const uint8_t in[stored_pen_method_size], pen_method_record* method);
