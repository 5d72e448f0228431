// The GIF reader: the blocks before the first image, then its rows from the LZW decoder.
#include "fileformats/gif/gif_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/gif/gif_lzw.h"
#include "fileformats/heap_block.h"
#include "fileformats/image_kinds.h"
#include "fileformats/reader_document.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/units.h"
#include "toolbox/resources.h"

namespace {

// Sides are capped at 32767 because rows and widths go to write_pixel_row as int16_t.
constexpr int32_t largest_side = 32767;
constexpr Size working_memory = 200'000;
// The negative value asks io_buffer_alloc for a buffer of exactly 65,536 bytes.
constexpr int32_t io_buffer_bytes = 65'536;
constexpr int32_t block_buffer_bytes = 600;
constexpr int32_t portion_bytes = 300;  // the data read before each call of the decoder
constexpr int32_t least_index_bytes = 30'000;
// Colours carry 0xFF in their top byte and RGB in the low three bytes. Indices that no colour
// table covers stay opaque black.
constexpr uint32_t opaque = 0xFF00'0000;
// Pixels the data never reached get white RGB with a zero top byte.
constexpr uint32_t undecoded_pixel = 0x00FF'FFFF;
constexpr uint8_t extension_introducer = 0x21, image_separator = 0x2C, graphic_control_label = 0xF9;

// What the blocks before the first image give.
struct gif_layout {
  uint32_t colours[256];
  bool transparent;
  uint8_t transparent_index;
  int32_t width;
  int32_t height;
  bool interlaced;
};

// This is true only when all count bytes arrived. A short read counts as the file ending.
bool read_bytes(void* destination, int32_t count) { return stream_read(&global_stream, destination, count) == 0; }

bool read_colour_table(gif_layout* g, uint8_t packed) {
  // The low three flag bits n give 2^(n+1) entries. Flag 7 gives 256 (768 bytes, which is the
  // array's size), and flag 0 gives 2. Entries past the table keep their earlier colours.
  const int32_t entries = 2 << (packed & 7);
  uint8_t triples[256 * 3];
  if (!read_bytes(triples, entries * 3)) return false;
  for (int32_t i = 0; i < entries; ++i)
    g->colours[i] = opaque | uint32_t(triples[3 * i]) << 16 | uint32_t(triples[3 * i + 1]) << 8 | triples[3 * i + 2];
  return true;
}

// Reads the data sub-blocks up to their terminator; the first is kept in first (its length in
// *first_length) when asked for. False when the file ends first.
bool pass_sub_blocks(uint8_t* first = nullptr, int32_t* first_length = nullptr) {
  for (bool at_first = true;; at_first = false) {
    uint8_t length = 0;
    if (!read_bytes(&length, 1)) return false;
    if (length == 0) return true;
    // A sub-block length is one byte, so first needs at most 255 bytes. Later sub-blocks are
    // skipped unread.
    if (at_first && first != nullptr) {
      if (!read_bytes(first, length)) return false;
      *first_length = length;
    } else if (stream_skip(&global_stream, length) != 0) {
      return false;
    }
  }
}

// From the start of the file to the first image's data: 0, or the message that refuses the file.
int16_t read_to_image(gif_layout* g) {
  std::fill(std::begin(g->colours), std::end(g->colours), opaque);
  g->transparent = false;
  uint8_t screen[13];
  // The 13 bytes are the 6-byte signature and version, then the 7-byte logical screen descriptor.
  // Byte 10 holds the descriptor's flags, with 0x80 set when a global colour table follows.
  if (!read_bytes(screen, sizeof screen) || std::memcmp(screen, "GIF", 3) != 0) return message_not_gif;
  if (std::memcmp(screen + 3, "87a", 3) != 0 && std::memcmp(screen + 3, "89a", 3) != 0) return message_gif_version;
  if ((screen[10] & 0x80) && !read_colour_table(g, screen[10])) return message_not_gif;
  for (;;) {
    uint8_t introducer = 0;
    if (!read_bytes(&introducer, 1)) return message_not_gif;
    if (introducer == extension_introducer) {
      uint8_t label = 0;
      uint8_t control[255];
      int32_t control_length = 0;
      if (!read_bytes(&label, 1) || !pass_sub_blocks(control, &control_length)) return message_not_gif;
      // Bit 0 of the Graphic Control block's flags marks a transparent index, found in its fourth
      // byte. Each later such block overrides an earlier one.
      if (label == graphic_control_label && control_length >= 4 && (control[0] & 1)) {
        g->transparent = true;
        g->transparent_index = control[3];
      }
    } else if (introducer == image_separator) {
      uint8_t descriptor[9];
      if (!read_bytes(descriptor, sizeof descriptor)) return message_not_gif;
      // The image's left and top (bytes 0 to 3) are ignored. Width and height are little-endian.
      g->width = descriptor[4] | descriptor[5] << 8;
      g->height = descriptor[6] | descriptor[7] << 8;
      g->interlaced = (descriptor[8] & 0x40) != 0;
      // A local colour table overwrites the global one's entries, and only as many as it has.
      if ((descriptor[8] & 0x80) && !read_colour_table(g, descriptor[8])) return message_not_gif;
      return 0;
    } else {
      return message_not_gif;
    }
  }
}

// The image data's sub-blocks into the block buffer, a portion at a time.
struct gif_data {
  heap_block buffer;
  int32_t count = 0;
  bool ended = false;  // the terminating sub-block was met, or the file ended

