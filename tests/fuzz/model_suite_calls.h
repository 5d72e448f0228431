// The input of the 3D suite's fuzz target: a series of calls, each a slot number, a 32-bit
// number (the index or count the slot takes) and the bytes of the record it is handed.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

constexpr size_t suite_call_record_bytes = 112;
constexpr size_t suite_call_bytes = 1 + 4 + suite_call_record_bytes;

// Appends one call: the slot, the number (little-endian) and the record, cut or padded with 0.
inline void append_suite_call(std::vector<uint8_t>& calls, uint8_t slot, int32_t number, const void* record = nullptr,
                              size_t record_size = 0) {
  calls.push_back(slot);
  for (int i = 0; i < 4; ++i) calls.push_back(uint8_t(uint32_t(number) >> (8 * i)));
  uint8_t bytes[suite_call_record_bytes] = {};
  if (record) std::memcpy(bytes, record, record_size < sizeof bytes ? record_size : sizeof bytes);
  calls.insert(calls.end(), bytes, bytes + sizeof bytes);
}
