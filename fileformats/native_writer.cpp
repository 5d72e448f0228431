// The native image writer. Headers are written first with their offsets unknown and put in
// place once their item is complete; rows are predicted and coded one by one.
#include "fileformats/native_writer.h"

#include <cstring>
#include <vector>

#include "fileformats/native_format.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/image/guide_nodes.h"
#include "imagestore/image/ruler_settings.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisket_block.h"
#include "masks/shape_items.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

namespace {

// The parameter block is 340 bytes because its last field, the item flags, is written as 4 bytes
// at offset 336.
constexpr int32_t item_params_bytes = 340;

// A header under construction. base is the file position of its 64 bytes, and every offset stored
// in the header is counted from base.
struct header_writer {
  file_stream* stream;
  uint32_t base;
  native_header header;
};

// Writes a header's 64 bytes at its place, behind the stream's buffered bytes.
void put_header(const header_writer& writer) {
  // A header is rewritten only after the buffered bytes are flushed; otherwise a later flush of
  // the zero placeholder from begin_header would overwrite it. The write uses a copy of the
  // stream's parameter block, so the stream's own block is left untouched.
  file_stream* stream = writer.stream;
  stream_flush_pending(stream);
  if (stream->kept_error != noErr) return;
  uint8_t bytes[native_header_bytes];
  encode_native_header(writer.header, bytes);
  ParamBlockRec pb = stream->pb;
  pb.ioParam.ioBuffer = reinterpret_cast<Ptr>(bytes);
  pb.ioParam.ioReqCount = native_header_bytes;
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = long(writer.base);
  if (const OSErr error = PBWrite(&pb, false); error != noErr) stream->kept_error = error;
}

// Records the current write position as base and writes 64 zero bytes as a placeholder that
// put_header later fills. Every header carries native_no_level_table, the RGB-with-mask pixel kind
// and 256 levels.
header_writer begin_header(file_stream* stream, int16_t height, int16_t width, uint16_t flags) {
  header_writer writer{stream, stream_write_position(stream), {}};
  native_header& h = writer.header;
  h.tag = native_file_type;
  h.height = height;
  h.width = width;
  h.flags = uint16_t(flags | native_no_level_table);
  h.pixel_kind = native_rgb_mask;
  h.levels = 256;
  const uint8_t zero[native_header_bytes] = {};
  stream_write(stream, zero, native_header_bytes);
  return writer;
}

// The rows of a grid's rectangle as the channel; records need plain rows beyond 8,190 pixels.
void write_channel(header_writer& writer, int16_t channel, tile_grid* grid, const Rect& area,
                   const huffman_codes& codes) {
  file_stream* stream = writer.stream;
  // The channel's offset is relative to the header's base, not to the file start.
  writer.header.channel_offsets[channel] = stream_write_position(stream) - writer.base;
  const int32_t width = area.right - area.left;
  const int32_t row_bytes = 4 * width;
  const bool plain = writer.header.flags & native_plain_rows;
  const auto row_size = static_cast<size_t>(row_bytes);
  std::vector<uint32_t> pixels(static_cast<size_t>(width));
  std::vector<uint8_t> row(row_size), previous(row_size), predicted(row_size), record(row_size + 8);
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read_pixel_row(grid, y, area.left, int16_t(width), pixels.data());
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(x)];
      // Each 32-bit pixel is split high byte first into four planes.
      const uint8_t bytes[4] = {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
      for (int plane = 0; plane < 4; ++plane) {
        // Plain rows keep each pixel's four bytes together; coded rows store plane by plane. For a
        // width of 3, plane 1 of pixel 2 goes to index 4*2+1 = 9 when plain and to 1*3+2 = 5 when
        // coded.
        row[size_t(plain ? 4 * x + plane : plane * width + x)] = bytes[plane];
      }
    }
    if (plain) {
      stream_write(stream, row.data(), row_bytes);
    } else {
      // Only the first row of the area is flagged to predict_row, using the y == area.top test.
      predict_row(row.data(), previous.data(), y == area.top, predicted.data(), row_bytes);
      // encode_row_record returns the record's length, which is how many bytes are written. The
      // record buffer is 8 bytes longer than the row.
      stream_write(stream, record.data(), encode_row_record(predicted.data(), row_bytes, &codes, record.data()));
    }
    // The first kept error ends the channel, leaving its remaining rows unwritten.
    if (stream->kept_error != noErr) return;
  }
}

