// The TIFF reader: the checks on the chosen directory, the strip tables and buffers, and the
// rows decoded one at a time into packed pixels.
#include "fileformats/tiff/tiff_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/reader_document.h"
#include "fileformats/heap_block.h"
#include "fileformats/image_kinds.h"
#include "fileformats/tiff/tiff_decoders.h"
#include "fileformats/tiff/tiff_directory.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "shell/units.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

// Values of the Compression tag the reader recognises; private_compression is refused with a
// message of its own.
enum : uint32_t {
  no_compression = 1,
  ccitt_compression = 2,
  lzw_compression = 5,
  packbits_compression = 32773,
  thunderscan_compression = 32809,
  private_compression = 32865,
};
// Photometric values; 4 and above are refused.
enum : uint32_t { white_is_zero = 0, rgb_photometric = 2, palette_photometric = 3, first_unread_photometric = 4 };
enum : uint32_t { per_centimetre_unit = 3 };

// Sides are clamped to one more than this in derive_flags, so refusal catches any larger side.
constexpr int32_t largest_side = 32767;
// LZW decodes a whole strip at once, so its decoded size, before slack, is limited to 256 KiB.
constexpr int64_t lzw_strip_limit = 262'144;
constexpr int64_t strip_slack = 2'000;
constexpr int32_t header_buffer_keep = 32'768;
// After the header is read, the I/O buffer is resized to this many bytes per pixel of width plus
// header_buffer_keep.
constexpr int32_t row_buffer_keep_per_pixel = 14;
constexpr int32_t most_planes = 4;
constexpr uint32_t white_pixel = 0x00FF'FFFF;  // the rows after a failure: white, mask 0

// Per-plane decoding state. Plane 0 reads through the global stream; the others use own_stream
// over the same file reference.
struct tiff_plane {
  heap_block offsets;  // the plane's strip offsets, 32 bits each
  file_stream own_stream;
  file_stream* stream;
  heap_block strip;    // one strip's coded bytes
  int32_t strip_bytes;
  heap_block decoded;  // LZW: the whole strip decoded
  // Moves on by sample_bytes for each row copied from the LZW output.
  const uint8_t* decoded_at;
  heap_block row;      // the plane's samples of one row
  tiff_strip_bits bits;
};

// Flags derived from the directory, the strip layout, and the row progress that tiff_rewind_strips
// resets and take_next_strip advances.
struct tiff_reader_state {
  tiff_source source;
  tiff_directory directory;
  int32_t width;
  int32_t height;
  uint32_t bits;
  uint32_t compression;
  bool four_sample;
  bool three_sample;
  bool palette;
  bool invert;
  bool planar;
  bool differencing;
  int32_t planes;
  uint8_t grey_table[256];
  uint32_t colour_map[256];
  bool has_resolution;
  int32_t resolution;
  // Strips.
  bool single_strip;
  int32_t strips;  // per plane
  int32_t rows_per_strip;
  int32_t row_bytes;      // one row of one plane
  int32_t sample_bytes;   // B: the bytes of a row that each plane's buffer takes
  int64_t strip_buffer_size;
  int64_t decoded_strip_size;
  tiff_plane plane[most_planes];
  heap_block lzw_tables;
  int32_t current_strip;
  int32_t strip_rows;
  int32_t strip_rows_taken;
  bool strips_done;
  bool failed;
};

// A seek, then a read; true only when stream_read returns 0.
bool read_through_stream(void* context, uint32_t offset, void* bytes, uint32_t count) {
  auto* stream = static_cast<file_stream*>(context);
  stream_seek(stream, offset);
  return stream_read(stream, bytes, int32_t(count)) == 0;
}

// A synchronous read from the file's start, true only when every requested byte came.
bool read_through_file(void* context, uint32_t offset, void* bytes, uint32_t count) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = *static_cast<short*>(context);
  pb.ioParam.ioBuffer = static_cast<Ptr>(bytes);
  pb.ioParam.ioReqCount = int32_t(count);
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = int32_t(offset);
  return PBRead(&pb, false) == noErr && pb.ioParam.ioActCount == int32_t(count);
}

