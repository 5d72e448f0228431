/*
 * Reads and writes the pixel opcodes of pictures. read_pixmap_header reads a bit or pixel map
 * record with its colour table. read_pixel_rows then decodes the rows that follow on the same
 * reader, whether unpacked or packed by bytes or by 16-bit words. It produces a PixMap of 1, 8 or
 * 32 bits that holds only the rows asked for, and free_picture_image releases it.
 * write_bits_opcode goes the other way, storing a surface area in the form the reader accepts.
 */
#include "toolbox/quickdraw/pictures/picture_pixels.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/packbits.h"
#include "toolbox/quickdraw/pictures/picture_regions.h"
#include "toolbox/quickdraw/pixmaps.h"

namespace {
constexpr int max_row_bytes = 0x3FFF;
constexpr int32_t resolution_72 = 72 << 16;
enum : int16_t { pack_bits_rect = 0x98, direct_bits_rect = 0x9A };

// UnpackBits on 16-bit units, for 16-bit pixels: a run repeats or copies whole words.
bool unpack_words(const uint8_t* src, const uint8_t* src_end, uint8_t* dst, size_t dst_bytes) {
  size_t out = 0;
  while (out < dst_bytes) {
    if (src >= src_end) return false;
    int n = int8_t(*src++);
    if (n == -128) continue;
    // A count n of 0 to 127 copies the next n + 1 words, and -1 to -127 repeats the next word 1 -
    // n times (-2 gives 3 copies). A count of -128 is skipped. Running out of source, or a run
    // that overruns the row, fails.
    size_t words = n >= 0 ? size_t(n) + 1 : size_t(1 - n);
    size_t read = n >= 0 ? words * 2 : 2;
    if (size_t(src_end - src) < read || words * 2 > dst_bytes - out) return false;
    for (size_t w = 0; w < words; ++w) {
      const uint8_t* from = n >= 0 ? src + 2 * w : src;
      dst[out++] = from[0];
      dst[out++] = from[1];
    }
    src += read;
  }
  return true;
}

// Widens 5 bits to 8 by repeating the top bits: 31 gives 255 and 16 gives 132.
uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }

// One decoded row into the target map's row.
struct row_form {
  int width;
  int pixel_size;
  bool planar;    // 32-bit rows packed as separate component rows
  bool triplets;  // 32-bit rows stored as red, green, blue
  int cmp_count;
};

void convert_row(const uint8_t* raw, const row_form& f, uint8_t* out) {
  int w = f.width;
  switch (f.pixel_size) {
    case 1: std::memcpy(out, raw, size_t((w + 7) / 8)); return;
    case 2:
    case 4:
    case 8: {
      // 2-, 4- and 8-bit pixels each become one byte holding the colour index, with the leftmost
      // pixel in the high bits. 8-bit rows come out as a plain copy.
      int per_byte = 8 / f.pixel_size, mask = (1 << f.pixel_size) - 1;
      for (int x = 0; x < w; ++x) {
        int shift = (per_byte - 1 - x % per_byte) * f.pixel_size;
        out[x] = uint8_t((raw[x / per_byte] >> shift) & mask);
      }
      return;
    }
    case 16: {
      auto* px = reinterpret_cast<uint32_t*>(out);
      for (int x = 0; x < w; ++x) {
        // Big-endian 16-bit pixels, with 5 bits per component from bit 10 down, become 0x00RRGGBB.
        uint32_t v = uint32_t(raw[2 * x] << 8 | raw[2 * x + 1]);
        px[x] = expand5((v >> 10) & 31) << 16 | expand5((v >> 5) & 31) << 8 | expand5(v & 31);
      }
      return;
    }
    default: {
      auto* px = reinterpret_cast<uint32_t*>(out);
      for (int x = 0; x < w; ++x) {
        const uint8_t* c;
        uint32_t r, g, b;
        if (f.planar) {
          // Planar rows are whole component rows placed one after another. With four components,
          // the first row of width bytes (alpha) is skipped.
          int first = f.cmp_count == 4 ? w : 0;  // alpha comes first
          r = raw[first + x], g = raw[first + w + x], b = raw[first + 2 * w + x];
        } else if (f.triplets) {
          c = raw + 3 * x;
          r = c[0], g = c[1], b = c[2];
        } else {
          c = raw + 4 * x;
          r = c[1], g = c[2], b = c[3];
        }
        px[x] = r << 16 | g << 8 | b;
      }
    }
  }
}
}  // namespace

