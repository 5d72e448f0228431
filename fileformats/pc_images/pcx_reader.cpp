// PCX files: run-length coded scan lines of one to four bit planes, or of 8-bit indices, or
// of 8-bit red, green and blue planes, with the palette of the header, of the version 5 trailer
// or made from the bits.
#include <algorithm>
#include <memory>

#include "fileformats/file_messages.h"
#include "fileformats/pc_images/pc_image_readers.h"
#include "fileformats/pc_images/pc_image_rows.h"
#include "shell/messages.h"
#include "shell/units.h"

namespace {

constexpr int32_t header_bytes = 128;
constexpr int32_t trailer_bytes = 769;  // the marker 12 and 256 red, green, blue triples
constexpr uint8_t trailer_marker = 12;
constexpr int16_t message_bad_header = 145;
constexpr int16_t progress_item = 114;

enum class pcx_layout { bit_planes, rgb_planes, one_plane };

struct pcx_reader {
  int32_t width;
  int32_t bits;
  int32_t planes;
  int32_t bytes_per_line;
  pcx_layout layout;
  heap_block scan_line;
  pc_byte_source source;
  uint32_t colours[256];
};

// Whether the reader converts this many bits in this many planes.
bool has_conversion(int32_t bits, int32_t planes) {
  if (planes == 1) return bits == 1 || bits == 2 || bits == 4 || bits == 8;
  return (bits == 1 && planes <= 4) || (bits == 8 && planes == 3);
}

// One scan line of run-length coded bytes; a run stops at the line's end. False when the data
// ended first.
bool unpack_scan_line(pcx_reader* r) {
  uint8_t* line = r->scan_line.bytes();
  const int32_t count = r->planes * r->bytes_per_line;
  for (int32_t at = 0; at < count;) {
    // A code below 192 is a literal byte. A code of 192 or more repeats the next byte code − 192
    // times, clipped at the line's end, so 0xC5 0x20 writes five 0x20 bytes and a code of 192
    // writes nothing.
    const uint8_t code = r->source.next();
    if (code < 192) {
      line[at++] = code;
    } else {
      const uint8_t value = r->source.next();
      const int32_t run = std::min(int32_t(code - 192), count - at);
      std::fill(line + at, line + at + run, value);
      at += run;
    }
    // Since next gives zeros once dry, a line finished from those zeros still fails here.
    if (r->source.dry) return false;
  }
  return true;
}

bool decode_pcx_row(void* context, int32_t, uint32_t* out) {
  auto* r = static_cast<pcx_reader*>(context);
  if (!unpack_scan_line(r)) return false;
  const uint8_t* line = r->scan_line.bytes();
  const int32_t stride = r->bytes_per_line;
  switch (r->layout) {
    case pcx_layout::bit_planes:
      for (int32_t x = 0; x < r->width; ++x) {
        uint32_t index = 0;
        // Bit x of each plane, most significant bit first, becomes bit p of the index, so plane 0
        // gives the lowest bit. With 4 planes, x = 9 reads bit 6 of byte 1 in every plane.
        for (int32_t p = 0; p < r->planes; ++p) index |= uint32_t((line[p * stride + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
        out[x] = r->colours[index];
      }
      break;
    case pcx_layout::rgb_planes:
      for (int32_t x = 0; x < r->width; ++x)
        out[x] = pc_opaque | uint32_t(line[x]) << 16 | uint32_t(line[stride + x]) << 8 | line[2 * stride + x];
      break;
    case pcx_layout::one_plane: {
      const int32_t per_byte = 8 / r->bits, mask = (1 << r->bits) - 1;
      for (int32_t x = 0; x < r->width; ++x) {
        // Pixels sit most significant first within a byte: at 2 bits, per_byte is 4, and x = 5
        // reads byte 1 shifted by 8 − 2 × 2 = 4.
        const int32_t shift = 8 - r->bits * (x % per_byte + 1);
        out[x] = r->colours[(line[x / per_byte] >> shift) & mask];
      }
      break;
    }
  }
  return true;
}

uint32_t rgb(const uint8_t* triple) { return pc_opaque | uint32_t(triple[0]) << 16 | uint32_t(triple[1]) << 8 | triple[2]; }

void make_colour_table(pcx_reader* r, const uint8_t* header, uint32_t file_length) {
  // Entries no branch below sets stay opaque black.
  std::fill(std::begin(r->colours), std::end(r->colours), pc_opaque);
  // The colours are 2 to the power of bits × planes, capped at 256: 1 bit in 4 planes gives 16.
  const int32_t colours = r->bits * r->planes >= 8 ? 256 : 1 << (r->bits * r->planes);
  const uint8_t version = header[1];
  // Version 3 ignores the file's palette. One bit in three planes gives the eight mixes of full
  // red, green and blue; every other depth gives greys.
  if (version == 3) {
    if (r->bits == 1 && r->planes == 3) {
      for (uint32_t i = 0; i < 8; ++i)
        r->colours[i] = pc_opaque | (i & 4 ? 0xFF0000u : 0) | (i & 2 ? 0xFF00u : 0) | (i & 1 ? 0xFFu : 0);
    } else {
      // Fewer than 256 levels are spread over the whole range of greys.
      for (int32_t i = 0; i < colours; ++i) {
        // Four levels give 0, 85, 170 and 255.
        const uint32_t grey = uint32_t(colours == 256 ? i : i * 255 / (colours - 1));
        r->colours[i] = pc_opaque | grey << 16 | grey << 8 | grey;
      }
    }
    return;
  }
  // Red, green and blue planes index no table.
  if (r->layout == pcx_layout::rgb_planes) return;
  // An 8-bit file of version 5 takes the 769 bytes at the end of the file when they start with
  // marker 12. Otherwise it falls back to the header's palette.
  if (version == 5 && r->bits == 8 && file_length >= header_bytes + trailer_bytes) {
    uint8_t trailer[trailer_bytes];
    stream_seek(&global_stream, file_length - trailer_bytes);
    if (stream_read(&global_stream, trailer, trailer_bytes) == 0 && trailer[0] == trailer_marker) {
      for (int32_t i = 0; i < 256; ++i) r->colours[i] = rgb(trailer + 1 + 3 * i);
      return;
    }
  }
  // The header's palette starts at byte 16 and holds at most 16 triples.
  for (int32_t i = 0; i < std::min(colours, 16); ++i) r->colours[i] = rgb(header + 16 + 3 * i);
}

}  // namespace

image_record* read_pcx(const image_name_info* spec, bool replace, bool) {
  io_buffer_release release_io_buffer;
  if (!io_buffer_alloc(-65'536)) {
    report_error(message_no_memory);
    return nullptr;
  }
  const uint32_t file_length = uint32_t(open_read_stream(&global_stream, 0, 1, 0));
  uint8_t header[header_bytes] = {};
  const bool whole = stream_read(&global_stream, header, header_bytes) == 0;
  const int32_t x_min = pc_u16(header + 4), y_min = pc_u16(header + 6), x_max = pc_u16(header + 8), y_max = pc_u16(header + 10);
  const int32_t bits = header[3], planes = header[65], bytes_per_line = pc_u16(header + 66);
  // The bounds are inclusive: x_min 0 and x_max 639 give a width of 640.
  const int32_t width = x_max + 1 - x_min, height = y_max + 1 - y_min;
  // The planes must cover the width and fit the row buffer.
  const bool lines_fit = int64_t(bytes_per_line) * 8 >= int64_t(width) * bits &&
                         int64_t(bytes_per_line) * planes <= int64_t(width) * 4 + 64;
  // The first byte must be 10. Equal minimum and maximum bounds are refused, so an image one row
  // or column wide does not open.
  if (!whole || header[0] != 10 || y_min >= y_max || x_min >= x_max || bits < 1 || bits > 32 || planes < 1 || planes > 8 ||
      !has_conversion(bits, planes) || !lines_fit) {
    report_error(message_bad_header);
    return nullptr;
  }
  auto reader = std::make_unique<pcx_reader>();
  pcx_reader* r = reader.get();
  r->width = width;
  r->bits = bits;
  r->planes = planes;
  r->bytes_per_line = bytes_per_line;
  // One plane is indexed, several 8-bit planes are red, green and blue, and several 1-bit planes
  // are bit planes.
  r->layout = planes == 1 ? pcx_layout::one_plane : bits == 8 ? pcx_layout::rgb_planes : pcx_layout::bit_planes;
  // The source buffer is (width × 5 + 80) × 4 bytes, at most 65,536; open also raises it to at
  // least 1024.
  if (!r->scan_line.allocate(int64_t(width) * 4 + 64) || !r->source.open(std::min((width * 5 + 80) * 4, 65'536))) {
    report_error(message_no_memory);
    return nullptr;
  }
  // The table is made before the seek because reading the trailer moves the stream. The rows then
  // start right after the 128-byte header.
  make_colour_table(r, header, file_length);
  stream_seek(&global_stream, header_bytes);
  image_record* document = read_pc_image_rows(spec, replace, {height, width, progress_item, false, decode_pcx_row, r});
  // A resolution of 0 leaves the caller's default.
  if (document != nullptr && pc_u16(header + 12) != 0) document->resolution = float(units_identity(pc_u16(header + 12)));
  return document;
}

// The bounds are inclusive, as in read_pcx; a short file leaves both sides untouched.
void pcx_size_probe(short ref_num, int32_t* height, int32_t* width) {
  uint8_t header[header_bytes];
  if (!read_file_start(ref_num, header, header_bytes)) return;
  *height = int32_t(pc_u16(header + 10)) - pc_u16(header + 6) + 1;
  *width = int32_t(pc_u16(header + 8)) - pc_u16(header + 4) + 1;
}
