// The native image reader: headers, rows and layer items.
#include "fileformats/native_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileformats/file_messages.h"
#include "fileformats/native_format.h"
#include "imagestore/image/guide_nodes.h"
#include "imagestore/image/ruler_settings.h"
#include "floaters/reference/reference_transform.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_block.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_records.h"
#include "masks/shape_items.h"
#include "shell/messages.h"
#include "shell/number_texts.h"
#include "shell/pstrings.h"
#include "shell/rects.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

namespace {

constexpr float centimetres_per_inch = 2.54f;
constexpr int32_t item_params_bytes = 340;
constexpr int16_t composite_method_limit = 24;
constexpr Fixed largest_maximum_feather = 1000 << 16;
// A row record is at least its head and one coded byte pair.
constexpr int32_t smallest_row_record = 6;
// Layer items lie within these coordinates, so that the view's 16.16 arithmetic, which takes
// them relative to a window's centre, cannot overflow.
constexpr int32_t lowest_item_edge = -16384, highest_item_edge = 32767;

// row results
enum : int16_t { row_ok = 0, row_none_left = 1, row_undecodable = 2, row_bad_length = 3 };

struct native_reader {
  native_header header;
  file_stream* stream;
  uint32_t base;
  uint32_t file_length;
  int32_t rows_read;
  int32_t height;
  int32_t width;
  int32_t row_bytes;
  int32_t longest_record;
  bool plain;
  bool rescale;
  bool has_tree;
  bool chunks_damaged;  // a chunk list of this header runs past the file or does not add up
  float resolution;
  uint8_t level_map[256];
  huffman_tree tree;
  std::vector<uint8_t> record, previous, row;
};
using reader_ptr = std::unique_ptr<native_reader>;

int16_t channels_of(uint16_t kind) {
  switch (kind) {
    case 2: case 3: case 4: return 3;
    case 7: return 2;  // channel 1: the wet layer, when the document has one
    default: return 1;
  }
}

// The reader of the header at offset; none when the header cannot be read or makes no sense.
reader_ptr open_native_header(file_stream* stream, uint32_t offset, uint32_t file_length) {
  if (uint64_t(offset) + native_header_bytes > file_length) return nullptr;
  auto reader = std::make_unique<native_reader>();
  reader->stream = stream;
  reader->base = offset;
  reader->file_length = file_length;
  uint8_t bytes[native_header_bytes];
  stream_seek(stream, offset);
  if (stream_read(stream, bytes, native_header_bytes) != 0) return nullptr;
  native_header& h = reader->header;
  decode_native_header(bytes, &h);
  if (h.levels < 2 || h.levels > 256 || h.height < 0 || h.width < 0) return nullptr;
  for (int16_t c = channels_of(h.pixel_kind); c < 4; ++c) h.channel_offsets[c] = 0;
  reader->height = h.height;
  reader->width = h.width;
  reader->rescale = h.levels != 256;
  for (int i = 0; i < 256; ++i) {
    reader->level_map[i] = uint8_t(i < h.levels ? (reader->rescale ? 255 * i / (h.levels - 1) : i) : 255);
  }
  const float resolution = float((uint32_t(h.word30) << 16) | h.word32) / 65536.0f;
  reader->resolution = resolution == 0.0f                       ? 72.0f
                       : (h.flags & native_per_centimetre) != 0 ? resolution * centimetres_per_inch
                                                                : resolution;
  reader->plain = (h.flags & native_plain_rows) != 0;
  if (!(h.flags & native_no_level_table)) stream_skip(stream, h.pixel_kind == 1 ? 4 * h.levels : h.levels);
  if (h.height == 0 || h.width == 0 || (h.flags & native_no_rows)) return reader;
  if (h.node_count >= huffman_tree_capacity) return nullptr;
  if (h.node_count < 1) {
    if (!load_default_tree(&reader->tree)) return nullptr;
  } else {
    std::vector<uint8_t> nodes(size_t(h.node_count) * 4);
    if (stream_read(stream, nodes.data(), int32_t(nodes.size())) != 0) return nullptr;
    if (!decode_file_tree(nodes.data(), h.node_count, &reader->tree)) return nullptr;
  }
  reader->has_tree = true;
  reader->row_bytes = native_row_bytes(h.pixel_kind, h.width);
  reader->longest_record = longest_row_record(reader->row_bytes);
  reader->record.resize(size_t(reader->longest_record) + 32);
  reader->previous.resize(size_t(reader->row_bytes) + 16);
  reader->row.resize(size_t(reader->row_bytes) + 16);
  return reader;
}

void seek_native_channel(native_reader* reader, int16_t channel) {
  stream_seek(reader->stream, reader->base + reader->header.channel_offsets[channel]);
  reader->rows_read = 0;
}

// Rows of the wet layer cover its rectangle: the row size follows the rectangle's width.
void set_row_width(native_reader* reader, int32_t height, int32_t width) {
  reader->height = height;
  reader->width = width;
  reader->row_bytes = native_row_bytes(reader->header.pixel_kind, int16_t(width));
  reader->longest_record = longest_row_record(reader->row_bytes);
  reader->record.resize(size_t(reader->longest_record) + 32);
  reader->previous.resize(size_t(reader->row_bytes) + 16);
  reader->row.resize(size_t(reader->row_bytes) + 16);
}

// The next row of the channel as 32-bit pixels: 0, or a row_* result, or the stream's error.
int16_t read_native_row(native_reader* reader, uint32_t* out) {
  if (reader->rows_read >= reader->height) return row_none_left;
  if (!reader->has_tree || reader->row_bytes == 0) return row_undecodable;
  file_stream* stream = reader->stream;
  uint8_t* row = reader->row.data();
  const int32_t n = reader->row_bytes;
  if (reader->plain) {
    if (stream_read(stream, row, n) != 0) return stream->kept_error;
  } else {
    uint8_t* record = reader->record.data();
    if (stream_read(stream, record, row_record_head) != 0) return stream->kept_error;
    const int32_t length = int16_t(read_be16(record + 2));
    if (length < smallest_row_record || length > reader->longest_record) return row_bad_length;
    if (stream_read(stream, record + row_record_head, length - row_record_head) != 0) return stream->kept_error;
    if (!decode_row_record(record, length, &reader->tree, row, n)) return row_undecodable;
    unpredict_row(row, reader->previous.data(), reader->rows_read == 0, n);
  }
  ++reader->rows_read;
  const native_header& h = reader->header;
  const int32_t width = reader->width;
  // Kinds 1 to 4 have rows of one byte a pixel, which neither conversion below reads.
  if (h.pixel_kind != native_grey && h.pixel_kind != native_rgb_mask) return row_undecodable;
  if (h.pixel_kind == native_grey) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t ink = row[x] < h.levels ? row[x] : h.levels - 1;
      const uint32_t grey = reader->level_map[h.levels - 1 - ink];
      out[x] = 0xFF00'0000u | grey << 16 | grey << 8 | grey;
    }
    return row_ok;
  }
  const uint8_t* map = reader->level_map;
  for (int32_t x = 0; x < width; ++x) {
    uint8_t m, r, g, b;
    if (reader->plain) {
      m = row[4 * x], r = row[4 * x + 1], g = row[4 * x + 2], b = row[4 * x + 3];
    } else {
      m = row[x], r = row[width + x], g = row[2 * width + x], b = row[3 * width + x];
    }
    out[x] = uint32_t(map[m]) << 24 | uint32_t(map[r]) << 16 | uint32_t(map[g]) << 8 | map[b];
  }
  return row_ok;
}

