// Small BMP files for the scripts that open images: a 64 x 64 24-bit picture of four squares.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace e2e {

// A 64 x 64 24-bit BMP of two tan and two brown squares, or of one colour (blue, green, red).
inline void write_wood_bmp(const fs::path& file, const char* plain = nullptr) {
  constexpr int side = 64, row_bytes = side * 3;
  std::string bytes = "BM";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += char(v >> (8 * i)); };
  auto u16 = [&](uint16_t v) { bytes += char(v), bytes += char(v >> 8); };
  u32(54 + row_bytes * side), u32(0), u32(54), u32(40), u32(side), u32(side), u16(1), u16(24);
  u32(0), u32(row_bytes * side), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool brown = (x < 32) == (y < 32);
      bytes += plain ? plain : brown ? "\x20\x50\xa0" : "\x90\xd0\xf0";
    }
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace e2e
