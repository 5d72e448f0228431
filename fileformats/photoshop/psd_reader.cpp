// The Photoshop reader: header and image resources, the checks and set-up, the layer section
// (psd_layers.cpp) and the merged image, one stream a channel.
#include "fileformats/photoshop/psd_reader.h"

#include <algorithm>
#include <memory>

#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/reader_document.h"
#include "fileformats/heap_block.h"
#include "fileformats/image_kinds.h"
#include "fileformats/open_image_command.h"
#include "fileformats/photoshop/psd_document.h"
#include "fileformats/photoshop/psd_paths.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_records.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "shell/units.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Reads a Photoshop file into a document. read_psd runs three steps, each returning 0 or a
// message. read_sections checks the header, passes over the first section, walks the image
// resources for the resolution and for paths turned into friskets, and records where the layer
// information and the merged image start. check_channels limits the mode, depth and channel count.
// read_image makes the document, moves the friskets onto it and runs read_psd_layers, then either
// fills the document with paper or reads the merged image through one file_stream per channel. On
// failure read_psd reports positive messages, frees friskets still held in psd_document and
// disposes of a document it made for the file.
constexpr int32_t largest_side = 32767;
constexpr int64_t memory_margin = 128'000;
constexpr int64_t tile_store_margin = 64'000;
// Three colours and an alpha channel at most, which check_channels ensures.
constexpr int32_t most_merged_channels = 4;
enum : uint16_t { raw_data = 0, packbits_data = 1 };

bool read_u32(uint32_t* value) {
  uint8_t b[4];
  if (!psd_read(b, 4)) return false;
  *value = psd_u32(b);
  return true;
}

// A section that starts at the stream's position and ends within the file; false otherwise.
bool read_section(const psd_document& d, uint32_t* length, uint32_t* end) {
  if (!read_u32(length)) return false;
  const uint32_t at = stream_position(&global_stream);
  // With file length 1000, position 990 and length 20, the section is refused; min keeps a
  // position past the end from wrapping the subtraction.
  if (*length > d.file_length - std::min(at, d.file_length)) return false;
  *end = at + *length;
  return true;
}

// The image resources: the resolution, and the saved paths as friskets. A record that claims
// more than the section holds ends the walk.
int16_t walk_resources(psd_document* d) {
  uint32_t length = 0, end = 0;
  if (!read_section(*d, &length, &end)) return message_psd_damaged;
  heap_block data;
  // 12 bytes is the smallest record head: a 4-byte signature, 2-byte id, name length byte, pad
  // byte and 4-byte size.
  while (stream_position(&global_stream) + 12 <= end) {
    // Signature, id and name length; the signature is not checked.
    uint8_t head[7];
    if (!psd_read(head, 7)) return message_psd_damaged;
    const int16_t id = int16_t(psd_u16(head + 4));
    Str255 name;
    name[0] = head[6];
    if (!psd_read(name + 1, name[0])) return message_psd_damaged;
    // Name length byte plus name is padded to even: a name of length 0 takes one pad byte and one
    // of length 3 none.
    if ((name[0] + 1) % 2) stream_skip(&global_stream, 1);
    uint32_t size = 0;
    if (!read_u32(&size)) return message_psd_damaged;
    const uint32_t at = stream_position(&global_stream);
    // Data is padded to an even size; 64 bits keep the sum from wrapping.
    const uint64_t padded = uint64_t(size) + (size & 1);
    // A record that overruns the section ends the walk without refusing the file.
    if (at > end || padded > end - at) break;
    if (id == psd_resolution_resource && size >= psd_resolution_bytes) {
      uint8_t bytes[psd_resolution_bytes];
      if (!psd_read(bytes, psd_resolution_bytes)) return message_psd_damaged;
      swap_resolution_info(bytes, &d->resolution);
      d->has_resolution = true;
    } else if (id >= psd_first_path && id <= psd_last_path) {
      if (!data.allocate(size)) return message_no_memory;
      if (!psd_read(data.bytes(), int32_t(size))) return message_psd_damaged;
      // On failure the friskets made so far stay in d->friskets, and read_psd frees them.
      if (const int16_t message = read_psd_path(data.bytes(), int32_t(size), name, d->height, d->width, &d->friskets))
        return message;
    }
    // Moves past the padded data whatever part was read.
    stream_seek(&global_stream, uint32_t(at + padded));
  }
  stream_seek(&global_stream, end);
  return 0;
}

