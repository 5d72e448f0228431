/*
 * Draws a packed device-independent bitmap. parse checks its header, masks, colour table and rows
 * against the size and notes where the rows start. rows_needed picks the image rows that the
 * port's clip and visible regions could show through dst. draw_dib_picture converts only those
 * rows to 32-bit pixels, one column strip at a time, and hands each strip to the port's bits
 * procedure.
 */
#include "toolbox/quickdraw/pictures/picture_dib.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"

namespace {
enum : uint32_t { bi_rgb = 0, bi_bitfields = 3 };
constexpr uint32_t core_header = 12;
constexpr uint32_t info_headers[] = {40, 52, 56, 108, 124};

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A channel's value scaled to 8 bits from where its mask puts it.
struct channel {
  uint32_t mask;
  int shift;
  int bits;
  // shift is the position of the mask's lowest set bit and bits is its number of set bits. A zero
  // mask gives a channel that always reads 0.
  explicit channel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}
  uint32_t of(uint32_t v) const {
    if (bits == 0) return 0;
    uint32_t x = (v & mask) >> shift;
    // Eight or more bits keep the top eight. Fewer bits are stretched: a 5-bit 31 gives 255, and
    // 16 gives 16 * 255 / 31 = 131.
    return bits >= 8 ? x >> (bits - 8) : x * 255 / ((1u << bits) - 1);
  }
};

struct dib {
  int width, height;  // height > 0
  bool top_down;
  int bit_count;
  uint32_t palette[256];
  channel red{0}, green{0}, blue{0};
  const uint8_t* rows;
  size_t stride;
};

// Checks the header, masks, table and rows against the size; false for anything not drawn.
bool parse(const uint8_t* data, size_t size, dib* out) {
  if (!is_dib_picture(data, size)) return false;
  uint32_t header = le32(data);
  bool core = header == core_header;
  if (size < header) return false;
  // A core header holds a 16-bit width and height, while the info headers hold 32-bit ones. A
  // negative height marks rows stored top row first.
  int32_t width = core ? le16(data + 4) : int32_t(le32(data + 4));
  int32_t height = core ? int16_t(le16(data + 6)) : int32_t(le32(data + 8));
  int bit_count = core ? le16(data + 10) : le16(data + 14);
  uint32_t compression = core ? bi_rgb : le32(data + 16);
  uint32_t colours_used = core ? 0 : le32(data + 32);
  if (width <= 0 || width > 32767 || height == 0 || height < -32767 || height > 32767) return false;
  static constexpr int depths[] = {1, 4, 8, 16, 24, 32};
  if (std::find(std::begin(depths), std::end(depths), bit_count) == std::end(depths)) return false;
  if (compression != bi_rgb && !(compression == bi_bitfields && (bit_count == 16 || bit_count == 32))) return false;
  size_t at = header;
  out->width = width;
  out->height = height < 0 ? -height : height;
  out->top_down = height < 0;
  out->bit_count = bit_count;
  if (compression == bi_bitfields) {
    // The masks follow a 40-byte header; longer headers hold them.
    const uint8_t* masks = data + 40;
    // With a 40-byte header the three masks follow it and are stepped over. Longer headers contain
    // them at the same offset.
    if (header == 40) {
      if (size < at + 12) return false;
      at += 12;
    }
    out->red = channel(le32(masks)), out->green = channel(le32(masks + 4)), out->blue = channel(le32(masks + 8));
  } else if (bit_count == 16) {
    // Uncompressed 16-bit pixels are 5-5-5. Uncompressed 32-bit ones keep zero masks, and pixel_at
    // then takes their low 24 bits.
    out->red = channel(0x7C00), out->green = channel(0x03E0), out->blue = channel(0x001F);
  }
  size_t entry = core ? 3 : 4;
  // Images of up to 8 bits have a full table unless the used count gives fewer entries. For deeper
  // images, colours_used entries are passed over.
  size_t entries = bit_count <= 8 ? (colours_used ? colours_used : 1u << bit_count) : colours_used;
  if (entries > 256 && bit_count <= 8) return false;
  if (entries > (size - at) / entry) return false;
  std::fill(out->palette, out->palette + 256, 0u);
  for (size_t i = 0; i < entries && i < 256; ++i) {
    const uint8_t* c = data + at + i * entry;
    // Entries are stored blue, green, red, plus a pad byte outside the core header, and are packed
    // here as 0x00RRGGBB.
    out->palette[i] = uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
  }
  at += entries * entry;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits take (72 + 31) / 32 * 4 = 12.
  out->stride = (size_t(width) * size_t(bit_count) + 31) / 32 * 4;
  if (out->stride * size_t(out->height) > size - at) return false;
  out->rows = data + at;
  return true;
}