// Value 0 of the field, or absent when the field is missing or its value cannot be read.
uint32_t first_value(const tiff_reader_state& s, const tiff_field& field, uint32_t absent) {
  uint32_t value = absent;
  if (field.present && !tiff_field_value(s.source, field, 0, &value)) value = absent;
  return value;
}

bool is_compressed(const tiff_reader_state& s) { return s.compression != no_compression; }

// The coded byte before the reader's inversion that makes a white sample.
uint8_t white_sample(const tiff_reader_state& s) { return s.invert ? 0x00 : 0xFF; }

// The message that refuses the directory's image, or 0.
int16_t refusal(const tiff_reader_state& s) {
  const uint32_t compression = s.compression;
  // Checked first, so private coding gets its own message whatever the other tags say.
  if (compression == private_compression) return message_tiff_private_coding;
  const bool known = compression == no_compression || compression == ccitt_compression ||
                     compression == packbits_compression || compression == thunderscan_compression ||
                     (compression == lzw_compression && s.directory.predictor < 3);
  if (!known) return message_tiff_compression;
  if (s.directory.photometric >= first_unread_photometric) return message_tiff_photometric;
  const bool many_samples = s.three_sample || s.four_sample;
  // Several samples need 8 bits, and one sample allows 1, 4, 6 or 8; e.g. 16-bit RGB is refused
  // with message_tiff_bits.
  if ((many_samples && s.bits != 8) || (s.bits != 1 && s.bits != 4 && s.bits != 6 && s.bits != 8))
    return message_tiff_bits;
  const uint32_t planar = s.directory.planar;
  // The one-sample codings fill one plane only.
  if ((planar != 1 && planar != 2) ||
      (planar == 2 && (!many_samples || s.palette || compression == ccitt_compression ||
                       compression == thunderscan_compression)))
    return message_tiff_planar;
  // derive_flags clamped the sides to 32768, so this catches any side above 32767.
  if (s.width > largest_side || s.height > largest_side) return message_no_document;
  return 0;
}

void derive_flags(tiff_reader_state* s) {
  const tiff_directory& d = s->directory;
  s->width = int32_t(std::min<uint32_t>(d.width, largest_side + 1));
  s->height = int32_t(std::min<uint32_t>(d.height, largest_side + 1));
  // A missing or unreadable BitsPerSample or Compression counts as 1.
  s->bits = first_value(*s, d.bits, 1);
  s->compression = first_value(*s, d.compression, 1);
  s->four_sample = d.samples == 4 && d.photometric == rgb_photometric;
  s->palette = d.photometric == palette_photometric;
  // A palette image counts as three-sample, which bars it from planar layout and makes it convert
  // through the colour map.
  s->three_sample = (d.samples == 3 && d.photometric == rgb_photometric) || s->palette;
  // WhiteIsZero rows are inverted after decoding, so that 0xFF means white.
  s->invert = d.photometric == white_is_zero;
  s->planar = d.planar == 2;
  s->differencing = s->compression == lzw_compression && d.predictor == 2;
  // Planar images have one plane per sample: 4 with the fourth sample, else 3.
  s->planes = s->planar ? (s->four_sample ? 4 : 3) : 1;
  const int32_t levels = s->three_sample || s->four_sample ? 256 : s->bits == 1 ? 2 : s->bits == 4 ? 16 : s->bits == 6 ? 64 : 256;
  // Spreads levels over 0 to 255 as i*256/levels; e.g. 16 levels map 15 to 240, and 64 levels map
  // 63 to 252. The 4-bit and 6-bit rows look values up here.
  for (int32_t i = 0; i < 256; ++i) s->grey_table[i] = uint8_t(std::min(255, i * 256 / levels));
}

// The colour map: 256 reds, then greens, then blues, 16 bits each; a packed pixel takes the high
// bytes. False when the map is missing or not all in the file.
bool read_colour_map(tiff_reader_state* s) {
  const tiff_field& map = s->directory.colour_map;
  // Needs SHORT type and 768 values; 1,536 bytes never fit in an entry, so the map is always read
  // at its offset.
  if (!map.present || map.type != 3 || map.count < 768) return false;
  const uint32_t offset = s->source.u32(map.value);
  if (uint64_t(offset) + 1536 > s->source.length) return false;
  uint8_t bytes[1536];
  if (!s->source.read(s->source.context, offset, bytes, sizeof bytes)) return false;
  for (int32_t i = 0; i < 256; ++i) {
    // Each entry's high byte is used, e.g. 0xFFFF gives 255, and the top byte is set to 0xFF.
    const uint32_t red = s->source.u16(bytes + 2 * i) >> 8;
    const uint32_t green = s->source.u16(bytes + 512 + 2 * i) >> 8;
    const uint32_t blue = s->source.u16(bytes + 1024 + 2 * i) >> 8;
    s->colour_map[i] = 0xFF00'0000u | red << 16 | green << 8 | blue;
  }
  return true;
}

