// Targa files: colour-mapped, true-colour and grey images, raw or run-length coded, stored
// bottom or top first and left or right first.
#include <algorithm>
#include <memory>

#include "fileformats/file_messages.h"
#include "fileformats/pc_images/pc_image_readers.h"
#include "fileformats/pc_images/pc_image_rows.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"

namespace {

// Reads a Targa image into a document. read_tga checks the 18-byte header, fills a targa_reader
// with what it found and reads any colour map, then passes decode_targa_row and the reader to
// read_pc_image_rows, which asks for the rows. Each call fills the file row buffer through
// take_row, either as one raw read from global_stream or as run-length packets from the reader's
// byte source. It then converts every pixel to a packed 32-bit value with red in bits 16 to 23 and
// the mask in the top byte. tga_size_probe reads only the header's sides.
constexpr int32_t header_bytes = 18;
// A longer colour map refuses the header.
constexpr int32_t longest_map = 2048;
// Entries past this count are skipped by read_colour_map and decode to black.
constexpr int32_t kept_map_entries = 1024;
constexpr int16_t message_bad_header = 146;
constexpr int16_t progress_item = 115;
// Opaque with all colour bits zero; any map index outside the kept entries gives this.
constexpr uint32_t black = pc_opaque;

// The low three bits of the header's type byte; types 9 to 11 are the run-length forms of 1 to 3.
enum targa_kind { mapped_kind = 1, true_colour_kind = 2, grey_kind = 3 };

// The header's facts and the row buffers, passed as the context of decode_targa_row for every row.
struct targa_reader {
  int32_t width;
  int32_t kind;
  int32_t pixel_bytes;
  bool run_length;
  // From descriptor bit 0x10; each converted row is reversed.
  bool right_to_left;
  // The pixel index that map[0] stands for.
  int32_t first_entry;
  int32_t map_entries;  // the entries read into the map
  // Sized width * 4 + 64, room for a row at the largest pixel size of 4 bytes.
  heap_block file_row;
  // Opened only for run-length files, with width * 8 + 128 bytes.
  pc_byte_source source;
  uint32_t map[kept_map_entries];
};

// Bits 0 to 4 go to blue, 5 to 9 to green and 10 to 14 to red, each moved to the top of its byte
// with the low three bits zero; bit 15 is dropped. 0x7FFF gives 0xF8 in every channel.
uint32_t fifteen_bit(uint32_t v) { return pc_opaque | (v >> 10 & 31) << 19 | (v >> 5 & 31) << 11 | (v & 31) << 3; }

// The kind and size pairs that decode_targa_row can convert; the header is refused for the rest,
// so decoding never meets another size.
bool has_conversion(int32_t kind, int32_t pixel_bytes) {
  switch (kind) {
    case mapped_kind: return pixel_bytes == 1 || pixel_bytes == 2;
    case true_colour_kind: return pixel_bytes >= 2 && pixel_bytes <= 4;
    case grey_kind: return pixel_bytes == 1;
    default: return false;
  }
}

// The row's pixels into the file row buffer; a packet stops at the row's end. False when the
// data ended first.
bool take_row(targa_reader* r) {
  uint8_t* row = r->file_row.bytes();
  const int32_t bytes = r->pixel_bytes, count = r->width;
  // A raw row is one read of count * bytes; stream_read returns zero only when all of it came.
  if (!r->run_length) return stream_read(&global_stream, row, count * bytes) == 0;
  for (int32_t x = 0; x < count;) {
    // Bit 7 marks a run of one repeated pixel, otherwise literal pixels; the low seven bits are
    // the count less one, so head 0x83 means four pixels.
    const uint8_t head = r->source.next();
    // A packet longer than the pixels left in the row is cut to them.
    const int32_t packet = std::min((head & 127) + 1, count - x);
    if (head & 128) {
      uint8_t value[4];
      // pixel_bytes is at most 4, which the header check ensures, so value holds any pixel.
      for (int32_t b = 0; b < bytes; ++b) value[b] = r->source.next();
      for (int32_t i = 0; i < packet; ++i, ++x) std::copy(value, value + bytes, row + x * bytes);
    } else {
      for (int32_t i = 0; i < packet * bytes; ++i) row[x * bytes + i] = r->source.next();
      x += packet;
    }
    // The row is refused once the source reports it ran dry.
    if (r->source.dry) return false;
  }
  return true;
}

// With first_entry 16, index 20 gives map[4] and index 10 gives black. map_entries stays zero when
// no map was read, so every index then gives black.
uint32_t map_entry(const targa_reader* r, uint32_t index) {
  const int64_t entry = int64_t(index) - r->first_entry;
  return entry >= 0 && entry < r->map_entries ? r->map[entry] : black;
}

// The row number is unused; rows arrive in file order and read_pc_image_rows places them.
bool decode_targa_row(void* context, int32_t, uint32_t* out) {
  auto* r = static_cast<targa_reader*>(context);
  if (!take_row(r)) return false;
  const uint8_t* p = r->file_row.bytes();
  const int32_t width = r->width;
  if (r->kind == mapped_kind) {
    for (int32_t x = 0; x < width; ++x, p += r->pixel_bytes) out[x] = map_entry(r, r->pixel_bytes == 1 ? *p : pc_u16(p));
  } else if (r->kind == grey_kind) {
    // The grey byte is copied into all three colours: 0x40 gives 0x404040.
    for (int32_t x = 0; x < width; ++x) out[x] = pc_opaque | uint32_t(p[x]) * 0x010101u;
  } else if (r->pixel_bytes == 2) {
    for (int32_t x = 0; x < width; ++x, p += 2) out[x] = fifteen_bit(pc_u16(p));
  } else if (r->pixel_bytes == 3) {
    // Stored blue, green, red, so p[2] goes to the red byte.
    for (int32_t x = 0; x < width; ++x, p += 3) out[x] = pc_opaque | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  } else {
    // Blue, green, red and alpha: the packed pixel as it stands, alpha in the mask byte.
    for (int32_t x = 0; x < width; ++x, p += 4) out[x] = pc_u32(p);
  }
  // Reversed after conversion, so the pixel size plays no part.
  if (r->right_to_left) std::reverse(out, out + width);
  return true;
}

// The map's entries up to the kept count; every entry is passed over so that the pixels start
// in place, and one of a size without a conversion stays black.
void read_colour_map(targa_reader* r, int32_t length, int32_t entry_bits) {
  // 15 or 16 bits take 2 bytes, 24 take 3 and 32 take 4.
  const int32_t entry_bytes = (entry_bits + 7) / 8;
  const bool convertible = entry_bits == 15 || entry_bits == 16 || entry_bits == 24 || entry_bits == 32;
  r->map_entries = convertible ? std::min(length, kept_map_entries) : 0;
  for (int32_t i = 0; i < r->map_entries; ++i) {
    uint8_t e[4] = {};
    stream_read(&global_stream, e, entry_bytes);
    // Two-byte entries go through fifteen_bit; a 32-bit entry's fourth byte is ignored.
    r->map[i] = entry_bytes == 2 ? fifteen_bit(pc_u16(e)) : pc_opaque | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
  }
  // With length 2000 and 24-bit entries, 1024 are kept and 976 * 3 = 2928 bytes are skipped.
  stream_skip(&global_stream, (length - r->map_entries) * entry_bytes);
}

}  // namespace

