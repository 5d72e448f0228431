// BMP, PCX and Targa files laid out byte by byte for the readers' tests and the fuzz seeds: any
// header field, damaged on purpose where a test wants it.
#pragma once

#include <cstdint>
#include <vector>

inline void pc_le_put16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
inline void pc_le_put32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

struct bmp_fields {
  int32_t width = 5;
  int32_t height = 5;
  uint16_t planes = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t per_metre = 2835;
  std::vector<uint8_t> table;  // blue, green, red, reserved
  std::vector<uint8_t> rows;   // bottom row first, each padded to 4 bytes
};

inline std::vector<uint8_t> bmp_bytes(const bmp_fields& f) {
  std::vector<uint8_t> out = {'B', 'M'};
  const uint32_t offset = uint32_t(54 + f.table.size());
  pc_le_put32(out, uint32_t(offset + f.rows.size()));
  pc_le_put32(out, 0);
  pc_le_put32(out, offset);
  pc_le_put32(out, 40);
  pc_le_put32(out, uint32_t(f.width));
  pc_le_put32(out, uint32_t(f.height));
  pc_le_put16(out, f.planes);
  pc_le_put16(out, f.bits);
  pc_le_put32(out, f.compression);
  pc_le_put32(out, uint32_t(f.rows.size()));
  pc_le_put32(out, f.per_metre);
  pc_le_put32(out, f.per_metre);
  pc_le_put32(out, uint32_t(f.table.size() / 4));
  pc_le_put32(out, 0);
  out.insert(out.end(), f.table.begin(), f.table.end());
  out.insert(out.end(), f.rows.begin(), f.rows.end());
  return out;
}

struct pcx_fields {
  uint8_t manufacturer = 10;
  uint8_t version = 5;
  uint8_t bits = 8;
  uint8_t planes = 1;
  uint16_t x_min = 0, y_min = 0, x_max = 4, y_max = 4;
  uint16_t dpi = 72;
  uint16_t bytes_per_line = 6;
  std::vector<uint8_t> palette16;  // up to 48 bytes: red, green, blue
  std::vector<uint8_t> data;       // run-length coded scan lines
  std::vector<uint8_t> trailer;    // appended after the data
};

// A scan line run-length coded: runs of equal bytes, and bytes of 192 or more as runs of one.
inline std::vector<uint8_t> pcx_encode(const std::vector<uint8_t>& line) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < line.size();) {
    size_t run = 1;
    while (i + run < line.size() && line[i + run] == line[i] && run < 63) ++run;
    if (run > 1 || line[i] >= 192) out.insert(out.end(), {uint8_t(192 + run), line[i]});
    else out.push_back(line[i]);
    i += run;
  }
  return out;
}

inline std::vector<uint8_t> pcx_bytes(const pcx_fields& f) {
  std::vector<uint8_t> out = {f.manufacturer, f.version, 1, f.bits};
  for (uint16_t v : {f.x_min, f.y_min, f.x_max, f.y_max, f.dpi, f.dpi}) pc_le_put16(out, v);
  std::vector<uint8_t> palette = f.palette16;
  palette.resize(48, 0);
  out.insert(out.end(), palette.begin(), palette.end());
  out.push_back(0);
  out.push_back(f.planes);
  pc_le_put16(out, f.bytes_per_line);
  pc_le_put16(out, 1);
  out.resize(128, 0);
  out.insert(out.end(), f.data.begin(), f.data.end());
  out.insert(out.end(), f.trailer.begin(), f.trailer.end());
  return out;
}

struct tga_fields {
  uint8_t map_type = 0;
  uint8_t type = 2;
  uint16_t first_entry = 0;
  uint16_t map_length = 0;
  uint8_t entry_bits = 0;
  uint16_t width = 5;
  uint16_t height = 5;
  uint8_t depth = 24;
  uint8_t descriptor = 0x20;  // top first
  std::vector<uint8_t> id;
  std::vector<uint8_t> map;
  std::vector<uint8_t> data;
};

inline std::vector<uint8_t> tga_bytes(const tga_fields& f) {
  std::vector<uint8_t> out = {uint8_t(f.id.size()), f.map_type, f.type};
  pc_le_put16(out, f.first_entry);
  pc_le_put16(out, f.map_length);
  out.push_back(f.entry_bits);
  pc_le_put16(out, 0);
  pc_le_put16(out, 0);
  pc_le_put16(out, f.width);
  pc_le_put16(out, f.height);
  out.push_back(f.depth);
  out.push_back(f.descriptor);
  out.insert(out.end(), f.id.begin(), f.id.end());
  out.insert(out.end(), f.map.begin(), f.map.end());
  out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}