// Reads the channel's rows into a grid at (top, left); false after reporting a row error.
bool read_channel(native_reader* reader, int16_t channel, tile_grid* grid, int16_t top, int16_t left,
                  std::vector<uint32_t>* pixels) {
  seek_native_channel(reader, channel);
  pixels->resize(size_t(reader->width) + 16);
  for (int32_t y = 0; y < reader->height; ++y) {
    if (read_native_row(reader, pixels->data()) != row_ok) {
      report_error(message_damaged_rows);
      return false;
    }
    write_pixel_row(grid, int16_t(top + y), left, int16_t(reader->width), pixels->data());
  }
  return true;
}

// Whether the file is long enough for the channel's rows, before memory is made for them: a row
// takes row_bytes when plain and at least a record head otherwise.
bool rows_fit(const native_reader* reader, int16_t channel) {
  if (!reader->has_tree || reader->row_bytes == 0) return false;
  const uint64_t start = uint64_t(reader->base) + reader->header.channel_offsets[channel];
  const uint64_t smallest_row = reader->plain ? uint64_t(reader->row_bytes) : smallest_row_record;
  return start + uint64_t(reader->height) * smallest_row <= reader->file_length;
}

Handle chunk(native_reader* reader, const char (&type)[5]) {
  chunk_result result;
  Handle data = read_chunk(reader->stream, reader->base, reader->header, four_cc(type), reader->file_length, &result);
  if (result == chunk_damaged) reader->chunks_damaged = true;
  return data;
}