  void fill() {
    // Whole sub-blocks are appended while fewer than 300 bytes are held. A sub-block is at most
    // 255 bytes, so count stays below 300 + 255 = 555, within the 600-byte buffer.
    while (!ended && count < portion_bytes) {
      uint8_t length = 0;
      if (!read_bytes(&length, 1) || length == 0) {
        ended = true;
        return;
      }
      const uint32_t before = stream_position(&global_stream);
      if (stream_read(&global_stream, buffer.bytes() + count, length) != 0) {
        // On a short read, only the bytes actually delivered (measured by how far the position
        // moved) are kept.
        count += int32_t(stream_position(&global_stream) - before);
        ended = true;
        return;
      }
      count += length;
    }
  }
};

// The rows of an interlaced image in the order they are stored: every 8th from 0, every 8th
// from 4, every 4th from 2, every 2nd from 1.
struct interlaced_rows {
  static constexpr int32_t starts[4] = {0, 4, 2, 1};
  static constexpr int32_t steps[4] = {8, 8, 4, 2};
  int32_t pass = 0;
  int32_t y = 0;
  // The row handed out is the current y. When a pass runs off the bottom, y jumps to the next
  // pass's start, skipping passes with no rows. For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5,
  // 7, 9.
  int32_t next(int32_t height) {
    const int32_t row = y;
    y += steps[pass];
    while (y >= height && pass < 3) y = starts[++pass];
    return row;
  }
};

void show_transparency(image_record* document, gif_layout* g) {
  // Only the transparent index keeps 0xFF in its top byte; every other colour gets 0. The whole
  // image is then marked as a changed mask area.
  for (int32_t i = 0; i < 256; ++i) g->colours[i] = (g->colours[i] & 0x00FF'FFFF) | (i == g->transparent_index ? opaque : 0);
  frisket_fields_of(document).mask_edited = 1;
  document->mask_changed_rect = {0, 0, document->height, document->width};
}

// Decodes every row into the document: 0, or the message of a decoding failure.
int16_t decode_rows(image_record* document, const gif_layout& g, int32_t bits, gif_lzw_state* lzw, gif_data* data,
                    heap_block* indices, int32_t index_bytes, uint32_t* out) {
  const int32_t width = g.width, height = g.height;
  // index collects decoded pixel values. pending counts those not yet written to a row, and they
  // always start at index[0].
  uint8_t* index = indices->bytes();
  int32_t pending = 0;
  bool first = true, decoding = true;
  interlaced_rows order;
  for (int32_t r = 0; r < height; ++r) {
    const int32_t y = g.interlaced ? order.next(height) : r;
    while (decoding && pending < width) {
      data->fill();
      const uint8_t* in = data->buffer.bytes();
      int32_t count = data->count;
      uint8_t* decoded = index + pending;
      // At this point pending < width and index_bytes ≥ max(2·width + 64, 30000), so room always
      // exceeds the decoder's 4097-byte reserve.
      int32_t room = index_bytes - pending;
      const gif_lzw_result result = gif_lzw_decode(lzw, &in, &count, &decoded, &room, bits, first);
      first = false;
      pending = int32_t(decoded - index);
      // Input the decoder left unused moves to the buffer's start, so the next fill appends after
      // it.
      std::memmove(data->buffer.bytes(), in, size_t(count));
      data->count = count;
      if (result == gif_lzw_result::failed) return message_gif_damaged;
      if (result == gif_lzw_result::pool_full) return message_gif_pool_full;
      // The decoder stops short of a row only when the input ran out.
      if (result == gif_lzw_result::ended || (data->ended && pending < width)) decoding = false;
    }
    // A row the data did not fully reach keeps what was decoded, and the rest of it is filled with
    // undecoded_pixel. Rows after decoding stops are entirely undecoded_pixel.
    const int32_t decoded = std::min(pending, width);
    for (int32_t x = 0; x < decoded; ++x) out[x] = g.colours[index[x]];
    std::fill(out + decoded, out + width, undecoded_pixel);
    // Pixels beyond this row move to the front for the next one.
    std::memmove(index, index + decoded, size_t(pending - decoded));
    pending -= decoded;
    write_pixel_row(&document->image_grid, int16_t(y), 0, int16_t(width), out);
    progress.no_cancel_check = 1;
    // Progress is r / height scaled to 65536, in 64 bits because r·65536 overflows 32 bits near r
    // = 32767. For example, row 50 of 100 gives 32768.
    update_progress(uint16_t(std::min<int64_t>(int64_t(r) * 65'536 / height, progress_complete)));
    progress.no_cancel_check = 0;
  }
  return 0;
}

}  // namespace

image_record* gif_read(const image_name_info* spec, bool replace, bool) {
  // The buffer is released on every return, including the failed allocation just below.
  io_buffer_release release_io_buffer;
  if (!ensure_memory(working_memory) || !io_buffer_alloc(-io_buffer_bytes)) {
    report_error(message_no_memory);
    return nullptr;
  }
  // The stream reads slice 0 of 1, starting at offset 0 of the file.
  open_read_stream(&global_stream, 0, 1, 0);
  auto layout = std::make_unique<gif_layout>();
  gif_layout* g = layout.get();
  if (const int16_t message = read_to_image(g); message != 0) {
    report_error(message);
    return nullptr;
  }
  uint8_t bits = 0;
  // The byte after the image descriptor and colour table is the LZW minimum code size, which here
  // is the bits per pixel value the decoder uses.
  if (!read_bytes(&bits, 1) || bits < 1 || bits > 8) {
    report_error(message_not_gif);
    return nullptr;
  }
  const int32_t width = g->width, height = g->height;
  const bool makeable = width >= 1 && height >= 1 && width <= largest_side && height <= largest_side;
  // Indices need room for a row plus the decoder's reserve, and at least 30,000 bytes. A width of
  // 20,000 gives 40,064.
  const int32_t index_bytes = std::max(width * 2 + 64, least_index_bytes);
  heap_block out, indices;
  gif_data data;
  // Four bytes per pixel for one output row. Buffers are allocated only for a size that can become
  // a document.
  if (makeable && (!out.allocate(int64_t(width) * 4 + 64) || !indices.allocate(index_bytes) ||
                   !data.buffer.allocate(block_buffer_bytes))) {
    report_error(message_no_memory);
    return nullptr;
  }
  // A document read into the current one is not disposed on failure. Only a new one is.
  const bool into_current = replace && current_document != nullptr;
  image_record* document = document_for_file(spec, replace, height, width, makeable);
  if (document == nullptr) return nullptr;
  if (g->transparent) show_transparency(document, g);
  auto lzw = std::make_unique<gif_lzw_state>();
  heap_block table, pool;
  if (!table.allocate(int64_t(gif_table_entries) * int64_t(sizeof(gif_string))) || !pool.allocate(gif_pool_bytes)) {
    if (!into_current) dispose_image_record(document);
    report_error(message_no_memory);
    return nullptr;
  }
  // The table and pool are separate heap blocks. They are released when gif_read returns, after
  // decoding has finished with them.
  lzw->table = reinterpret_cast<gif_string*>(table.pointer);
  lzw->pool = pool.bytes();
  Str255 message;
  GetIndString(message, 1, message_gif_progress);
  begin_progress(message);
  const int16_t failure = decode_rows(document, *g, bits, lzw.get(), &data, &indices, index_bytes, out.longs());
  end_progress();
  if (failure != 0) {
    if (!into_current) dispose_image_record(document);
    report_error(failure);
    return nullptr;
  }
  // GIF carries no resolution of its own, so 72 per inch is set.
  document->resolution = float(units_identity(72.0f));
  return document;
}

void gif_probe(short ref_num, int32_t* height, int32_t* width) {
  // The shared stream is cleared, and only its reference is set, before the buffer and stream are
  // made.
  global_stream = {};
  global_stream.pb.ioParam.ioRefNum = ref_num;
  if (!io_buffer_alloc(-io_buffer_bytes)) return;
  io_buffer_release release_io_buffer;
  open_read_stream(&global_stream, 0, 1, 0);
  gif_layout layout;
  // Reading stops at the first image descriptor, so the decoder is never run here.
  if (read_to_image(&layout) != 0) return;
  *height = layout.height;
  *width = layout.width;
}

void install_gif_reader() { install_image_reader(four_cc("GIFf"), gif_read, gif_probe); }
