// Windows bitmaps: uncompressed, one plane of 4, 8 or 24 bits, stored bottom first.
#include <memory>

#include "fileformats/file_messages.h"
#include "fileformats/pc_images/pc_image_readers.h"
#include "fileformats/pc_images/pc_image_rows.h"
#include "shell/messages.h"
#include "shell/units.h"

namespace {

constexpr int32_t file_header_bytes = 14;
constexpr int32_t info_header_bytes = 40;
constexpr int32_t smallest_side = 5;
constexpr int16_t message_bad_header = 144;
constexpr int16_t message_unsupported = 147;
constexpr int16_t progress_item = 113;

struct bmp_reader {
  int32_t width;
  int32_t bits;
  int32_t row_bytes;  // a file row, padded to 4 bytes
  heap_block file_row;
  uint32_t colours[256];
};

// Reads one padded file row and unpacks it. At 4 bits the even pixel takes the high nibble and
// both nibbles index the table. At 8 bits each byte indexes the table. At 24 bits the bytes are
// blue, green, red. A short read fails the row.
bool decode_bmp_row(void* context, int32_t, uint32_t* out) {
  auto* r = static_cast<bmp_reader*>(context);
  uint8_t* row = r->file_row.bytes();
  if (stream_read(&global_stream, row, r->row_bytes) != 0) return false;
  if (r->bits == 4) {
    for (int32_t x = 0; x < r->width; ++x) out[x] = r->colours[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F];
  } else if (r->bits == 8) {
    for (int32_t x = 0; x < r->width; ++x) out[x] = r->colours[row[x]];
  } else {
    for (int32_t x = 0; x < r->width; ++x, row += 3) out[x] = pc_opaque | uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0];
  }
  return true;
}

}  // namespace

image_record* read_bmp(const image_name_info* spec, bool replace, bool) {
  io_buffer_release release_io_buffer;
  // release_io_buffer frees the buffer on every return below.
  if (!io_buffer_alloc(-65'536)) {
    report_error(message_no_memory);
    return nullptr;
  }
  open_read_stream(&global_stream, 0, 1, 0);
  uint8_t header[file_header_bytes + info_header_bytes] = {};
  // Both headers are read at once, and a short read fails the check. The height is read as signed,
  // so a negative one is below 5 and refused like any side under 5.
  const bool whole = stream_read(&global_stream, header, sizeof header) == 0;
  const uint8_t* info = header + file_header_bytes;
  const int32_t width = int32_t(pc_u32(info + 4)), height = int32_t(pc_u32(info + 8));
  if (!whole || header[0] != 'B' || header[1] != 'M' || width < smallest_side || height < smallest_side) {
    report_error(message_bad_header);
    return nullptr;
  }
  const int32_t bits = pc_u16(info + 14);
  // Only one plane of 4, 8 or 24 bits with compression field 0 is read.
  if (pc_u16(info + 12) != 1 || (bits != 4 && bits != 8 && bits != 24) || pc_u32(info + 16) != 0) {
    report_error(message_unsupported);
    return nullptr;
  }
  auto reader = std::make_unique<bmp_reader>();
  bmp_reader* r = reader.get();
  r->width = width;
  r->bits = bits;
  // Rows are padded to 4 bytes. Width 5 at 24 bits is 15 bytes, padded to 16; at 4 bits it is (5 +
  // 1) / 2 = 3 bytes, padded to 4.
  r->row_bytes = int32_t(((bits == 4 ? (int64_t(width) + 1) / 2 : int64_t(width) * (bits / 8)) + 3) / 4 * 4);
  if (width <= pc_largest_side && !r->file_row.allocate(int64_t(width) * 4 + 64)) {
    report_error(message_no_memory);
    return nullptr;
  }
  if (bits != 24) {
    // Entries the file does not hold stay black.
    uint8_t table[1024] = {};
    // The palette follows the info header, whose size is its first field. Each entry is blue,
    // green, red, reserved, so pc_u32 with the top byte masked gives 0x00RRGGBB.
    stream_seek(&global_stream, file_header_bytes + pc_u32(info));
    stream_read(&global_stream, table, sizeof table);
    for (int32_t i = 0; i < 256; ++i) r->colours[i] = pc_opaque | (pc_u32(table + 4 * i) & 0x00FF'FFFF);
  }
  // The pixel data starts at the offset held at byte 10 of the file header.
  stream_seek(&global_stream, pc_u32(header + 10));
  image_record* document = read_pc_image_rows(spec, replace, {height, width, progress_item, true, decode_bmp_row, r});
  // A resolution of 0 leaves the caller's default.
  if (document != nullptr) {
    // The file gives pixels per metre; dividing by 100 gives them per centimetre for the
    // conversion.
    const float per_metre = float(pc_u32(info + 24));
    if (per_metre > 0) document->resolution = float(per_cm_to_per_inch(per_metre / 100.0f));
  }
  return document;
}

// The sides are read at the same offsets read_bmp uses, unchecked; a short file leaves both
// untouched.
void bmp_size_probe(short ref_num, int32_t* height, int32_t* width) {
  uint8_t header[file_header_bytes + info_header_bytes];
  if (!read_file_start(ref_num, header, sizeof header)) return;
  *height = int32_t(pc_u32(header + file_header_bytes + 8));
  *width = int32_t(pc_u32(header + file_header_bytes + 4));
}
