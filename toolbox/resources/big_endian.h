// Big-endian fields of resource data: read from and appended to byte buffers.
#pragma once

#include <cstdint>
#include <vector>

// Each reader puts the first byte in the highest position, so the bytes 0x12 0x34 give 0x1234; p
// must point at 2, 3 or 4 readable bytes.
inline uint16_t read_be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t read_be24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t read_be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The appenders keep only the low bits of value that fit the width, so append_be16 of 0x12345
// pushes 0x23 then 0x45.
inline void append_be8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(uint8_t(value)); }
inline void append_be16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}
// Writes bits 16 to 23, then leaves the lower two bytes to append_be16.
inline void append_be24(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value >> 16));
  append_be16(out, value);
}
inline void append_be32(std::vector<uint8_t>& out, uint32_t value) {
  append_be16(out, value >> 16);
  append_be16(out, value);
}
// The store functions overwrite bytes already in place and never grow a buffer, so p must have
// room for the whole field.
inline void store_be16(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value >> 8);
  p[1] = uint8_t(value);
}
inline void store_be32(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value >> 24);
  p[1] = uint8_t(value >> 16);
  p[2] = uint8_t(value >> 8);
  p[3] = uint8_t(value);
}
