/*
 * Validates and converts packed device-independent bitmaps between the clipboard, the scrap's
 * picture blocks and the host's 32-bit pixel images. read_dib_layout is the gate each other
 * conversion passes first: it checks the header, the dimensions, the depth and the compression,
 * and checks that the colour table and the rows fit inside the given size before any offset is
 * used. A scrap picture is the bitmap's bytes behind a 10-byte header. put_picture_header writes
 * that header last, once the buffer has its final size, because the header records the low 16 bits
 * of that size.
 */
#include "platform/win32/clipboard_conversion.h"

#include <cstring>
#include <limits>

namespace {
// These are the bitmap header's compression values for plain pixels and for pixels described by
// three bit masks.
constexpr uint32_t uncompressed = 0, bit_fields = 3;
constexpr int32_t largest_side = 32767;  // the picture frame is 16-bit
// Written into both resolution fields of every header that image_to_scrap_picture builds.
constexpr int32_t pixels_per_metre = 2800;

// Reads byte by byte, so the result is little-endian whatever the host's byte order, and the
// pointer needs no alignment.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
// Only the low 16 bits of v are stored; put_le32 calls this twice to write all 32.
void put_le16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put_le32(uint8_t* p, uint32_t v) {
  put_le16(p, v);
  put_le16(p + 2, v >> 16);
}

// The picture header in front of a bitmap, in memory order: the block's size (low 16 bits)
// and the frame.
void put_picture_header(std::vector<uint8_t>& picture, int32_t width, int32_t height) {
  // The five int16 values fill exactly the 10 header bytes and are copied in host order. The size
  // is cut to 16 bits, so a 70,000-byte block records 4,464. The buffer must already hold at least
  // 10 bytes.
  const int16_t header[5] = {int16_t(uint16_t(picture.size())), 0, 0, int16_t(height), int16_t(width)};
  std::memcpy(picture.data(), header, sizeof header);
}
}  // namespace

bool read_dib_layout(const uint8_t* dib, size_t size, dib_layout* layout) {
  if (dib == nullptr || size < dib_header_size) return false;
  const uint32_t header_size = le32(dib);
  // Height is signed: a negative height marks rows stored top-down, a positive one rows stored
  // bottom-up.
  const int32_t width = int32_t(le32(dib + 4)), height = int32_t(le32(dib + 8));
  const uint16_t planes = le16(dib + 12), bits = le16(dib + 14);
  const uint32_t compression = le32(dib + 16), colours_used = le32(dib + 32);
  // The header must lie inside the block; a longer header than 40 bytes is accepted, and the table
  // then starts after it.
  if (header_size < dib_header_size || header_size > size || planes != 1) return false;
  // Both sides are kept within 32767 so they fit the picture frame's 16-bit fields and the int16
  // image size.
  if (width < 1 || width > largest_side || height == 0 || height < -largest_side || height > largest_side) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // Masks are accepted only for 16 and 32 bits; any other compression is refused.
  const bool masks = compression == bit_fields && (bits == 16 || bits == 32);
  if (compression != uncompressed && !masks) return false;
  size_t colour_count = 0;
  if (bits <= 8) {
    // For example, 4 bits gives a table of at most 16 entries, and a colours-used value of 0 means
    // the full table.
    const uint32_t most = 1u << bits;
    if (colours_used > most) return false;
    colour_count = colours_used ? colours_used : most;
  }
  // The three masks follow a 40-byte header; a longer header holds them itself.
  const size_t table_bytes = colour_count * 4 + (masks && header_size == dib_header_size ? 12 : 0);
  // Rows are padded to whole 32-bit words. Three 24-bit pixels take 72 bits, so (72+31)/32 = 3
  // words, or 12 bytes.
  const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
  const size_t rows = size_t(height < 0 ? -height : height);
  const size_t pixels_offset = header_size + table_bytes;
  // pixels_offset is compared first, so size - pixels_offset cannot wrap below zero in the second
  // test.
  if (pixels_offset > size || stride * rows > size - pixels_offset) return false;
  *layout = dib_layout{width, int32_t(rows), height > 0, int16_t(bits), header_size, colour_count, pixels_offset, stride};
  return true;
}

// The bitmap is copied byte for byte. The layout is read only to refuse damaged data and to take
// the frame's sides.
bool dib_to_scrap_picture(const uint8_t* dib, size_t size, std::vector<uint8_t>* picture) {
  dib_layout layout;
  if (!read_dib_layout(dib, size, &layout)) return false;
  // The zero fill leaves the 10 header bytes blank until put_picture_header fills them.
  picture->assign(scrap_picture_header_size + size, 0);
  std::memcpy(picture->data() + scrap_picture_header_size, dib, size);
  put_picture_header(*picture, layout.width, layout.height);
  return true;
}