bool read_pixmap_header(picture_reader& in, bool direct_opcode, picture_pixmap* out) {
  // A direct opcode carries a base address before rowBytes, and its map must be flagged as a pixel
  // map and be direct.
  if (direct_opcode) in.s32();  // the base address, meaningless here
  uint16_t row_bytes = uint16_t(in.s16());
  // The top bit of rowBytes marks a pixel map. A plain bitmap has no further fields and stays
  // 1-bit with no table.
  bool is_pixmap = (row_bytes & pixmap_flag) != 0;
  out->row_bytes = row_bytes & row_bytes_mask;
  out->bounds = in.rect();
  out->pixel_size = 1;
  out->pack_type = 0;
  out->cmp_count = 1;
  std::fill(out->colours, out->colours + 256, 0u);
  if (direct_opcode && !is_pixmap) return in.fail();
  if (is_pixmap) {
    in.s16();  // pmVersion
    out->pack_type = in.s16();
    in.skip(12);  // packSize, hRes, vRes
    int16_t pixel_type = in.s16();
    out->pixel_size = in.s16();
    out->cmp_count = in.s16();
    in.skip(14);  // cmpSize, planeBytes, pmTable, pmReserved
    bool direct = pixel_type == RGBDirect || out->pixel_size >= 16;
    if (direct_opcode && !direct) return in.fail();
    if (!direct_opcode) {
      in.s32();  // ctSeed
      // With the device flag set, entries fill the table in order; otherwise each goes to the
      // index in the low byte of its value. A last index of -1 means an empty table.
      bool device_table = (uint16_t(in.s16()) & 0x8000) != 0;
      int16_t last = in.s16();
      if (last < -1 || last > 255) return in.fail();
      for (int i = 0; i <= last && !in.damaged; ++i) {
        int16_t value = in.s16();
        RGBColor c;
        c.red = uint16_t(in.s16()), c.green = uint16_t(in.s16()), c.blue = uint16_t(in.s16());
        out->colours[device_table ? i : value & 0xFF] = rgb_to_packed(c);
      }
    }
  }
  if (in.damaged) return false;
  int width = out->bounds.right - out->bounds.left, height = out->bounds.bottom - out->bounds.top;
  static constexpr int sizes[] = {1, 2, 4, 8, 16, 32};
  bool known = std::find(std::begin(sizes), std::end(sizes), out->pixel_size) != std::end(sizes);
  // The stored row must hold the width: 10 pixels of 8 bits need a rowBytes of at least 10.
  if (!known || width <= 0 || height <= 0 || long(out->row_bytes) * 8 < long(width) * out->pixel_size)
    return in.fail();
  // A 32-bit map whose component count is not 3 or 4 is read as three components.
  if (out->pixel_size == 32 && (out->cmp_count < 3 || out->cmp_count > 4)) out->cmp_count = 3;
  return true;
}