// The header and the sections up to the merged image's compression word.
int16_t read_sections(psd_document* d) {
  uint8_t bytes[psd_header_bytes];
  if (!psd_read(bytes, psd_header_bytes)) return message_psd_damaged;
  swap_psd_header(bytes, &d->header);
  const psd_header& h = d->header;
  if (h.signature != four_cc("8BPS") || h.version != 1 || h.height == 0 || h.width == 0) return message_psd_damaged;
  // Clamped to 32768 so that check_channels can refuse a too-large image with its own message.
  d->height = int32_t(std::min<uint32_t>(h.height, largest_side + 1));
  d->width = int32_t(std::min<uint32_t>(h.width, largest_side + 1));
  uint32_t length = 0, end = 0;
  if (!read_section(*d, &length, &end)) return message_psd_damaged;
  // The first section after the header is passed over unread.
  stream_seek(&global_stream, end);
  if (const int16_t message = walk_resources(d)) return message;
  // The layer and mask section's end is where the merged image's compression word lies.
  if (!read_section(*d, &length, &d->merged_start)) return message_psd_damaged;
  if (length > 0) {
    uint32_t info_length = 0, info_end = 0;
    if (!read_section(*d, &info_length, &info_end) || info_end > d->merged_start) return message_psd_damaged;
    // layer_count stays zero when the layer information is empty.
    d->layer_info_length = int32_t(std::min<uint32_t>(info_length, INT32_MAX));
    d->layer_info_start = stream_position(&global_stream);
    d->layer_info_end = info_end;
    uint8_t count[2];
    if (info_length > 0) {
      if (info_length < 2 || !psd_read(count, 2)) return message_psd_damaged;
      d->layer_count = int16_t(psd_u16(count));
    }
  }
  stream_seek(&global_stream, d->merged_start);
  return 0;
}

// Colour mode, depth and channels; the message that refuses the image, or 0.
int16_t check_channels(psd_document* d) {
  const psd_header& h = d->header;
  if ((h.mode != psd_rgb && h.mode != psd_greyscale && h.mode != psd_multichannel) || h.depth != 8)
    return message_psd_colour_mode;
  const bool rgb = h.mode == psd_rgb;
  // RGB needs three colour channels; grey and multichannel use channel 0 for all three colours.
  if (rgb && h.channels < 3) return message_psd_damaged;
  if (h.channels < 1) return message_psd_damaged;
  // RGB with 5 channels uses 4, with alpha; multichannel with 3 uses 2, with alpha.
  d->channels_used = std::min<int32_t>(h.channels, rgb ? 4 : 2);
  d->alpha = h.channels >= (rgb ? 4 : 2);
  if (d->height > largest_side || d->width > largest_side) return message_no_document;
  return 0;
}

// Room for the reading: when memory is short the tile store must be able to give it.
bool make_room(const psd_document& d, bool packbits) {
  // Four channels, width 1000, height 1000 and PackBits give 8000 + 4096 + 8000 = 20096 bytes.
  const int64_t size = int64_t(d.channels_used + 4) * d.width + 4096 +
                       (packbits ? int64_t(d.channels_used) * d.height * 2 : 0);
  if (size + memory_margin <= int64_t(FreeMem())) return true;
  // The tile store may fall short of size by up to the margin.
  if (int64_t(tile_free_bytes()) < size - tile_store_margin) return false;
  purge_tiles(Size(size));
  return true;
}