// Each pixel's low byte becomes the first byte of the stored triple and bits 16-23 become the
// third; the top byte is dropped. The pixel count must equal width times height.
bool image_to_scrap_picture(const host_image& image, std::vector<uint8_t>* picture) {
  if (image.width < 1 || image.height < 1 || image.pixels.size() != size_t(image.width) * size_t(image.height))
    return false;
  // Rounds each row up to 4 bytes: a width of 5 gives 15 bytes, padded to 16.
  const size_t stride = (size_t(image.width) * 3 + 3) & ~size_t(3);
  const size_t image_bytes = stride * size_t(image.height);
  // image_bytes is written into a 32-bit header field, so an image near that field's limit is
  // refused.
  if (image_bytes > std::numeric_limits<uint32_t>::max() - 64) return false;
  // The zero fill also sets compression, colours used and the row padding to 0, so the header
  // describes plain 24-bit pixels with no table.
  picture->assign(scrap_picture_header_size + dib_header_size + image_bytes, 0);
  uint8_t* header = picture->data() + scrap_picture_header_size;
  put_le32(header, dib_header_size);
  put_le32(header + 4, uint32_t(image.width));
  // A positive height marks the rows as bottom-up, which matches the reversed row order written
  // below.
  put_le32(header + 8, uint32_t(image.height));
  put_le16(header + 12, 1);
  put_le16(header + 14, 24);
  put_le32(header + 20, uint32_t(image_bytes));
  put_le32(header + 24, pixels_per_metre);
  put_le32(header + 28, pixels_per_metre);
  uint8_t* rows = header + dib_header_size;
  for (int32_t y = 0; y < image.height; ++y) {
    // Bottom-up: the last row of the image comes first.
    uint8_t* out = rows + size_t(image.height - 1 - y) * stride;
    const uint32_t* in = image.pixels.data() + size_t(y) * size_t(image.width);
    for (int32_t x = 0; x < image.width; ++x) {
      out[3 * x] = uint8_t(in[x]);
      out[3 * x + 1] = uint8_t(in[x] >> 8);
      out[3 * x + 2] = uint8_t(in[x] >> 16);
    }
  }
  put_picture_header(*picture, image.width, image.height);
  return true;
}

// The 10-byte header is skipped without being read; only the bitmap behind it is checked, and
// everything after the header is copied.
bool scrap_picture_to_dib(const uint8_t* picture, size_t size, std::vector<uint8_t>* dib) {
  if (picture == nullptr || size < scrap_picture_header_size) return false;
  dib_layout layout;
  if (!read_dib_layout(picture + scrap_picture_header_size, size - scrap_picture_header_size, &layout)) return false;
  dib->assign(picture + scrap_picture_header_size, picture + size);
  return true;
}

bool dib_to_image(const uint8_t* dib, size_t size, host_image* image) {
  dib_layout layout;
  // 16-bit pixels and 32-bit pixels with masks are refused, so only table indices and plain byte
  // triples remain to be decoded.
  if (!read_dib_layout(dib, size, &layout) || layout.bits_per_pixel == 16) return false;
  const bool bit_field_32 = layout.bits_per_pixel == 32 && le32(dib + 16) == bit_fields;
  if (bit_field_32) return false;
  // Both values were limited to 32767 by read_dib_layout, so the 16-bit casts keep them whole.
  image->width = int16_t(layout.width);
  image->height = int16_t(layout.height);
  image->pixels.assign(size_t(layout.width) * size_t(layout.height), 0);
  const uint8_t* colours = dib + layout.colours_offset;
  for (int32_t y = 0; y < layout.height; ++y) {
    // For a bottom-up bitmap of height 4, image row 0 comes from stored row 3.
    const int32_t stored_row = layout.bottom_up ? layout.height - 1 - y : y;
    const uint8_t* row = dib + layout.pixels_offset + size_t(stored_row) * layout.stride;
    uint32_t* out = image->pixels.data() + size_t(y) * size_t(layout.width);
    for (int32_t x = 0; x < layout.width; ++x) {
      const uint8_t* bgr;
      if (layout.bits_per_pixel >= 24) {
        // A 32-bit pixel uses its first three bytes; the fourth is ignored.
        bgr = row + size_t(x) * size_t(layout.bits_per_pixel / 8);
      } else {
        // Narrow pixels are packed from the byte's high bits down. At 4 bits, x = 3 reads byte 1
        // with a shift of 0, which is its low nibble.
        const int bits = layout.bits_per_pixel, per_byte = 8 / bits;
        const uint8_t byte = row[x / per_byte];
        const size_t index = (byte >> ((per_byte - 1 - x % per_byte) * bits)) & ((1 << bits) - 1);
        // An index beyond a shortened table refuses the bitmap, even though image has already been
        // partly written.
        if (index >= layout.colour_count) return false;
        bgr = colours + index * 4;
      }
      // The top byte of every output pixel stays 0.
      out[x] = uint32_t(bgr[0]) | (uint32_t(bgr[1]) << 8) | (uint32_t(bgr[2]) << 16);
    }
  }
  return true;
}