// Plain rows are chosen when longest_row_record for a row of 4 bytes per pixel is below that byte
// count plus 4; otherwise rows are predicted and Huffman-coded.
uint16_t row_flags(int16_t width) {
  return longest_row_record(4 * int32_t(width)) < 4 * int32_t(width) + 4 ? native_plain_rows : 0;
}

// Takes ownership of data and disposes it after writing. A null handle, for example from a failed
// bytes_handle, writes no chunk. The name becomes a Pascal string, and a null name gives length 0.
void write_handle_chunk(header_writer& writer, Handle data, const char (&type)[5], const char* name) {
  if (data == nullptr) return;
  Str255 pname = {};
  if (name != nullptr) {
    pname[0] = uint8_t(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
  }
  HLock(data);
  write_chunk(writer.stream, writer.base, &writer.header, four_cc(type), pname, *data, int32_t(GetHandleSize(data)));
  DisposeHandle(data);
}

// Returns nullptr when allocation fails, so the chunk built from it is skipped.
Handle bytes_handle(const void* data, Size size) {
  Handle h = NewHandle(size);
  if (h != nullptr) std::memcpy(*h, data, size_t(size));
  return h;
}

void write_note(header_writer& writer, const cruiser* item) {
  // A note is written only when its text exists and its first byte is nonzero, and then as the
  // whole note_text_bytes block.
  if (item->note_text == nullptr || item->note_text[0] == 0) return;
  write_handle_chunk(writer, bytes_handle(item->note_text, note_text_bytes), "NOTE", "Note Text");
}

void write_friskets(header_writer& writer, image_record* record) {
  if (ring_is_empty(&record->frisket_ring)) return;
  write_handle_chunk(writer, pack_frisket_ring(&record->frisket_ring, 0, 0), "QJKT", "Friskets");
}

// Document chunks go in this order: paper colour, friskets, note, wrap, rulers, guides. The wrap
// chunk is six 16-bit words with the last one 0.
void write_document_chunks(header_writer& writer, image_record* document) {
  write_handle_chunk(writer, bytes_handle(&document->paper_colour, 4), "PCOL", "Paper Color");
  write_friskets(writer, document);
  write_note(writer, &document->header);
  const uint16_t wrap[6] = {document->wrap_on, uint16_t(document->wrap_kind), uint16_t(document->wrap_offset),
                            uint16_t(document->wrap_extra[0]), uint16_t(document->wrap_extra[1]), 0};
  write_handle_chunk(writer, bytes_handle(wrap, sizeof wrap), "WRAP", nullptr);
  write_handle_chunk(writer, save_ruler_settings(document), "RULR", nullptr);
  write_handle_chunk(writer, save_guides(document), "GUID", nullptr);
}

// The source written after a reference floater over an image (a floater or a document). A
// floater over a pyramid is written over the pyramid's level 0 as an image source, so that it
// reads back with its transform and renders from the same pixels; when level 0 cannot be had
// it is written as a plain floater with its rendering.
const image_record* written_source(const image_record* floater) {
  // Kind 1 uses the source record directly. Kind 2 uses pyramid level 0, which may be null. Any
  // other kind means there is no source to write.
  if (floater->reference_kind == 1) return floater->reference_source;
  if (floater->reference_kind == 2) return pyramid_level_record(floater->reference_pyramid, 0);
  return nullptr;
}

// An image item's area: a floater's bounds, or a document (a reference source) at the origin.
Rect item_area(const cruiser* item) {
  // Non-image items and floaters (zoom_index equal to floater_zoom_mark) use their bounds. A
  // document source gets a rectangle at the origin, for example {0, 0, 480, 640} for 480 by 640.
  const auto* image = reinterpret_cast<const image_record*>(item);
  if (item->kind != cruiser_image || image->zoom_index == floater_zoom_mark) return item->bounds;
  return {0, 0, image->height, image->width};
}

void write_item_params(header_writer& writer, cruiser* item, int16_t depth) {
  // Fields are copied in native byte order with memcpy. Byte 8 holds selection, word 28 the depth,
  // and from byte 32 the name as a Pascal string capped at 32 characters.
  uint8_t p[item_params_bytes] = {};
  auto put16 = [&p](int o, int16_t v) { std::memcpy(p + o, &v, 2); };
  auto put32 = [&p](int o, uint32_t v) { std::memcpy(p + o, &v, 4); };
  p[8] = item->selected;
  put16(28, depth);
  std::memcpy(p + 32, item->name, size_t(std::min<uint8_t>(item->name[0], 32)) + 1);
  if (item->kind == cruiser_image) {
    const image_record* floater = image_of(item);
    put32(0, uint32_t(floater->feather));
    put32(4, uint32_t(floater->maximum_feather));
    put16(12, floater->composite_method);
    // Bit 0 comes from floating_flags[2] and bit 1 from floating_flags[0], ORed onto the mark.
    p[ipar_mask_pair] = uint8_t(ipar_mask_pair_mark | (floater->floating_flags[2] ? 1 : 0) |
                                (floater->floating_flags[0] ? 2 : 0));
    put16(30, int16_t(floater->opacity));
    put32(336, item->flags);
    // Reference fields, including the 12-word transform, are filled only when written_source finds
    // a source; otherwise they stay zero.
    if (written_source(floater) != nullptr) {
      p[ipar_reference_kind] = 1;
      p[ipar_use_source_mask] = floater->reference_mode;
      put16(ipar_reference_extra, floater->reference_state);
      for (int word = 0; word < 12; ++word)
        put32(ipar_reference_transform + 4 * word, uint32_t(floater->reference_transform[word]));
    }
  }
  write_handle_chunk(writer, bytes_handle(p, sizeof p), "IPAR", nullptr);
}

// The stored shape, its points, its note (the whole 256-byte block, or length 0) and its
// sub-shapes, each stored the same way.
void write_shape(file_stream* stream, const shape_item* shape, int16_t depth) {
  uint8_t record[shape_record_bytes];
  write_shape_item(record, shape);
  // The depth parameter replaces bytes 10 and 11 of the encoded record, stored big-endian.
  store_be16(record + 10, uint16_t(depth));
  stream_write(stream, record, shape_record_bytes);
  const int32_t words = shape->points != nullptr ? int32_t(GetHandleSize(shape->points) / 4) : 0;
  // point_count + 1 points are written as big-endian 4-byte words. With an 8-byte shape_point, 2
  // points give (3*8)/4 = 6 words. Words beyond the handle's size are written as zero.
  const int32_t wanted = (shape->point_count + 1) * int32_t(sizeof(shape_point)) / 4;
  for (int32_t i = 0; i < wanted; ++i) {
    uint8_t word[4] = {};
    if (i < words) store_be32(word, reinterpret_cast<const uint32_t*>(*shape->points)[i]);
    stream_write(stream, word, 4);
  }
  const bool note = shape->header.note_text != nullptr && shape->header.note_text[0] > 0;
  uint8_t note_length[2];
  store_be16(note_length, note ? uint16_t(note_text_bytes) : 0);
  stream_write(stream, note_length, 2);
  if (note) stream_write(stream, shape->header.note_text, note_text_bytes);
  // Sub-shapes are written recursively with their own stored depth, not with depth + 1.
  for (const ring_node* node = shape->sub_shapes.next; node != &shape->sub_shapes; node = node->next) {
    const auto* sub = reinterpret_cast<const shape_item*>(node);
    write_shape(stream, sub, sub->header.depth);
  }
}

// The state threaded through the layer walk. previous is the latest header, whose next offset is
// unknown until another header begins, and the Huffman codes are shared by every channel.
struct chain {
  file_stream* stream;
  image_record* document;
  header_writer previous;
  huffman_codes codes;
};

// Links the header before this one to it and puts the earlier one in place.
void link_previous(chain& c, const header_writer& next) {
  // The next offset is the distance from the earlier header's base to the new one. Once it is set,
  // that header is complete and can be put in place.
  c.previous.header.next_header_offset = next.base - c.previous.base;
  put_header(c.previous);
  c.previous = next;
}

void write_item(chain& c, cruiser* item, int16_t depth) {
  // After any stream error the rest of the tree is skipped.
  if (c.stream->kept_error != noErr) return;
  const bool image = item->kind == cruiser_image;
  const Rect area = item_area(item);
  // Non-image items get a 0 by 0 header.
  const int16_t height = image ? int16_t(area.bottom - area.top) : 0;
  const int16_t width = image ? int16_t(area.right - area.left) : 0;
  uint16_t flags = c.document->current_item == item ? native_current_item : 0;
  image_record* floater = image ? image_of(item) : nullptr;
  if (image) {
    flags |= row_flags(width);
    if (!ring_is_empty(&floater->frisket_ring)) flags |= native_has_friskets;
    if (floater->mask_state[2]) flags |= native_frisket_shown;
    if (floater->mask_state[3]) flags |= native_frisket_drawn;
    if (floater->floating_flags[1]) flags |= native_floating;
  }
  // Shapes carry no pixel rows. Their shape records follow the header instead, and they get no
  // params, note or end_chunks.
  if (item->kind == cruiser_shape) flags |= native_no_rows;
  header_writer writer = begin_header(c.stream, height, width, flags);
  writer.header.top = area.top;
  writer.header.left = area.left;
  // Linking happens before the body is written, because it rewrites only the earlier header.
  link_previous(c, writer);
  if (item->kind == cruiser_shape) {
    write_shape(c.stream, shape_of(item), depth);
    return;
  }
  if (image) {
    writer.header.word30 = floater->opacity;
    writer.header.feather = uint32_t(floater->feather);
    write_channel(writer, 0, &floater->image_grid, {0, 0, height, width}, c.codes);
  }
  write_item_params(writer, item, depth);
  if (image) write_friskets(writer, floater);
  write_note(writer, item);
  end_chunks(c.stream, writer.header);
  // link_previous stored a copy taken before the channel offsets and chunks were added, so the
  // finished header replaces it. Otherwise the final put_header would write stale offsets.
  c.previous = writer;
  // A reference floater's source follows it, outside the layer list.
  if (image)
    if (const image_record* source = written_source(floater)) write_item(c, const_cast<cruiser*>(&source->header), depth);
  // Group children go one level deeper; top-level items start at depth 1.
  if (is_group(item)) {
    for (ring_node* node = item->children.next; node != &item->children; node = node->next) {
      write_item(c, cruiser_of(node), int16_t(depth + 1));
    }
  }
}

}  // namespace