// The third parameter is unused.
image_record* read_tga(const image_name_info* spec, bool replace, bool) {
  // Releases the I/O buffer on every return path.
  io_buffer_release release_io_buffer;
  if (!io_buffer_alloc(-65'536)) {
    report_error(message_no_memory);
    return nullptr;
  }
  open_read_stream(&global_stream, 0, 1, 0);
  uint8_t header[header_bytes] = {};
  const bool whole = stream_read(&global_stream, header, header_bytes) == 0;
  // Byte 2 is the image type, bytes 5 and 6 the map length, byte 7 the map entry size in bits.
  const int32_t type = header[2], map_length = pc_u16(header + 5), entry_bits = header[7];
  const int32_t width = pc_u16(header + 12), height = pc_u16(header + 14);
  // Bits rounded up to bytes: 15 gives 2 and 24 gives 3.
  const int32_t pixel_bytes = (header[16] + 7) / 8;
  // Types 0 and 4 to 8 reduce to kinds that has_conversion refuses; sides of 4 pixels or fewer are
  // refused.
  if (!whole || type >= 12 || width <= 4 || height <= 4 || map_length > longest_map || entry_bits >= 33 ||
      !has_conversion(type & 7, pixel_bytes)) {
    report_error(message_bad_header);
    return nullptr;
  }
  auto reader = std::make_unique<targa_reader>();
  targa_reader* r = reader.get();
  r->width = width;
  r->kind = type & 7;
  r->pixel_bytes = pixel_bytes;
  r->run_length = type >= 9;
  // Descriptor bit 0x10 sets right_to_left; bit 0x20, read below, sets top_first.
  r->right_to_left = header[17] & 0x10;
  r->first_entry = pc_u16(header + 3);
  // The byte source is needed only for run-length rows.
  if (!r->file_row.allocate(int64_t(width) * 4 + 64) || (r->run_length && !r->source.open(width * 8 + 128))) {
    report_error(message_no_memory);
    return nullptr;
  }
  // Byte 0 is the length of the ID field that follows the header.
  stream_skip(&global_stream, header[0]);
  // The map is read only when the map type byte is nonzero; when it is zero, no map bytes are
  // passed over.
  if (header[1] > 0 && map_length >= 1) read_colour_map(r, map_length, entry_bits);
  const bool top_first = header[17] & 0x20;
  // Rows run bottom first unless descriptor bit 0x20 is set.
  image_record* document = read_pc_image_rows(spec, replace, {height, width, progress_item, !top_first, decode_targa_row, r});
  // Only 32-bit true colour puts file data in the mask byte, so the whole mask is marked changed.
  if (document != nullptr && r->kind == true_colour_kind && pixel_bytes == 4) {
    frisket_fields_of(document).mask_edited = 1;
    document->mask_changed_rect = {0, 0, document->height, document->width};
  }
  return document;
}

// A failed read leaves height and width as the caller set them; the values are not checked.
void tga_size_probe(short ref_num, int32_t* height, int32_t* width) {
  uint8_t header[header_bytes];
  if (!read_file_start(ref_num, header, header_bytes)) return;
  *height = pc_u16(header + 14);
  *width = pc_u16(header + 12);
}
