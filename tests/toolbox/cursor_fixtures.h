// Resource data of cursors for the tests: a CURS and a crsr, big-endian as in a resource file.
#pragma once

#include <vector>

#include "toolbox/types.h"

namespace cursor_fixtures {

inline void put16(std::vector<Byte>& d, size_t at, uint16_t v) {
  d[at] = Byte(v >> 8);
  d[at + 1] = Byte(v);
}
inline void put32(std::vector<Byte>& d, size_t at, uint32_t v) {
  put16(d, at, uint16_t(v >> 16));
  put16(d, at + 2, uint16_t(v));
}

// A CURS: a filled square at the top left (rows 0-3, columns 0-3), black in its top two rows
// and white below; one pixel outside the mask at (5, 5) that inverts; hot spot (2, 3).
inline std::vector<Byte> curs_fixture() {
  std::vector<Byte> d(68, 0);
  for (int row = 0; row < 4; ++row) put16(d, 32 + size_t(row) * 2, 0xF000);
  put16(d, 0, 0xF000);
  put16(d, 2, 0xF000);
  put16(d, 10, 0x0400);
  put16(d, 64, 2);
  put16(d, 66, 3);
  return d;
}

// A crsr with a 2-bit pixel map whose pixel (row, col) has value col % 4, a device colour
// table of red, green, blue, white, and the mask covering only row 0.
inline std::vector<Byte> crsr_fixture() {
  const size_t map = 96, pixels = map + 50, table = pixels + 4 * 16;
  std::vector<Byte> d(table + 8 + 4 * 8, 0);
  put16(d, 0, 0x8001);
  put32(d, 2, map);
  put32(d, 6, pixels);
  put16(d, 52, 0xFFFF);  // mask row 0
  put16(d, 84, 7);
  put16(d, 86, 8);
  put32(d, 92, 1234);
  put16(d, map + 4, 0x8000 | 4);  // row bytes
  put16(d, map + 10, 16);         // bounds bottom
  put16(d, map + 12, 16);         // bounds right
  put16(d, map + 32, 2);          // pixel size
  put32(d, map + 42, table);
  for (size_t i = 0; i < 4 * 16; ++i) d[pixels + i] = 0x1B;  // values 0,1,2,3
  put16(d, table + 4, 0x8000);  // device table
  put16(d, table + 6, 3);       // four entries
  const uint16_t rgb[4][3] = {{0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}};
  for (size_t i = 0; i < 4; ++i)
    for (size_t k = 0; k < 3; ++k) put16(d, table + 8 + i * 8 + 2 + k * 2, rgb[i][k]);
  return d;
}

}  // namespace cursor_fixtures