OSErr write_native_image(image_record* document, file_stream* stream) {
  huffman_tree tree;
  // Without the default tree, resNotFound is returned before anything is written.
  if (!load_default_tree(&tree)) return resNotFound;
  open_write_stream(stream, 0, 1);
  chain c{stream, document, {}, {}};
  build_huffman_codes(tree, &c.codes);
  // The wet layer is written only when it is on and its grid has slots.
  const bool wet = document->wet_on && document->wet_grid.slots != nullptr;
  uint16_t flags = row_flags(document->width) | (wet ? native_wet_layer : 0);
  if (document->resolution_unit == 2) flags |= native_per_centimetre;
  header_writer writer = begin_header(stream, document->height, document->width, flags);
  // With unit 2 the resolution is divided by 2.54 and stored as 16.16 fixed point. For example 72
  // gives 28.346 and 1857713, which stores word30 = 28 and word32 = 22705.
  const float resolution = document->resolution_unit == 2 ? document->resolution / 2.54f : document->resolution;
  const uint32_t fixed_resolution = uint32_t(resolution * 65536.0f + 0.5f);
  writer.header.word30 = uint16_t(fixed_resolution >> 16);
  writer.header.word32 = uint16_t(fixed_resolution);
  const Rect whole = {0, 0, document->height, document->width};
  write_channel(writer, 0, &document->image_grid, whole, c.codes);
  if (wet) {
    // The wet rectangle's bottom and right are set to cover the whole canvas.
    writer.header.wet_rect[2] = document->height;
    writer.header.wet_rect[3] = document->width;
    write_channel(writer, 1, &document->wet_grid, whole, c.codes);
  }
  write_document_chunks(writer, document);
  end_chunks(stream, writer.header);
  c.previous = writer;
  for (ring_node* node = document->header.children.next; node != &document->header.children; node = node->next) {
    write_item(c, cruiser_of(node), 1);
  }
  // A next offset of 0 marks the last header in the chain.
  c.previous.header.next_header_offset = 0;
  put_header(c.previous);
  stream_flush_pending(stream);
  // Returns the first kept error, or noErr when every write succeeded.
  return stream->kept_error;
}