void read_note(native_reader* reader, cruiser* item) {
  Handle note = chunk(reader, "NOTE");
  if (note == nullptr) return;
  if (GetHandleSize(note) >= Size(note_text_bytes)) {
    allocate_note_text(item);
    if (item->note_text != nullptr) std::memcpy(item->note_text, *note, note_text_bytes);
  }
  DisposeHandle(note);
}

// A floater's friskets, active; its maximum feather becomes the room between them and its
// edges (at most 1000 pixels, never below its feather).
void read_floater_friskets(native_reader* reader, image_record* floater) {
  Handle block = chunk(reader, "QJKT");
  if (block == nullptr) return;
  const bool unpacked = unpack_frisket_ring(&floater->frisket_ring, block, 1, nullptr);
  DisposeHandle(block);
  if (!unpacked || ring_is_empty(&floater->frisket_ring)) return;
  long_rect area;
  empty_long_rect(&area);
  for_each_frisket(&floater->frisket_ring, [&](frisket_shape* f) { union_long_rect(f->bounds, &area); });
  const int64_t room[4] = {area.min.first, area.min.second, (int64_t(floater->width) << 16) - area.max.first,
                           (int64_t(floater->height) << 16) - area.max.second};
  int64_t maximum = largest_maximum_feather;
  for (const int64_t r : room) maximum = std::min(maximum, r);
  floater->maximum_feather = Fixed(std::max<int64_t>(maximum, floater->feather));
}

// The document's friskets stay as they were saved (inactive, pending or stale ones too), over
// the mask read from the file.
void read_document_friskets(native_reader* reader, image_record* document) {
  Handle block = chunk(reader, "QJKT");
  if (block == nullptr) return;
  read_frisket_chunk(document, block);
  DisposeHandle(block);
}

void read_document_chunks(native_reader* reader, image_record* document) {
  if (Handle colour = chunk(reader, "PCOL")) {
    if (GetHandleSize(colour) >= 4) std::memcpy(&document->paper_colour, *colour, 4);
    DisposeHandle(colour);
  }
  free_note_text(&document->header);
  read_note(reader, &document->header);
  read_document_friskets(reader, document);
  document->wrap_on = 0;
  document->wrap_kind = 1;
  document->wrap_offset = 0;
  document->wrap_extra[0] = document->wrap_extra[1] = 0;
  if (Handle wrap = chunk(reader, "WRAP")) {
    if (GetHandleSize(wrap) >= 10) {
      uint16_t words[5];
      std::memcpy(words, *wrap, sizeof words);
      document->wrap_on = uint8_t(words[0] & 0xFF);
      document->wrap_kind = int16_t(words[1]);
      document->wrap_offset = int16_t(words[2]);
      document->wrap_extra[0] = int16_t(words[3]);
      document->wrap_extra[1] = int16_t(words[4]);
    }
    DisposeHandle(wrap);
  }
  if (document->guides != nullptr) {
    remove_guide_nodes(document->guides);
    if (Handle guides = chunk(reader, "GUID")) {
      load_guides(document, guides);
      DisposeHandle(guides);
    }
  }
  if (Handle rulers = chunk(reader, "RULR")) {
    load_ruler_settings(document, rulers);
    DisposeHandle(rulers);
  }
}

