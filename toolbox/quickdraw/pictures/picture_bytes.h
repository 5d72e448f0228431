// Big-endian fields of picture data: appending them to a byte vector and reading them back.
#pragma once

#include <cstdint>
#include <vector>

#include "toolbox/types.h"

using picture_bytes = std::vector<uint8_t>;

inline void put8(picture_bytes* out, int v) { out->push_back(uint8_t(v)); }
// Values are written high byte first, and put16 and put32 keep only the low 16 and 32 bits.
inline void put16(picture_bytes* out, int v) {
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}
inline void put32(picture_bytes* out, int32_t v) {
  put16(out, int16_t(v >> 16));
  put16(out, int16_t(v));
}
inline void put_point(picture_bytes* out, Point p) {
  put16(out, p.v);
  put16(out, p.h);
}
// Rectangles go top, left, bottom, right, the order get_rect reads back.
inline void put_rect(picture_bytes* out, const Rect& r) {
  put16(out, r.top);
  put16(out, r.left);
  put16(out, r.bottom);
  put16(out, r.right);
}

// The result is signed, so the bytes FF FE read back as -2.
inline int16_t get16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }
// The value is assembled unsigned before the cast, so a first byte of 0x80 or more yields a
// negative result.
inline int32_t get32(const uint8_t* p) { return int32_t((uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]); }
inline Rect get_rect(const uint8_t* p) { return {get16(p), get16(p + 2), get16(p + 4), get16(p + 6)}; }