// XResolution as a whole quotient; a zero denominator or a rational not in the file is none.
void read_resolution(tiff_reader_state* s) {
  const tiff_field& field = s->directory.xresolution;
  if (!field.present || field.count < 1) return;
  // A rational takes 8 bytes, so it is always read at its offset.
  const uint32_t offset = s->source.u32(field.value);
  uint8_t bytes[8];
  if (uint64_t(offset) + 8 > s->source.length || !s->source.read(s->source.context, offset, bytes, 8)) return;
  // Read as signed and divided in integers, so 300/1 gives 300 and 1/3 gives 0, which
  // set_resolution treats as none.
  const int64_t numerator = int32_t(s->source.u32(bytes));
  const int64_t denominator = int32_t(s->source.u32(bytes + 4));
  if (denominator == 0) return;
  s->has_resolution = true;
  s->resolution = int32_t(std::clamp<int64_t>(numerator / denominator, INT32_MIN, INT32_MAX));
}

// The strip layout: one strip over the rest of the file, or the tables of offsets per plane,
// and the sizes of the strip buffers. The message that refuses the image, or 0.
int16_t lay_out_strips(tiff_reader_state* s) {
  const tiff_directory& d = s->directory;
  const tiff_field& offsets = d.strip_offsets;
  if (!offsets.present || offsets.count == 0) return message_tiff_no_image;
  // Rounded up to whole bytes; e.g. width 10 at 1 bit takes 2 bytes.
  s->row_bytes = int32_t((int64_t(s->width) * s->bits + 7) / 8);
  // Chunky RGB takes 3 bytes a pixel and four samples take 4; palette, grey and each planar plane
  // take row_bytes.
  s->sample_bytes = s->planar ? s->row_bytes
                    : s->four_sample ? s->row_bytes * 4
                    : s->three_sample && !s->palette ? s->row_bytes * 3
                                                     : s->row_bytes;
  const uint32_t length = s->source.length;
  const uint32_t rows = d.rows_per_strip;
  // One unplanar strip whose rows per strip are unset, 0 or at least the height; it is then read
  // from its offset to the end of the file.
  s->single_strip = !s->planar && offsets.count == 1 && (rows == 0xFFFF'FFFF || rows == 0 || rows >= uint32_t(s->height));
  s->rows_per_strip = rows == 0 || rows >= uint32_t(s->height) ? s->height : int32_t(rows);
  // Planar offsets are split evenly between planes; e.g. 30 offsets over 3 planes give 10 each,
  // with plane 1's starting at index 10.
  const uint32_t per_plane = s->planar ? offsets.count / uint32_t(s->planes) : offsets.count;
  // Strips the height needs, rounded up; e.g. height 100 at 16 rows needs 7.
  const int32_t needed = (s->height + s->rows_per_strip - 1) / s->rows_per_strip;
  // With fewer offsets than needed, the strips run out early, and later rows take the strips_done
  // path in tiff_decode_row.
  s->strips = int32_t(std::min<uint32_t>(per_plane, uint32_t(needed)));
  uint32_t smallest_offset = UINT32_MAX;
  for (int32_t p = 0; p < s->planes; ++p) {
    if (!s->plane[p].offsets.allocate(int64_t(s->strips) * 4)) return message_no_memory;
    auto* table = reinterpret_cast<uint32_t*>(s->plane[p].offsets.pointer);
    for (int32_t i = 0; i < s->strips; ++i) {
      // An offset that is not in the file makes its strip fail when it is taken.
      if (!tiff_field_value(s->source, offsets, uint32_t(p) * per_plane + uint32_t(i), &table[i])) table[i] = UINT32_MAX;
      smallest_offset = std::min(smallest_offset, table[i]);
    }
  }
  if (is_compressed(*s)) {
    // With no byte counts, or a single strip, every strip buffer covers the file from the smallest
    // offset to its end.
    const int64_t rest_of_file = smallest_offset < length ? int64_t(length - smallest_offset) : 0;
    if (s->single_strip || !d.strip_counts.present) {
      s->strip_buffer_size = rest_of_file;
    } else {
      uint32_t largest = 0;
      for (int32_t p = 0; p < s->planes; ++p) {
        for (int32_t i = 0; i < s->strips; ++i) {
          uint32_t count = 0;
          if (tiff_field_value(s->source, d.strip_counts, uint32_t(p) * per_plane + uint32_t(i), &count))
            largest = std::max(largest, count);
        }
      }
      // The largest readable byte count, capped at the file's length.
      s->strip_buffer_size = std::min<int64_t>(largest, length);
    }
  }
  // E.g. chunky RGB 1,000 wide at 16 rows gives 48,000 bytes, and the slack makes it 50,000.
  s->decoded_strip_size = int64_t(s->sample_bytes) * s->rows_per_strip;
  if (s->compression == lzw_compression && s->decoded_strip_size > lzw_strip_limit) return message_tiff_compression;
  s->decoded_strip_size += strip_slack;
  return 0;
}

bool allocate_buffers(tiff_reader_state* s) {
  for (int32_t p = 0; p < s->planes; ++p) {
    tiff_plane& plane = s->plane[p];
    // Planar rows take row_bytes plus 128; chunky rows take four times row_bytes plus 512, which
    // leaves room for the 6-bit conversion's read past the last byte.
    if (!plane.row.allocate(s->planar ? s->row_bytes + 128 : int64_t(s->row_bytes) * 4 + 512)) return false;
    // Uncompressed rows are read straight from the stream, so they need no strip buffer.
    if (is_compressed(*s) && !plane.strip.allocate(s->strip_buffer_size)) return false;
    if (s->compression == lzw_compression && !plane.decoded.allocate(s->decoded_strip_size)) return false;
  }
  // One table serves every plane, since each plane's strip is decoded completely before the next
  // plane's.
  if (s->compression == lzw_compression && !s->lzw_tables.allocate(sizeof(tiff_lzw_tables))) return false;
  return true;
}

void open_plane_streams(tiff_reader_state* s) {
  for (int32_t p = 0; p < s->planes; ++p) {
    tiff_plane& plane = s->plane[p];
    // Plane 0 reuses the global stream the header was read through; the other planes get their own
    // stream over the same file.
    plane.stream = p == 0 ? &global_stream : &plane.own_stream;
    if (p > 0) {
      plane.own_stream = {};
      plane.own_stream.pb.ioParam.ioRefNum = global_stream.pb.ioParam.ioRefNum;
    }
    open_read_stream(plane.stream, int16_t(p), int16_t(s->planes), 0);
  }
}

void tiff_rewind_strips(tiff_reader_state* s) {
  // -1 makes the first take_next_strip start strip 0, and strip_rows 0 makes the first row take
  // it.
  s->current_strip = -1;
  s->strip_rows = 0;
  s->strip_rows_taken = 0;
  s->strips_done = false;
  s->failed = false;
}

// Starts the next strip of every plane: false when it cannot be read or decoded.
bool take_next_strip(tiff_reader_state* s) {
  ++s->current_strip;
  s->strip_rows_taken = 0;
  if (s->current_strip >= s->strips) {
    s->strips_done = true;
    return true;
  }
  const bool last = s->strips > 1 && s->current_strip == s->strips - 1;
  // The last of several strips gets the rows left over; e.g. height 100 at 16 rows leaves (99 %
  // 16) + 1 = 4.
  s->strip_rows = s->single_strip ? s->height : last ? (s->height - 1) % s->rows_per_strip + 1 : s->rows_per_strip;
  const uint32_t length = s->source.length;
  for (int32_t p = 0; p < s->planes; ++p) {
    tiff_plane& plane = s->plane[p];
    const uint32_t offset = reinterpret_cast<const uint32_t*>(plane.offsets.pointer)[s->current_strip];
    // An offset past the end, including the UINT32_MAX marking an unreadable one, fails the strip.
    if (offset >= length) return false;
    stream_seek(plane.stream, offset);
    // An uncompressed strip is only sought to; its rows are read from the stream one at a time.
    if (!is_compressed(*s)) continue;
    // Reads the buffer's size, or what is left of the file when that is less.
    plane.strip_bytes = int32_t(std::min<int64_t>(s->strip_buffer_size, length - offset));
    if (stream_read(plane.stream, plane.strip.bytes(), plane.strip_bytes) != 0) return false;
    if (s->compression == lzw_compression) {
      // Pre-filled with the coded white byte, so rows that a short strip does not reach come out
      // white after inversion.
      std::memset(plane.decoded.bytes(), white_sample(*s), size_t(s->decoded_strip_size));
      plane.decoded_at = plane.decoded.bytes();
      auto* tables = reinterpret_cast<tiff_lzw_tables*>(s->lzw_tables.pointer);
      if (!tiff_lzw_decode_strip(tables, plane.strip.bytes(), plane.strip_bytes, plane.decoded.bytes(),
                                 int32_t(s->decoded_strip_size)))
        return false;
    } else {
      // PackBits and ThunderScan rows share a budget of the decoded strip size.
      tiff_begin_strip_bits(&plane.bits, plane.strip.bytes(), plane.strip_bytes, s->decoded_strip_size);
    }
  }
  return true;
}

// The samples of the next row into every plane's row buffer: false when they could not all be
// read or decoded (what was decoded stays, the rest is white).
bool take_row_samples(tiff_reader_state* s) {
  const int32_t count = s->sample_bytes;
  for (int32_t p = 0; p < s->planes; ++p) {
    tiff_plane& plane = s->plane[p];
    uint8_t* row = plane.row.bytes();
    // The CCITT decoder fills the whole row itself; every other coding starts from a white row.
    if (s->compression != ccitt_compression) std::memset(row, white_sample(*s), size_t(count));
    switch (s->compression) {
      case no_compression:
        if (stream_read(plane.stream, row, count) != 0) return false;
        break;
      // Its result is not checked, since the CCITT decoder's contract is never to fail.
      case ccitt_compression: ccitt_decode_row(&plane.bits, row, count, s->width); break;
      case packbits_compression:
        if (!tiff_unpack_bits_row(&plane.bits, row, count)) return false;
        break;
      case thunderscan_compression:
        if (!thunderscan_decode_row(&plane.bits, row, s->width)) return false;
        break;
      default:
        // LZW rows are copied from the strip already decoded.
        std::memcpy(row, plane.decoded_at, size_t(count));
        plane.decoded_at += count;
        break;
    }
  }
  return true;
}

// Horizontal differencing: each sample adds the one a pixel to its left.
void undo_differencing(tiff_reader_state* s) {
  // The step is one pixel's samples; e.g. RGB bytes 10,20,30,5,5,5 become 10,20,30,15,25,35.
  const int32_t step = s->planar ? 1 : s->four_sample ? 4 : s->three_sample && !s->palette ? 3 : 1;
  for (int32_t p = 0; p < s->planes; ++p) {
    uint8_t* row = s->plane[p].row.bytes();
    for (int32_t i = step; i < s->sample_bytes; ++i) row[i] = uint8_t(row[i] + row[i - step]);
  }
}

// The top byte is 0xFF, which for these images is the mask byte.
uint32_t grey_pixel(uint32_t grey) { return 0xFF00'0000u | grey << 16 | grey << 8 | grey; }

void convert_row(const tiff_reader_state* s, uint32_t* out) {
  const uint8_t* row = s->plane[0].row.bytes();
  const int32_t width = s->width;
  if (s->planar) {
    const uint8_t* green = s->plane[1].row.bytes();
    const uint8_t* blue = s->plane[2].row.bytes();
    const uint8_t* fourth = s->four_sample ? s->plane[3].row.bytes() : nullptr;
    for (int32_t x = 0; x < width; ++x) {
      // The top byte is the mask: 255 minus the fourth sample, or 0 for planar RGB. Chunky RGB,
      // palette and grey pixels set it to 0xFF.
      const uint32_t mask = fourth != nullptr ? 255u - fourth[x] : 0u;
      out[x] = mask << 24 | uint32_t(row[x]) << 16 | uint32_t(green[x]) << 8 | blue[x];
    }
  } else if (s->four_sample) {
    for (int32_t x = 0; x < width; ++x, row += 4)
      out[x] = (255u - row[3]) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
  } else if (s->palette) {
    for (int32_t x = 0; x < width; ++x) out[x] = s->colour_map[row[x]];
  } else if (s->three_sample) {
    for (int32_t x = 0; x < width; ++x, row += 3)
      out[x] = 0xFF00'0000u | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
  } else if (s->bits == 1) {
    // Most significant bit first; a 1 bit is white once inversion is done.
    for (int32_t x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFF'FFFFu : 0xFF00'0000u;
  } else if (s->bits == 4) {
    // The high half of each byte is the first pixel.
    for (int32_t x = 0; x < width; ++x) out[x] = grey_pixel(s->grey_table[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F]);
  } else if (s->bits == 6) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t bit = x * 6;
      // Takes 16 bits from the pixel's byte and the next; e.g. x = 1 starts at bit 6, so it shifts
      // right by 4 and keeps 6 bits.
      const uint32_t pair = uint32_t(row[bit >> 3]) << 8 | row[(bit >> 3) + 1];
      out[x] = grey_pixel(s->grey_table[(pair >> (10 - (bit & 7))) & 0x3F]);
    }
  } else {
    // 8-bit grey is used as it stands, without the table.
    for (int32_t x = 0; x < width; ++x) out[x] = grey_pixel(row[x]);
  }
}

void tiff_decode_row(tiff_reader_state* s, uint32_t* out) {
  // A new strip is taken when the current one's rows are used up; a failure sticks for every later
  // row.
  if (!s->failed && !s->strips_done && s->strip_rows_taken >= s->strip_rows && !take_next_strip(s)) s->failed = true;
  if (s->failed) {
    // After a failure, every row is white with mask 0.
    std::fill(out, out + s->width, white_pixel);
    return;
  }
  if (s->strips_done) {
    // Rows after the last strip start from 0xFF bytes, then take differencing and inversion like
    // any other row.
    for (int32_t p = 0; p < s->planes; ++p) std::memset(s->plane[p].row.bytes(), 0xFF, size_t(s->sample_bytes));
  } else {
    // A row that fails partway still converts with what it decoded, and failed stays set.
    if (!take_row_samples(s)) s->failed = true;
    ++s->strip_rows_taken;
  }
  // Differencing comes before inversion, on the coded values.
  if (s->differencing) undo_differencing(s);
  if (s->invert) {
    uint8_t* row = s->plane[0].row.bytes();
    // Only plane 0 is inverted, since WhiteIsZero images are one-sample and unplanar.
    for (int32_t i = 0; i < s->sample_bytes; ++i) row[i] = uint8_t(~row[i]);
  }
  convert_row(s, out);
}

void show_watch() {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
}

// Reads every row into the document; false when the user cancelled. A new document stops at the
// first failed row, since it is given up then; the current one is filled white to its end.
bool read_rows(tiff_reader_state* s, image_record* document, uint32_t* out, bool replace) {
  Str255 message;
  GetIndString(message, 1, message_tiff_progress);
  begin_progress(message);
  for (int32_t y = 0; y < s->height; ++y) {
    tiff_decode_row(s, out);
    // A new document stops at the first failure, since it is disposed of afterwards.
    if (s->failed && !replace) break;
    write_pixel_row(&document->image_grid, int16_t(y), 0, int16_t(s->width), out);
    // When filling the current document, no_cancel_check is set for this update only and cleared
    // right after it.
    if (replace) progress.no_cancel_check = 1;
    // Progress is given in 65,536ths; e.g. row 50 of 100 gives 32,768.
    const bool cancelled = update_progress(uint16_t(int64_t(y) * 65'536 / s->height));
    progress.no_cancel_check = 0;
    if (cancelled) {
      end_progress();
      // The cancel flag is cleared once the cancel has been handled.
      progress.cancelled = 0;
      return false;
    }
  }
  end_progress();
  return true;
}

void set_resolution(const tiff_reader_state& s, image_record* document) {
  const bool per_cm = s.directory.resolution_unit == per_centimetre_unit;
  const double resolution = !s.has_resolution ? 0.0
                            : per_cm          ? per_cm_to_per_inch(float(s.resolution))
                                              : units_identity(float(s.resolution));
  // No resolution, or a quotient of 0, gives 72.
  document->resolution = resolution == 0.0 ? 72.0f : float(resolution);
  // Unit 2 only for a per-centimetre resolution that was read; otherwise 1.
  document->resolution_unit = s.has_resolution && per_cm ? 2 : 1;
}

}  // namespace

image_record* read_tiff(const image_name_info* spec, bool replace, bool) {
  io_buffer_release release_io_buffer;
  // A 32 KiB I/O buffer is enough for reading the header and directories.
  if (!io_buffer_alloc(header_buffer_keep)) {
    report_error(message_no_memory);
    return nullptr;
  }
  auto state = std::make_unique<tiff_reader_state>();
  tiff_reader_state* s = state.get();
  // The file's length, used to check every offset, is what open_read_stream returns.
  const uint32_t length = uint32_t(open_read_stream(&global_stream, 0, 1, 0));
  s->source = {read_through_stream, &global_stream, length, false};
  if (const tiff_directory_result found = choose_tiff_directory(&s->source, &s->directory); found != tiff_directory_found) {
    // The result's values are message numbers, so they go straight to report_error.
    report_error(found);
    return nullptr;
  }
  derive_flags(s);
  if (const int16_t message = refusal(*s); message != 0) {
    report_error(message);
    return nullptr;
  }
  if (s->palette && !read_colour_map(s)) {
    report_error(message_tiff_no_image);
    return nullptr;
  }
  read_resolution(s);
  if (const int16_t message = lay_out_strips(s); message != 0) {
    report_error(message);
    return nullptr;
  }
  if (!allocate_buffers(s)) {
    report_error(message_no_memory);
    return nullptr;
  }
  io_buffer_free();
  // Resized by width; e.g. 1,000 pixels give 14,000 + 32,768 = 46,768 bytes.
  if (!io_buffer_alloc(s->width * row_buffer_keep_per_pixel + header_buffer_keep)) {
    report_error(message_no_memory);
    return nullptr;
  }
  open_plane_streams(s);
  tiff_rewind_strips(s);
  show_watch();
  heap_block out;
  if (!out.allocate(int64_t(s->width) * 4)) {
    report_error(message_no_memory);
    return nullptr;
  }
  // Failures keep the current document when replacing, and dispose of a new one.
  const bool into_current = replace && current_document != nullptr;
  image_record* document = document_for_file(spec, replace, int32_t(s->height), int32_t(s->width), true);
  if (document == nullptr) return nullptr;
  const bool read = read_rows(s, document, reinterpret_cast<uint32_t*>(out.pointer), into_current);
  if (!read || s->failed) {
    // Damaged strips are reported only when reading was not cancelled.
    if (read) report_error(message_tiff_damaged_strips);
    if (!into_current) dispose_image_record(document);
    return nullptr;
  }
  set_resolution(*s, document);
  if (s->four_sample) {
    // For four-sample images, the mask read from the fourth sample is marked edited over the whole
    // image.
    frisket_fields_of(document).mask_edited = 1;
    document->mask_changed_rect = {0, 0, document->height, document->width};
  }
  return document;
}

void tiff_size_probe(short ref_num, int32_t* height, int32_t* width) {
  *height = *width = 0;
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  if (PBGetEOF(&pb, false) != noErr) return;
  // PBGetEOF returns the file's length in ioMisc.
  tiff_source source{read_through_file, &ref_num, uint32_t(reinterpret_cast<uintptr_t>(pb.ioParam.ioMisc)), false};
  tiff_directory directory{};
  if (choose_tiff_directory(&source, &directory) != tiff_directory_found) return;
  *height = int32_t(std::min<uint32_t>(directory.height, INT32_MAX));
  *width = int32_t(std::min<uint32_t>(directory.width, INT32_MAX));
}

// Registers the reader and the size probe for files of type 'TIFF'.
void install_tiff_reader() { install_image_reader(four_cc("TIFF"), read_tiff, tiff_size_probe); }
