// The pixel-map record as stored in colour cursors and pictures (after its base address):
// row bytes with the pixel-map flag, bounds, version, packing, resolution (72 dpi), pixel
// type, size and components, plane bytes, colour table offset and a reserved word.
#pragma once

#include "tools/rezc/source.h"

struct PixMapFields {
  uint32_t row_bytes;
  int16_t height, width;
  uint16_t pack_type;
  uint16_t pixel_type;  // 0 indexed, 16 direct RGB
  uint16_t pixel_size;
  uint16_t component_count;
  uint16_t component_size;
  uint32_t color_table;  // an offset inside the resource, or 0
};

void append_pixmap_after_base(Bytes& out, const PixMapFields& fields);

struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// A colour table: seed, flags, entry count - 1, then per entry its value and 16-bit components.
void append_color_table(Bytes& out, const std::vector<Rgb>& colors);