void set_resolution(const psd_document& d, image_record* document) {
  const bool per_cm = d.has_resolution && d.resolution.horizontal_unit == 2;
  // The resource holds 16.16 fixed point; 72 is used when there is no resource.
  const float value = d.has_resolution ? float(d.resolution.horizontal / 65'536.0) : 72.0f;
  document->resolution = float(per_cm ? per_cm_to_per_inch(value) : units_identity(value));
  // Unit 2 is per centimetre and 1 per inch.
  document->resolution_unit = per_cm ? 2 : 1;
}

// The merged image, a stream a channel over slices of the I/O buffer. With a background layer
// only its alpha channel is read, into the mask byte.
int16_t read_merged_image(const psd_document& d, uint16_t compression, uint32_t* row) {
  const int32_t n = d.channels_used, height = d.height, width = d.width;
  // The data follows the 2-byte compression word.
  const uint32_t data_start = d.merged_start + 2;
  heap_block counts, coded, values;
  if (!values.allocate(int64_t(width) * n + 16) || !coded.allocate(65'536)) return message_no_memory;
  file_stream streams[most_merged_channels] = {};
  uint32_t start = data_start;
  if (compression == packbits_data) {
    // Every row count of the channels used; the extra channels' follow and are passed over.
    const int64_t count_bytes = int64_t(height) * 2 * d.header.channels;
    if (count_bytes > int64_t(d.file_length) - data_start) return message_psd_damaged;
    if (!counts.allocate(int64_t(n) * height * 2)) return message_no_memory;
    // Only the first n channels' counts are read, since the rest are never decoded.
    if (!psd_read(counts.bytes(), n * height * 2)) return message_psd_damaged;
    start = uint32_t(data_start + count_bytes);
  }
  for (int32_t c = 0; c < n; ++c) {
    // Every channel stream shares the global stream's file.
    streams[c].pb.ioParam.ioRefNum = global_stream.pb.ioParam.ioRefNum;
    open_read_stream(&streams[c], int16_t(c), int16_t(n), 0);
    stream_seek(&streams[c], start);
    // A channel's data starts where the previous one's ends: the sum of its row counts, or height
    // * width raw bytes.
    start += compression == packbits_data ? sum_row_counts(counts.bytes() + 2 * c * height, height) : uint32_t(height) * width;
  }
  // The alpha channel is the last one used: 3 for RGB with alpha, 1 for grey with alpha.
  const int32_t alpha_channel = d.alpha ? n - 1 : -1;
  const bool grey = d.header.mode != psd_rgb;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t c = 0; c < n; ++c) {
      uint8_t* channel = values.bytes() + c * width;
      if (d.background && c != alpha_channel) {
        // The colours come from the bottom layer; this channel's data is passed over.
        const int32_t size = compression == packbits_data ? psd_u16(counts.bytes() + 2 * (c * height + y)) : width;
        // Skipped row by row so this channel's stream stays level with the rows.
        stream_skip(&streams[c], size);
        continue;
      }
      if (compression == packbits_data) {
        const int32_t size = psd_u16(counts.bytes() + 2 * (c * height + y));
        if (stream_read(&streams[c], coded.bytes(), size) != 0 || !unpack_psd_row(coded.bytes(), size, channel, width))
          return message_psd_damaged;
      } else if (stream_read(&streams[c], channel, width) != 0) {
        return message_psd_damaged;
      }
    }
    const uint8_t* v = values.bytes();
    const uint8_t* alpha = alpha_channel >= 0 ? v + alpha_channel * width : nullptr;
    // read_image reads the merged image with a background only when there is alpha, so alpha is
    // set here.
    if (d.background) {
      read_pixel_row(&d.document->image_grid, int16_t(y), 0, int16_t(width), row);
      for (int32_t x = 0; x < width; ++x) row[x] = (row[x] & 0x00FF'FFFF) | uint32_t(alpha[x]) << 24;
    } else {
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t mask = alpha != nullptr ? alpha[x] : 255u;
        // For grey and multichannel, channel 0 gives all three colours.
        const uint32_t red = v[x], green = grey ? v[x] : v[width + x], blue = grey ? v[x] : v[2 * width + x];
        row[x] = mask << 24 | red << 16 | green << 8 | blue;
      }
    }
    write_pixel_row(&d.document->image_grid, int16_t(y), 0, int16_t(width), row);
    progress.no_cancel_check = 1;
    // With layers, progress follows the file position, since layer reading has already moved it;
    // otherwise it follows the row.
    update_progress(d.layer_info_length > 0 ? uint16_t(std::min<int64_t>(int64_t(stream_position(&streams[0])) * 65'535 / d.file_length, 65'535))
                                            : uint16_t(std::min<int64_t>(int64_t(y) * 65'536 / height, progress_complete)));
    progress.no_cancel_check = 0;
  }
  return 0;
}

void show_watch() {
  // The cursor changes only when the resource is found.
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
}

// Everything after the header checks; the message that refuses the file, or 0.
int16_t read_image(psd_document* d, const image_name_info* spec, bool replace, bool* into_current) {
  uint8_t word[2];
  if (!psd_read(word, 2)) return message_psd_damaged;
  const uint16_t compression = psd_u16(word);
  // Only raw and PackBits are read.
  if (compression != raw_data && compression != packbits_data) return message_psd_compression;
  if (!make_room(*d, compression == packbits_data)) return message_no_memory;
  show_watch();
  *into_current = replace && current_document != nullptr;
  d->document = document_for_file(spec, replace, d->height, d->width, true);
  // A negative result is not reported again by read_psd.
  if (d->document == nullptr) return -1;  // its message was given
  image_record* document = d->document;
  // After the move the ring is empty, so read_psd's free does not touch the document's friskets.
  while (!ring_is_empty(&d->friskets)) {
    ring_node* f = d->friskets.next;
    ring_remove(f);
    ring_insert_after(document->frisket_ring.prev, f);
  }
  heap_block row;
  if (!row.allocate(int64_t(d->width) * 4 + 16)) return message_no_memory;
  set_resolution(*d, document);
  const bool has_layers = d->layer_info_length > 0 && d->layer_count != 0;
  if (has_layers) {
    if (const int16_t message = read_psd_layers(d)) return message;
  }
  // When every layer is a floater the merged image is not read; the document holds the paper
  // colour.
  if (d->paper) {
    if (!psd_fill_with_paper(*d)) return message_no_memory;
  } else if (!d->background || d->alpha) {
    stream_seek(&global_stream, d->merged_start + 2);
    if (const int16_t message = read_merged_image(*d, compression, row.longs())) return message;
  }
  // Every path that reaches here changed the mask byte, so the whole mask is marked changed.
  frisket_fields_of(document).mask_edited = 1;
  document->mask_changed_rect = {0, 0, document->height, document->width};
  return 0;
}

}  // namespace

bool psd_read(void* bytes, int32_t count) { return stream_read(&global_stream, bytes, count) == 0; }

// Rows get the new-image paper colour with a top byte of 0xFF; progress follows the row.
bool psd_fill_with_paper(const psd_document& d) {
  heap_block row;
  if (!row.allocate(int64_t(d.width) * 4)) return false;
  const uint32_t paper = open_image_neighbours.new_image_paper_colour() | 0xFF00'0000u;
  std::fill(row.longs(), row.longs() + d.width, paper);
  for (int32_t y = 0; y < d.height; ++y) {
    write_pixel_row(&d.document->image_grid, int16_t(y), 0, int16_t(d.width), row.longs());
    progress.no_cancel_check = 1;
    update_progress(uint16_t(std::min<int64_t>(int64_t(y) * 65'536 / d.height, progress_complete)));
    progress.no_cancel_check = 0;
  }
  return true;
}

void psd_progress(const psd_document& d) {
  progress.no_cancel_check = 1;
  // Position 500 in a 1000-byte file gives 32767; the max keeps an empty file from dividing by
  // zero.
  update_progress(uint16_t(std::min<int64_t>(int64_t(stream_position(&global_stream)) * 65'535 / std::max<uint32_t>(d.file_length, 1), 65'535)));
  progress.no_cancel_check = 0;
}

image_record* read_psd(const image_name_info* spec, bool replace, bool whole_document) {
  // Only whole documents are read.
  if (!whole_document) {
    report_error(message_unreadable_file);
    return nullptr;
  }
  io_buffer_release release_io_buffer;
  if (!io_buffer_alloc(-65'536)) {
    report_error(message_no_memory);
    return nullptr;
  }
  auto state = std::make_unique<psd_document>();
  psd_document* d = state.get();
  // Initialised before any step so the ring can be freed on every failure.
  ring_init(&d->friskets);
  d->file_length = uint32_t(open_read_stream(&global_stream, 0, 1, 0));
  Str255 message_text;
  GetIndString(message_text, 1, message_psd_progress);
  begin_progress(message_text);
  bool into_current = false;
  int16_t message = read_sections(d);
  if (message == 0) message = check_channels(d);
  if (message == 0) message = read_image(d, spec, replace, &into_current);
  // Progress is ended and cancellation cleared whatever the result.
  end_progress();
  progress.cancelled = 0;
  // On success the friskets are already on the document.
  if (message == 0) return d->document;
  free_frisket_ring(&d->friskets);
  // A negative message was given already.
  if (message > 0) report_error(message);
  if (d->document != nullptr && !into_current) dispose_image_record(d->document);
  return nullptr;
}

void psd_size_probe(short ref_num, int32_t* height, int32_t* width) {
  uint8_t bytes[psd_header_bytes];
  if (!read_file_start(ref_num, bytes, psd_header_bytes)) return;
  psd_header header;
  swap_psd_header(bytes, &header);
  // A header with another signature or version leaves height and width as they were.
  if (header.signature != four_cc("8BPS") || header.version != 1) return;
  *height = int32_t(std::min<uint32_t>(header.height, INT32_MAX));
  *width = int32_t(std::min<uint32_t>(header.width, INT32_MAX));
}

namespace {
// Photoshop files are always read as whole documents.
image_record* read_photoshop_document(const image_name_info* spec, bool replace, bool) {
  return read_psd(spec, replace, true);
}
}  // namespace

// The reader and the size probe are registered under the file type 8BPS.
void install_psd_reader() { install_image_reader(four_cc("8BPS"), read_photoshop_document, psd_size_probe); }