uint32_t pixel_at(const dib& d, const uint8_t* row, int x) {
  switch (d.bit_count) {
    case 1: return d.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4: return d.palette[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 15];
    case 8: return d.palette[row[x]];
    case 16: {
      uint32_t v = le16(row + 2 * x);
      return d.red.of(v) << 16 | d.green.of(v) << 8 | d.blue.of(v);
    }
    case 24: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    default: {
      uint32_t v = le32(row + 4 * x);
      if (d.red.mask) return d.red.of(v) << 16 | d.green.of(v) << 8 | d.blue.of(v);
      return v & 0xFFFFFF;
    }
  }
}

// The image rows that the port can show through dst: only those are converted.
void rows_needed(const dib& d, const Rect& dst, int* first, int* end) {
  *first = 0;
  *end = d.height;
  GrafPtr port = qd.thePort;
  int dst_height = dst.bottom - dst.top;
  if (!port || !port->clipRgn || !port->visRgn || dst_height <= 0) return;
  const pixman_box32_t* clip = pixman_region32_extents(rgn_shape(port->clipRgn));
  const pixman_box32_t* vis = pixman_region32_extents(rgn_shape(port->visRgn));
  // Only the vertical extents of dst and of the two regions' bounding boxes are intersected. The
  // result is mapped back to image rows, rounding the first row down and the end up plus one row.
  // For example, 100 rows drawn into 200 with 50 to 60 showing give rows 25 to 31.
  long top = std::max({long(dst.top), long(clip->y1), long(vis->y1)});
  long bottom = std::min({long(dst.bottom), long(clip->y2), long(vis->y2)});
  if (bottom <= top) {
    *end = 0;
    return;
  }
  *first = int((top - dst.top) * d.height / dst_height);
  *end = std::min(d.height, int(((bottom - dst.top) * d.height + dst_height - 1) / dst_height) + 1);
}
}  // namespace

bool is_dib_picture(const uint8_t* data, size_t size) {
  if (size < 4) return false;
  uint32_t header = le32(data);
  return header == core_header || std::find(std::begin(info_headers), std::end(info_headers), header) !=
                                      std::end(info_headers);
}

OSErr draw_dib_picture(const uint8_t* data, size_t size, const Rect& dst, const QDProcs& procs) {
  dib d;
  if (!parse(data, size, &d)) return pictureDataErr;
  int first = 0, end = 0;
  rows_needed(d, dst, &first, &end);
  if (end <= first) return noErr;
  // The maps hold the rows needed, in strips of the columns a map's row length allows; each
  // copy maps the whole image onto dst, as one copy would, and draws the part its map holds.
  constexpr int widest = row_bytes_mask / 4;
  // Each strip is drawn with the whole image as the source rectangle, so it scales exactly as one
  // copy would. The map's bounds say which rows and columns the strip holds.
  Rect whole = {0, 0, int16_t(d.height), int16_t(d.width)};
  // A strip is at most row_bytes_mask / 4 pixels wide, so its 32-bit row length fits in rowBytes.
  for (int left = 0; left < d.width; left += widest) {
    int right = std::min(d.width, left + widest);
    long row_bytes = long(right - left) * 4;
    Ptr pixels = NewPtr(Size(row_bytes * (end - first)));
    if (!pixels) return noMemForPictPlaybackErr;
    for (int y = first; y < end; ++y) {
      // Bottom-up images store the last row first, so display row y comes from stored row height -
      // 1 - y.
      const uint8_t* row = d.rows + d.stride * size_t(d.top_down ? y : d.height - 1 - y);
      auto* out = reinterpret_cast<uint32_t*>(pixels + row_bytes * (y - first));
      for (int x = left; x < right; ++x) out[x - left] = pixel_at(d, row, x);
    }
    PixMap map = {pixels, int16_t(row_bytes | pixmap_flag),
                  {int16_t(first), int16_t(left), int16_t(end), int16_t(right)},
                  0, 0, 0, 72 << 16, 72 << 16, RGBDirect, 32, 3, 8, 0, nullptr, 0};
    procs.bitsProc(reinterpret_cast<const BitMap*>(&map), &whole, &dst, srcCopy, nullptr);
    DisposePtr(pixels);
  }
  return noErr;
}