OSErr read_pixel_rows(picture_reader& in, const picture_pixmap& h, bool plain, picture_rows wanted, PixMap* out) {
  *out = PixMap{};
  int width = h.bounds.right - h.bounds.left, height = h.bounds.bottom - h.bounds.top;
  bool direct = h.pixel_size >= 16;
  // 2- to 8-bit pixels become 8-bit indices with a 256-entry table, and 16- and 32-bit ones become
  // 32-bit direct pixels. Target rows are padded to 16 bits, except 32-bit ones.
  int depth = h.pixel_size == 1 ? 1 : direct ? 32 : 8;
  long row_bytes = depth == 1 ? (width + 15) / 16 * 2 : depth == 8 ? (width + 1) & ~1 : long(width) * 4;
  // Pack type 0 stands for the depth's usual packing: 4 for 32 bits and 3 for 16. Rows under 8
  // bytes, and direct rows of type 1 or 2, are stored unpacked. Type 2 stores 32-bit pixels as
  // red, green, blue triplets, and packed type 4 stores them as component rows.
  int pack_type = h.pack_type == 0 ? (h.pixel_size == 32 ? 4 : h.pixel_size == 16 ? 3 : 0) : h.pack_type;
  bool packed = !plain && h.row_bytes >= 8 && !(direct && (pack_type == 1 || pack_type == 2));
  row_form form = {width, h.pixel_size, packed && h.pixel_size == 32 && pack_type == 4,
                   h.pixel_size == 32 && pack_type == 2, h.cmp_count};
  size_t raw_size = form.planar ? size_t(width) * size_t(h.cmp_count)
                    : form.triplets ? size_t(width) * 3
                                    : size_t(h.row_bytes);
  // From a handle, rows the rest of the picture cannot hold are refused before any memory is
  // taken for them (a packed row is at least its count byte).
  size_t least = packed ? size_t(height) : raw_size * size_t(height);
  if (!in.get && least > in.end - std::min(in.at, in.end)) {
    in.fail();
    return pictureDataErr;
  }
  wanted.first = std::clamp(wanted.first, 0, height);
  // A range past the image's end keeps no rows, but the rows are still consumed.
  wanted.last = std::clamp(wanted.last, wanted.first, height);
  const int kept = wanted.last - wanted.first;
  Ptr pixels = nullptr;
  CTabHandle table = nullptr;
  if (kept > 0) {
    pixels = NewPtr(Size(row_bytes * kept));
    table = depth == 8 ? NewColorTable(256) : nullptr;
    if (!pixels || (depth == 8 && !table)) {
      DisposePtr(pixels);
      DisposeCTable(table);
      return noMemForPictPlaybackErr;
    }
    if (table)
      for (int i = 0; i < 256; ++i) (**table).ctTable[i] = {int16_t(i), packed_to_rgb(h.colours[i])};
    // The map's bounds cover only the kept rows: bounds with top 20 and rows 5 to 8 wanted give
    // top 25 and bottom 28.
    const Rect bounds = {int16_t(h.bounds.top + wanted.first), h.bounds.left, int16_t(h.bounds.top + wanted.last),
                         h.bounds.right};
    *out = {pixels, int16_t(row_bytes | pixmap_flag), bounds, 0, 0, 0, resolution_72, resolution_72,
            int16_t(direct ? RGBDirect : 0), int16_t(depth), int16_t(direct ? 3 : 1), int16_t(direct ? 8 : depth), 0,
            table, 0};
  }

  std::vector<uint8_t> raw(raw_size), packed_row;
  // Every row is read or skipped, kept or not, so the reader finishes after the pixel data.
  for (int y = 0; y < height; ++y) {
    const bool keep = y >= wanted.first && y < wanted.last;
    if (packed) {
      size_t count = h.row_bytes > 250 ? uint16_t(in.s16()) : in.u8();
      // Some writers give rows of more than 250 bytes one-byte counts. A two-byte count longer
      // than any packing of the row cannot be one: its high byte is then the count and its low
      // byte the row's first.
      size_t taken = 0;
      // For example, bytes 0A 81 read as a count of 2689. If that exceeds the row's largest
      // packing, the count becomes 10, with 0x81 already taken as the first of those bytes, so 9
      // more are read.
      if (h.row_bytes > 250 && count > 0xFF && count > size_t(packbits_max_packed_size(long(raw_size)))) {
        packed_row.assign(1, uint8_t(count & 0xFF));
        count >>= 8;
        taken = 1;
      }
      if (!keep) {
        in.skip(count - taken);
        if (in.damaged) break;
        continue;
      }
      packed_row.resize(count);
      if (!in.read(packed_row.data() + taken, count - taken)) break;
      const Byte* src = packed_row.data();
      Byte* dst = raw.data();
      bool whole = h.pixel_size == 16 && pack_type == 3
                       ? unpack_words(src, src + count, dst, raw_size)
                       : unpack_bits_bounded(&src, src + count, &dst, long(raw_size));
      // A row that fails to unpack fails the reader, and the damage check below then ends the
      // loop.
      if (!whole) in.fail();
    } else if (keep) {
      in.read(raw.data(), raw_size);
    } else {
      in.skip(raw_size);
    }
    if (in.damaged) break;
    if (keep) convert_row(raw.data(), form, reinterpret_cast<uint8_t*>(pixels) + row_bytes * (y - wanted.first));
  }
  // On damage, any kept rows are discarded and out is left as an empty map.
  if (!in.damaged) return noErr;
  free_picture_image(out);
  return pictureDataErr;
}

void free_picture_image(PixMap* image) {
  DisposePtr(image->baseAddr);
  DisposeCTable(image->pmTable);
  *image = PixMap{};
}

// Gives the widest image whose padded row fits in 0x3FFF bytes. That is 4095 pixels at 32 bits,
// 16382 at 8 bits (already even) and 131056 at 1 bit (16382 bytes).
int widest_bits_image(int depth) { return depth == 32 ? max_row_bytes / 4 : depth == 8 ? max_row_bytes - 1 : 8 * (max_row_bytes - 1); }

