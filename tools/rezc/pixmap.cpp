/*
 * Writes the pixel-map record and colour table shared by pictures and colour cursors, as
 * big-endian fields.
 */
#include "tools/rezc/pixmap.h"

#include "toolbox/resources/big_endian.h"

void append_pixmap_after_base(Bytes& out, const PixMapFields& f) {
  // The top bit of rowBytes marks the record as a pixel map, not a bitmap.
  append_be16(out, 0x8000 | f.row_bytes);
  for (int16_t side : {int16_t(0), int16_t(0), f.height, f.width}) append_be16(out, uint16_t(side));
  append_be16(out, 0);  // version
  append_be16(out, f.pack_type);
  append_be32(out, 0);  // pack size
  // 0x00480000 is 72.0 in 16.16 fixed point, used for both resolutions.
  append_be32(out, 0x00480000);
  append_be32(out, 0x00480000);
  append_be16(out, f.pixel_type);
  append_be16(out, f.pixel_size);
  append_be16(out, f.component_count);
  append_be16(out, f.component_size);
  append_be32(out, 0);  // plane bytes
  append_be32(out, f.color_table);
  append_be32(out, 0);
}

void append_color_table(Bytes& out, const std::vector<Rgb>& colors) {
  append_be32(out, 0);
  append_be16(out, 0);
  // The count is stored minus one, so a single colour gives 0.
  append_be16(out, uint32_t(colors.size() - 1));
  for (size_t i = 0; i < colors.size(); ++i) {
    append_be16(out, uint32_t(i));
    // Multiplying by 257 spreads 8-bit components over 16 bits: 255 becomes 65535 and 128 becomes
    // 32896.
    for (uint8_t component : {colors[i].red, colors[i].green, colors[i].blue}) append_be16(out, component * 257u);
  }
}