// The layer item's parameters from its "IPAR" chunk; its depth (1 at the top level) or 0 when
// the chunk is missing, which leaves the item where it was appended.
int16_t read_item_params(native_reader* reader, cruiser* item) {
  Handle params = chunk(reader, "IPAR");
  if (params == nullptr) return 0;
  if (GetHandleSize(params) < item_params_bytes) {
    DisposeHandle(params);
    return 0;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(*params);
  auto field16 = [p](int o) { int16_t v; std::memcpy(&v, p + o, 2); return v; };
  auto field32 = [p](int o) { uint32_t v; std::memcpy(&v, p + o, 4); return v; };
  const int16_t depth = std::max<int16_t>(field16(28), 1);
  item->selected = p[8];
  item->depth = depth;
  item->open = 0;
  if (p[32] > 0) copy_pstring32(item->name, p + 32);
  if (item->kind == cruiser_image) {
    image_record* floater = image_of(item);
    floater->feather = Fixed(field32(0));
    floater->maximum_feather = Fixed(field32(4));
    floater->feather_on = floater->feather > 0;
    const int16_t method = field16(12);
    floater->composite_method = method >= 0 && method <= composite_method_limit ? method : 0;
    floater->opacity = uint16_t(field16(30));
    if ((p[ipar_mask_pair] & ~3) == ipar_mask_pair_mark) {
      floater->floating_flags[2] = p[ipar_mask_pair] & 1;
      floater->floating_flags[0] = (p[ipar_mask_pair] >> 1) & 1;
    }
    item->flags = field32(336);
    // The reference fields wait for the source (see read_layer_items): until it is read the
    // floater is an ordinary one. The holders count is the image store's own and is never taken
    // from a file.
    floater->reference_kind = 0;
    floater->reference_mode = p[ipar_use_source_mask];
    floater->reference_state = field16(ipar_reference_extra);
    for (int word = 0; word < 12; ++word)
      floater->reference_transform[word] = Fixed(field32(ipar_reference_transform + 4 * word));
  }
  DisposeHandle(params);
  return depth;
}

void set_layer_name(cruiser* item, int16_t number) {
  Str255 format;
  GetIndString(format, 1, message_layer_name);
  const std::string text =
      fill_numbers(std::string_view(reinterpret_cast<const char*>(format + 1), format[0]), {double(number)});
  Str255 name;
  name[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(name + 1, text.data(), name[0]);
  copy_pstring32(item->name, name);
}

// The stored shape with its points, note and sub-shapes at the stream's position, into shape:
// 0, or the message for a record that is damaged or leads past the file (549) or for memory
// that is short (548).
int16_t read_shape_item_chunk(file_stream* stream, uint32_t file_length, shape_item* shape, int16_t nesting) {
  constexpr int16_t damaged = message_shape_unreadable, no_memory = message_no_shape_memory;
  constexpr int32_t longest_record = 512;
  constexpr int32_t smallest_stored_shape = shape_record_bytes + int32_t(sizeof(shape_point)) + 2;
  uint8_t record[longest_record];
  if (stream_read(stream, record, 2) != 0) return damaged;
  const int32_t length = read_be16(record);
  if (length < shape_record_bytes || length > longest_record) return damaged;
  if (stream_read(stream, record + 2, length - 2) != 0) return damaged;
  int16_t stored_length = 0;
  uint32_t sub_shapes = 0;
  if (!read_shape_item(shape, record, &stored_length, &sub_shapes)) return damaged;
  const auto remaining = [&] { return int64_t(file_length) - int64_t(stream_position(stream)); };
  const int64_t point_bytes = (int64_t(shape->point_count) + 1) * int64_t(sizeof(shape_point));
  if (point_bytes > remaining()) return damaged;
  shape->points = NewHandle(Size(point_bytes));
  if (shape->points == nullptr) return no_memory;
  HLock(shape->points);
  auto* words = reinterpret_cast<uint32_t*>(*shape->points);
  const bool points_read = stream_read(stream, words, int32_t(point_bytes)) == 0;
  for (int64_t i = 0; i < point_bytes / 4; ++i) words[i] = read_be32(reinterpret_cast<uint8_t*>(words + i));
  HUnlock(shape->points);
  uint8_t note_length_bytes[2];
  if (!points_read || stream_read(stream, note_length_bytes, 2) != 0) return damaged;
  const int32_t note_length = (read_be16(note_length_bytes) + 1) & ~1;
  if (note_length > remaining()) return damaged;
  if (note_length > 0) {
    allocate_note_text(&shape->header);
    if (shape->header.note_text == nullptr) return no_memory;
    const int32_t kept = std::min<int32_t>(note_length, note_text_bytes);
    if (stream_read(stream, shape->header.note_text, kept) != 0 || stream_skip(stream, note_length - kept) != 0)
      return damaged;
    shape->header.note_text[0] = uint8_t(std::min<int32_t>(shape->header.note_text[0], kept - 1));
  }
  if (sub_shapes > 0 && (nesting >= native_nesting_limit || int64_t(sub_shapes) * smallest_stored_shape > remaining()))
    return damaged;
  for (uint32_t i = 0; i < sub_shapes; ++i) {
    shape_item* sub = new_shape_item();
    if (sub == nullptr) return no_memory;
    ring_insert_after(shape->sub_shapes.prev, &sub->header.links);
    if (const int16_t message = read_shape_item_chunk(stream, file_length, sub, int16_t(nesting + 1))) return message;
  }
  return 0;
}

// A shape layer item read from the header's stream position; none after message 548 (no
// memory) or 549 (damaged). Shapes are read only while the shape records are installed.
cruiser* read_shape_layer(native_reader* reader) {
  if (!shape_items_installed()) {
    report_error(message_shape_unreadable);
    return nullptr;
  }
  shape_item* shape = new_shape_item();
  if (shape == nullptr) {
    report_error(message_no_shape_memory);
    return nullptr;
  }
  if (const int16_t message = read_shape_item_chunk(reader->stream, reader->file_length, shape, 0)) {
    dispose_cruiser(&shape->header);
    report_error(message);
    return nullptr;
  }
  return &shape->header;
}

// An image layer item is read only when its pixel kind is one the rows can be read as, it lies
// where the view can place it, and the file can hold its rows.
bool image_item_fits(const native_reader* reader) {
  const native_header& h = reader->header;
  const int32_t bottom = int32_t(h.top) + h.height, right = int32_t(h.left) + h.width;
  return (h.pixel_kind == native_grey || h.pixel_kind == native_rgb_mask) && h.top >= lowest_item_edge &&
         h.left >= lowest_item_edge && bottom <= highest_item_edge && right <= highest_item_edge &&
         rows_fit(reader, 0);
}

struct item_loop {
  image_record* document;
  cruiser* parents[native_nesting_limit + 1];
  int16_t level = 0;
  int16_t name_counter = 1;
};

void append_item(item_loop& loop, cruiser* item) {
  cruiser* parent = loop.parents[loop.level];
  ring_insert_after(parent->children.prev, &item->links);
}

// An appended item of a lower depth than the current level closes the groups above it and
// moves to the end of the holder it then belongs to.
void nest_item(item_loop& loop, cruiser* item, int16_t depth) {
  const int16_t appended_at = loop.level;
  while (depth < loop.level + 1 && loop.level > 0) --loop.level;
  if (loop.level == appended_at) return;
  ring_remove(&item->links);
  append_item(loop, item);
}

// The reference kind that the item's "IPAR" chunk gives (0 without one).
uint8_t stored_reference_kind(native_reader* reader) {
  Handle params = chunk(reader, "IPAR");
  const uint8_t kind = params != nullptr && GetHandleSize(params) >= item_params_bytes
                           ? reinterpret_cast<const uint8_t*>(*params)[ipar_reference_kind]
                           : 0;
  if (params) DisposeHandle(params);
  return kind;
}

// A reference floater's source: an image item read like a floater, in no list; none (with the
// message) when it cannot be read.
image_record* read_reference_source(native_reader* reader, std::vector<uint32_t>* pixels) {
  const native_header& h = reader->header;
  if (!image_item_fits(reader)) {
    report_error(message_damaged_rows);
    return nullptr;
  }
  image_record* source = new_image(h.height, h.width, nullptr);
  if (source == nullptr) {
    report_error(message_no_layer_memory);
    return nullptr;
  }
  source->zoom_index = floater_zoom_mark;
  source->header.bounds = {h.top, h.left, int16_t(h.top + h.height), int16_t(h.left + h.width)};
  source->opacity = h.word30;
  if (!read_channel(reader, 0, &source->image_grid, 0, 0, pixels)) {
    dispose_image_record(source);
    return nullptr;
  }
  read_item_params(reader, &source->header);
  if (h.flags & native_has_friskets) read_floater_friskets(reader, source);
  read_note(reader, &source->header);
  return source;
}

// The floater becomes a reference floater over the source, its only holder; false when its
// stored transform is singular (the inverse words are recomputed from the forward ones).
bool attach_reference_source(image_record* floater, image_record* source) {
  if (!recompute_reference_inverse(floater->reference_transform)) return false;
  floater->reference_kind = 1;
  floater->reference_source = source;
  return true;
}

void make_current(image_record* document, cruiser* item) {
  document->header.selected = 1;
  document->current_item = item;
  document->header.bounds = item->bounds;
}

// Reads the layer items after the document's header; stops (keeping what was read) at the
// first item that cannot be read. A damaged chunk list of the document or of an item gives the
// message once the chain is read.
void read_layer_items(native_reader* document_reader, image_record* document, std::vector<uint32_t>* pixels) {
  item_loop loop;
  loop.document = document;
  loop.parents[0] = &document->header;
  reader_ptr reader;
  native_reader* last = document_reader;
  bool skip_source = false;
  image_record* pending_reference = nullptr;  // its source is the next item
  bool chunks_damaged = false;
  while (last->header.next_header_offset != 0) {
    tiles_idle();
    chunks_damaged |= last->chunks_damaged;
    const uint64_t next = uint64_t(last->base) + last->header.next_header_offset;
    // Headers only go forward, so a chain cannot loop.
    if (last->header.next_header_offset < native_header_bytes) {
      report_error(message_damaged_rows);
      return;
    }
    // A header that cannot be read, or finds no memory, ends the items with the memory message.
    const uint32_t file_length = last->file_length;
    reader = next < file_length ? open_native_header(last->stream, uint32_t(next), file_length) : nullptr;
    if (reader == nullptr) {
      report_error(message_no_memory);
      return;
    }
    last = reader.get();
    const native_header& h = reader->header;
    if (skip_source) {
      // The source of a reference floater over a pyramid: the floater keeps its own pixels, the
      // source is not kept. A source may itself be a reference floater, whose source follows it.
      skip_source = stored_reference_kind(reader.get()) != 0;
      continue;
    }
    if (pending_reference != nullptr && h.height != 0 && h.width != 0 && !(h.flags & native_no_rows)) {
      // The source of the reference floater read before: kept by it, in no list. A source may
      // itself be a reference floater, whose source follows it.
      image_record* source = read_reference_source(reader.get(), pixels);
      if (source == nullptr) return;
      if (!attach_reference_source(pending_reference, source)) dispose_image_record(source);
      pending_reference = nullptr;
      const uint8_t kind = stored_reference_kind(reader.get());
      if (kind == 1) pending_reference = source;
      skip_source = kind > 1;
      continue;
    }
    // A reference floater without an image after it stays an ordinary floater.
    pending_reference = nullptr;
    if (h.height == 0 && h.width == 0 && (h.flags & native_no_rows)) {
      cruiser* shape = read_shape_layer(reader.get());
      if (shape == nullptr) return;
      append_item(loop, shape);
      nest_item(loop, shape, std::max<int16_t>(shape->depth, 1));
      if (h.flags & native_current_item) make_current(document, shape);
      continue;
    }
    if (h.height != 0 && h.width != 0 && !image_item_fits(reader.get())) {
      report_error(message_damaged_rows);
      return;
    }
    cruiser* item;
    if (h.height == 0 || h.width == 0) {
      item = new_group_cruiser();
    } else {
      image_record* floater = new_image(h.height, h.width, nullptr);
      if (floater != nullptr) {
        floater->zoom_index = floater_zoom_mark;
        floater->opacity = h.word30;
        floater->feather = Fixed(h.feather);
        floater->feather_on = Fixed(h.feather) > 0;
        floater->mask_state[2] = (h.flags & native_frisket_shown) != 0;
        floater->mask_state[3] = (h.flags & native_frisket_drawn) != 0;
        floater->floating_flags[1] = (h.flags & native_floating) != 0;
      }
      item = reinterpret_cast<cruiser*>(floater);
    }
    if (item == nullptr) {
      report_error(message_no_layer_memory);
      return;
    }
    item->bounds = {h.top, h.left, int16_t(h.top + h.height), int16_t(h.left + h.width)};
    set_layer_name(item, loop.name_counter++);
    append_item(loop, item);
    // A floater whose rows cannot be read stays in the list with the rows read before the damage.
    if (item->kind == cruiser_image && !read_channel(reader.get(), 0, &image_of(item)->image_grid, 0, 0, pixels))
      return;
    if (h.flags & native_current_item) make_current(document, item);
    const int16_t depth = read_item_params(reader.get(), item);
    if (depth > 0) nest_item(loop, item, depth);
    if (item->kind == cruiser_image) {
      const uint8_t kind = stored_reference_kind(reader.get());
      if (kind == 1) pending_reference = image_of(item);
      skip_source = kind > 1;
      if (h.flags & native_has_friskets) read_floater_friskets(reader.get(), image_of(item));
    }
    read_note(reader.get(), item);
    if (is_group(item) && depth > 0) {
      if (loop.level >= native_nesting_limit) {
        report_error(message_damaged_rows);
        return;
      }
      loop.parents[++loop.level] = item;
    }
  }
  // A chunk list that runs past the file's end (the file was cut there) or does not add up:
  // the message, and what could be read stays.
  if (chunks_damaged || last->chunks_damaged) report_error(message_damaged_rows);
}

// A replaced document takes the file's wet layer or none: the one it had goes, whatever it held
// and whatever its size.
void remove_wet_layer(image_record* document) {
  free_tile_grid(&document->wet_grid);
  document->wet_on = 0;
  document->wet_shown = 0;
}

bool read_wet_layer(native_reader* reader, image_record* document, std::vector<uint32_t>* pixels) {
  const int16_t* r = reader->header.wet_rect;
  if (r[0] < 0 || r[1] < 0 || r[2] > document->height || r[3] > document->width || r[0] > r[2] || r[1] > r[3]) {
    report_error(message_damaged_rows);
    return false;
  }
  if (!document->wet_on) {
    if (!make_tile_grid(&document->wet_grid, document, document->width, document->height, tiles_cleared)) {
      report_error(message_no_document);
      return false;
    }
    document->wet_on = 1;
  }
  if (r[2] == r[0] || r[3] == r[1]) return true;
  set_row_width(reader, r[2] - r[0], r[3] - r[1]);
  if (!read_channel(reader, 1, &document->wet_grid, r[0], r[1], pixels)) return false;
  document->wet_shown = 1;
  return true;
}

}  // namespace

void probe_native_size(short ref_num, int16_t* height, int16_t* width) {
  *height = *width = 0;
  uint8_t bytes[native_header_bytes];
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  pb.ioParam.ioBuffer = reinterpret_cast<Ptr>(bytes);
  pb.ioParam.ioReqCount = native_header_bytes;
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = 0;
  if (PBRead(&pb, false) != noErr || pb.ioParam.ioActCount != native_header_bytes) return;
  native_header header;
  decode_native_header(bytes, &header);
  *height = header.height;
  *width = header.width;
}

image_record* read_native_image(const image_name_info* spec, bool replace, bool read_chunks) {
  if (!io_buffer_alloc(65'536)) {
    report_error(message_no_memory);
    return nullptr;
  }
  struct buffer_release {
    ~buffer_release() { io_buffer_free(); }
  } release;
  file_stream* stream = &global_stream;
  const uint32_t length = uint32_t(open_read_stream(stream, 0, 1, 0));
  reader_ptr reader = open_native_header(stream, 0, length);
  if (reader == nullptr) {
    report_error(message_damaged_rows);
    return nullptr;
  }
  const native_header& h = reader->header;
  if (h.pixel_kind != native_grey && h.pixel_kind != native_rgb_mask) {
    report_error(message_unknown_pixel_kind);
    return nullptr;
  }
  if (h.height < 1 || h.width < 1 || (h.flags & native_no_rows)) {
    report_error(message_damaged_rows);
    return nullptr;
  }
  if (!rows_fit(reader.get(), 0)) {
    report_error(message_damaged_rows);
    return nullptr;
  }
  const bool wet = h.pixel_kind == native_rgb_mask && (h.flags & native_wet_layer);
  // Without a current document the file opens as a new one.
  const bool replacing = replace && current_document != nullptr;
  image_record* document =
      replacing ? resize_document(h.height, h.width, spec, true) : new_image(h.height, h.width, spec);
  if (document == nullptr) {
    if (!replacing) report_error(message_no_document);
    return nullptr;
  }
  if (replacing) remove_wet_layer(document);
  auto give_up = [&] {
    if (!replacing) dispose_image_record(document);
    return nullptr;
  };
  document->file_flag = reader->plain;
  document->resolution = reader->resolution;
  document->resolution_unit = (h.flags & native_per_centimetre) ? 2 : 1;
  document->file_settings[0] = 1;
  document->file_settings[1] = int16_t(h.levels);
  document->file_settings[2] = int16_t(h.pixel_kind);
  std::vector<uint32_t> pixels;
  if (!read_channel(reader.get(), 0, &document->image_grid, 0, 0, &pixels)) return give_up();
  if (wet && !read_wet_layer(reader.get(), document, &pixels)) return give_up();
  if (read_chunks) read_document_chunks(reader.get(), document);
  document->mask_changed_rect = {0, 0, document->height, document->width};
  read_layer_items(reader.get(), document, &pixels);
  for (ring_node* node = document->header.children.next; node != &document->header.children; node = node->next) {
    if (is_group(cruiser_of(node))) group_bounds(cruiser_of(node));
  }
  if (document->current_item != nullptr && is_group(document->current_item)) {
    document->header.bounds = document->current_item->bounds;
  }
  return document;
}