namespace {
// The pixel map record of a recorded image: everything after rowBytes and bounds.
void put_pixmap_fields(picture_bytes* out, int pack_type, int pixel_type, int depth, int cmp_count, int cmp_size) {
  // The fields follow rowBytes and bounds in the order read_pixmap_header reads or skips them.
  put16(out, 0);  // pmVersion
  put16(out, pack_type);
  put32(out, 0);  // packSize
  put32(out, resolution_72);
  put32(out, resolution_72);
  put16(out, pixel_type);
  put16(out, depth);
  put16(out, cmp_count);
  put16(out, cmp_size);
  put32(out, 0);  // planeBytes
  put32(out, 0);  // pmTable
  put32(out, 0);  // pmReserved
}

// A row of the image as the picture stores it, before packing.
void stored_row(const surface& s, const Rect& area, int y, std::vector<uint8_t>* row) {
  int width = area.right - area.left;
  const uint8_t* src = surface_row(s, y - s.bounds.top);
  int x0 = area.left - s.bounds.left;
  std::fill(row->begin(), row->end(), 0);
  for (int x = 0; x < width; ++x) {
    switch (s.depth) {
      case 1: format1::set(row->data(), x, format1::get(src, x0 + x)); break;
      case 8: (*row)[size_t(x)] = uint8_t(format8::get(src, x0 + x)); break;
      default: {
        uint32_t p = format32::get(src, x0 + x);
        // 32-bit pixels are split into three component rows, red, then green, then blue, each
        // width bytes long.
        for (int c = 0; c < 3; ++c) (*row)[size_t(c * width + x)] = uint8_t(p >> (16 - 8 * c));
      }
    }
  }
}
}  // namespace

int16_t write_bits_opcode(picture_bytes* out, const surface& s, const Rect& area, const Rect& src_rect,
                          const Rect& dst_rect, int16_t mode, const pixman_region32_t* mask) {
  int width = area.right - area.left;
  // 32-bit surfaces give DirectBitsRect with pack type 4 and three 8-bit components. 8-bit
  // surfaces give a PackBitsRect pixel map listing all 256 colours. 1-bit surfaces give an
  // unflagged bitmap.
  int16_t opcode = s.depth == 32 ? direct_bits_rect : pack_bits_rect;
  int row_bytes = s.depth == 1 ? (width + 15) / 16 * 2 : s.depth == 8 ? (width + 1) & ~1 : width * 4;
  if (s.depth == 32) put32(out, 0xFF);  // the base address
  put16(out, s.depth == 1 ? row_bytes : row_bytes | pixmap_flag);
  put_rect(out, area);
  if (s.depth == 8) {
    put_pixmap_fields(out, 0, 0, 8, 1, 8);
    surface_palette palette;
    surface_palette_of(s, &palette);
    put32(out, 0);  // ctSeed
    put16(out, 0);  // ctFlags
    put16(out, 255);
    for (int i = 0; i < 256; ++i) {
      RGBColor c = packed_to_rgb(palette.colour[i]);
      put16(out, i);
      put16(out, c.red);
      put16(out, c.green);
      put16(out, c.blue);
    }
  } else if (s.depth == 32) {
    put_pixmap_fields(out, 4, RGBDirect, 32, 3, 8);
  }
  put_rect(out, src_rect);
  put_rect(out, dst_rect);
  put16(out, mode);
  if (mask) {
    region_encode(mask, out);
    // A mask region is written after the mode and selects the region form of the opcode, one above
    // the plain one.
    ++opcode;
  }
  // 32-bit rows are kept as their red, green and blue rows, packed together.
  size_t stored = s.depth == 32 ? size_t(width) * 3 : size_t(row_bytes);
  std::vector<uint8_t> row(stored), packed(static_cast<size_t>(packbits_max_packed_size(long(stored))));
  for (int y = area.top; y < area.bottom; ++y) {
    stored_row(s, area, y, &row);
    if (row_bytes < 8) {  // short rows are stored as they are (32-bit ones as x, red, green, blue)
      for (int x = 0; x < (s.depth == 32 ? width : row_bytes); ++x) {
        if (s.depth != 32) {
          put8(out, row[size_t(x)]);
          continue;
        }
        put8(out, 0);
        for (int c = 0; c < 3; ++c) put8(out, row[size_t(c * width + x)]);
      }
      continue;
    }
    Ptr src = reinterpret_cast<Ptr>(row.data()), dst = reinterpret_cast<Ptr>(packed.data());
    PackBits(&src, &dst, short(stored));
    size_t count = size_t(dst - reinterpret_cast<Ptr>(packed.data()));
    // The count takes two bytes for rows over 250 bytes and one otherwise, matching how
    // read_pixel_rows reads it.
    if (row_bytes > 250)
      put16(out, int(count));
    else
      put8(out, int(count));
    out->insert(out->end(), packed.begin(), packed.begin() + long(count));
  }
  // The opcode is returned to the caller, not written into out.
  return opcode;
}
