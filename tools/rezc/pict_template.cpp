// PICT from a small image file: a version 2 picture holding one PackBitsRect (up to 256
// colours, 8-bit indexed with its colour table) or DirectBitsRect (32-bit direct pixels,
// components packed plane by plane) opcode, as the toolbox stores pictures.
#include <algorithm>

#include "toolbox/packbits.h"
#include "toolbox/resources/big_endian.h"
#include "tools/rezc/netpbm.h"
#include "tools/rezc/pixmap.h"
#include "tools/rezc/templates.h"

namespace {

enum : uint16_t {
  kOpClip = 0x0001,
  kOpVersion = 0x0011,
  kOpDefHilite = 0x001E,
  kOpPackBitsRect = 0x0098,
  kOpDirectBitsRect = 0x009A,
  kOpEnd = 0x00FF,
  kOpHeader = 0x0C00,
};

void append_frame(Bytes& out, const RgbImage& image) {
  for (int side : {0, 0, image.height, image.width}) append_be16(out, uint32_t(side));
}

// One row of pixel data: stored as it is when rows are under 8 bytes, otherwise packed and
// led by its packed length (a word when rows are over 250 bytes, else a byte).
void append_row(Bytes& out, const Bytes& row, uint32_t row_bytes) {
  if (row_bytes < 8) {
    out.insert(out.end(), row.begin(), row.end());
    return;
  }
  Bytes packed(size_t(packbits_max_packed_size(long(row.size()))));
  Ptr source = reinterpret_cast<Ptr>(const_cast<uint8_t*>(row.data()));
  Ptr destination = reinterpret_cast<Ptr>(packed.data());
  PackBits(&source, &destination, short(row.size()));
  const size_t length = size_t(destination - reinterpret_cast<Ptr>(packed.data()));
  if (row_bytes > 250) append_be16(out, uint32_t(length)); else out.push_back(uint8_t(length));
  out.insert(out.end(), packed.begin(), packed.begin() + long(length));
}

void append_indexed(Bytes& out, const RgbImage& image, const std::vector<Rgb>& colors) {
  const uint32_t row_bytes = uint32_t(image.width + 1) & ~1u;
  append_be16(out, kOpPackBitsRect);
  append_pixmap_after_base(out, {row_bytes, int16_t(image.height), int16_t(image.width), 0, 0, 8, 1, 8, 0});
  append_color_table(out, colors);
  append_frame(out, image);  // source
  append_frame(out, image);  // destination
  append_be16(out, 0);       // srcCopy
  Bytes row(row_bytes, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& pixel = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      row[size_t(x)] = uint8_t(std::find(colors.begin(), colors.end(), pixel) - colors.begin());
    }
    append_row(out, row, row_bytes);
  }
}

void append_direct(Bytes& out, const RgbImage& image) {
  const uint32_t row_bytes = uint32_t(image.width) * 4;
  const bool packed = row_bytes >= 8;
  append_be16(out, kOpDirectBitsRect);
  append_be32(out, 0x000000FF);  // the base address that marks direct pixels in a picture
  append_pixmap_after_base(out, {row_bytes, int16_t(image.height), int16_t(image.width), uint16_t(packed ? 4 : 1),
                                 16, 32, 3, 8, 0});
  append_frame(out, image);
  append_frame(out, image);
  append_be16(out, 0);
  const size_t width = size_t(image.width);
  Bytes row;
  for (int y = 0; y < image.height; ++y) {
    row.clear();
    const Rgb* pixels = &image.pixels[size_t(y) * width];
    if (packed) {  // red, green and blue planes
      for (size_t x = 0; x < width; ++x) row.push_back(pixels[x].red);
      for (size_t x = 0; x < width; ++x) row.push_back(pixels[x].green);
      for (size_t x = 0; x < width; ++x) row.push_back(pixels[x].blue);
    } else {
      for (size_t x = 0; x < width; ++x) row.insert(row.end(), {0, pixels[x].red, pixels[x].green, pixels[x].blue});
    }
    append_row(out, row, row_bytes);
  }
}

}  // namespace

bool compile_pict(Source& source, const YAML::Node& entry, Bytes* out) {
  std::string file;
  if (!source.text(entry, "image", &file)) return false;
  RgbImage image;
  std::string error;
  if (!read_netpbm(source.folder + "/" + file, &image, &error)) return source.fail(entry["image"], error);

  std::vector<Rgb> colors;
  for (const Rgb& pixel : image.pixels) {
    if (colors.size() > 256) break;
    if (std::find(colors.begin(), colors.end(), pixel) == colors.end()) colors.push_back(pixel);
  }

  Bytes& pict = *out;
  append_be16(pict, 0);  // size, filled in at the end
  append_frame(pict, image);
  append_be16(pict, kOpVersion);
  append_be16(pict, 0x02FF);
  append_be16(pict, kOpHeader);
  append_be32(pict, 0xFFFE0000);  // extended version 2 header
  append_be32(pict, 0x00480000);
  append_be32(pict, 0x00480000);
  append_frame(pict, image);
  append_be32(pict, 0);
  append_be16(pict, kOpDefHilite);
  append_be16(pict, kOpClip);
  append_be16(pict, 10);
  append_frame(pict, image);
  if (colors.size() <= 256) append_indexed(pict, image, colors); else append_direct(pict, image);
  if (pict.size() % 2) pict.push_back(0);
  append_be16(pict, kOpEnd);
  pict[0] = uint8_t(pict.size() >> 8);
  pict[1] = uint8_t(pict.size());
  return true;
}
