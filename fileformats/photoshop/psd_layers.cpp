// The layer section of a Photoshop document: the layer records, then each layer's channels
// into its floater (or, for the bottom layer, into the document).
#include <algorithm>
#include <vector>

#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/heap_block.h"
#include "fileformats/photoshop/psd_document.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_records.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/pstrings.h"

namespace {

// Reads the layer section. read_psd_layers reads every layer record (bounds, channel list, blend
// key, opacity, mask rectangle and name) and sizes buffers for the widest and tallest rectangle.
// It then reads each layer's channel data in record order, taking each channel's length from its
// record. The bottom layer goes into the document's grid at its own place when d->background is
// set, and every other layer with a nonempty rectangle gets a floater appended to the document's
// layer ring. For each target, start_rows first writes a starting value to every visible pixel.
// read_channel then merges each channel into the grid by reading each row, changing it and writing
// it back, so channels combine in whatever order the file lists them.
constexpr int32_t largest_side = 32767;
constexpr int32_t longest_floater_name = 32;
// With this mask flag set, a user mask adds to the top byte instead of replacing it, and layer
// rows below the mask rectangle get a top byte of 0xFF.
constexpr uint8_t mask_below_rect_flag = 0x04;
// Channel 1 is green; any id outside -2 to 2 is skipped.
enum : int16_t { user_mask_channel = -2, transparency_channel = -1, red_channel = 0, blue_channel = 2 };
enum : uint16_t { raw_data = 0, packbits_data = 1 };

// bottom and right lie past the last row and column, so height is bottom - top.
struct psd_rect {
  int32_t top, left, bottom, right;
  int32_t height() const { return bottom - top; }
  int32_t width() const { return right - left; }
};

// length counts the channel's 2-byte compression word as well as its data.
struct psd_channel {
  int16_t id;
  uint32_t length;
};

struct psd_layer {
  psd_rect bounds;
  std::vector<psd_channel> channels;
  OSType blend_key;
  uint8_t opacity;
  bool has_mask;  // the layer mask data holds a rectangle
  psd_rect mask;
  uint8_t mask_flags;
  // Zeroed by emplace_back, so a record without a name keeps an empty one.
  Str255 name;
  // Decides both the starting top byte in start_rows and whether the floater's mask is on.
  bool has_mask_channel() const {
    return std::any_of(channels.begin(), channels.end(),
                       [](const psd_channel& c) { return c.id == user_mask_channel || c.id == transparency_channel; });
  }
};

// Where a layer's pixels go: a floater's grid from (0, 0), or the document's from the layer's
// place; rows and columns outside the grid are dropped.
struct psd_target {
  tile_grid* grid;
  int32_t grid_height, grid_width;
  // Layer point (0, 0) lands at grid row origin_top and column origin_left.
  int32_t origin_top, origin_left;
};

// The bytes from the stream's position to end (negative past it).
int64_t bytes_left(uint32_t end) { return int64_t(end) - int64_t(stream_position(&global_stream)); }

bool read_u16(uint16_t* value) {
  uint8_t b[2];
  if (!psd_read(b, 2)) return false;
  *value = psd_u16(b);
  return true;
}
bool read_u32(uint32_t* value) {
  uint8_t b[4];
  if (!psd_read(b, 4)) return false;
  *value = psd_u32(b);
  return true;
}

// A rectangle that a floater can take: sides in order, within 16 bits.
bool read_rect(psd_rect* r) {
  uint8_t b[16];
  if (!psd_read(b, 16)) return false;
  // The words are read as signed, so a layer may start above or left of the document.
  r->top = int32_t(psd_u32(b));
  r->left = int32_t(psd_u32(b + 4));
  r->bottom = int32_t(psd_u32(b + 8));
  r->right = int32_t(psd_u32(b + 12));
  auto fits = [](int32_t v) { return v >= -largest_side && v <= largest_side; };
  // A top of -10 with a bottom of 5 gives height 15 and passes; a bottom above the top is refused.
  return fits(r->top) && fits(r->left) && fits(r->bottom) && fits(r->right) && r->height() >= 0 && r->width() >= 0 &&
         r->height() <= largest_side && r->width() <= largest_side;
}

// The extra data of a record: the layer mask's rectangle and flags, the blending ranges
// (passed over) and the name; every length within the extra data.
bool read_extra_data(psd_layer* layer, uint32_t end) {
  uint32_t mask_length = 0, ranges_length = 0;
  // bytes_left is signed 64-bit, so a stream already past end refuses any length.
  if (!read_u32(&mask_length) || mask_length > bytes_left(end)) return false;
  const uint32_t mask_end = stream_position(&global_stream) + mask_length;
  // The 16-byte rectangle is followed by the default colour byte and the flags byte, so b[1] is
  // the flags.
  if (mask_length >= 18) {
    uint8_t b[2];
    if (!read_rect(&layer->mask) || !psd_read(b, 2)) return false;
    // An empty mask rectangle leaves has_mask false, and read_channel then skips the user mask
    // channel.
    layer->has_mask = layer->mask.height() > 0 && layer->mask.width() > 0;
    layer->mask_flags = b[1];
  }
  // Moves past any mask bytes after the 18 that were read.
  stream_seek(&global_stream, mask_end);
  if (!read_u32(&ranges_length) || ranges_length > bytes_left(end)) return false;
  stream_seek(&global_stream, stream_position(&global_stream) + ranges_length);
  uint8_t length = 0;
  // A record that ends here has no name, and the zeroed one stays.
  if (bytes_left(end) <= 0) return true;
  if (!psd_read(&length, 1) || length > bytes_left(end)) return false;
  layer->name[0] = length;
  return psd_read(layer->name + 1, length);
}

// One layer record; the stream ends after its extra data.
bool read_layer_record(psd_layer* layer, uint32_t section_end) {
  uint16_t channel_count = 0;
  if (!read_rect(&layer->bounds) || !read_u16(&channel_count)) return false;
  // Each entry is 6 bytes, a 2-byte id and a 4-byte length; 4 channels need 24 bytes left.
  if (int64_t(channel_count) * 6 > bytes_left(section_end)) return false;
  for (uint16_t i = 0; i < channel_count; ++i) {
    uint8_t b[6];
    if (!psd_read(b, 6)) return false;
    layer->channels.push_back({int16_t(psd_u16(b)), psd_u32(b + 2)});
  }
  uint8_t b[16];
  // Signature, blend key, opacity at byte 8 and the extra data length at byte 12.
  if (!psd_read(b, 16) || psd_u32(b) != four_cc("8BIM")) return false;
  layer->blend_key = psd_u32(b + 4);
  layer->opacity = b[8];
  const uint32_t extra_length = psd_u32(b + 12);
  if (extra_length > bytes_left(section_end)) return false;
  const uint32_t extra_end = stream_position(&global_stream) + extra_length;
  if (!read_extra_data(layer, extra_end)) return false;
  // Whatever follows the name inside the extra data is passed over.
  stream_seek(&global_stream, extra_end);
  return true;
}

image_record* make_layer_floater(const psd_layer& layer, psd_document* d) {
  // read_rect keeps the sides within 32767, so the 16-bit casts keep their values.
  image_record* floater = new_floater_record(int16_t(layer.bounds.height()), int16_t(layer.bounds.width()));
  if (floater == nullptr) return nullptr;
  floater->header.bounds = {int16_t(layer.bounds.top), int16_t(layer.bounds.left), int16_t(layer.bounds.bottom),
                            int16_t(layer.bounds.right)};
  // 255 becomes 65535 and 128 becomes 32896.
  floater->opacity = uint16_t(layer.opacity * 257);
  floater->composite_method = composite_method_of_blend_key(layer.blend_key);
  floater->feather = 0;
  floater->feather_on = 0;
  mask_on_of(floater) = layer.has_mask_channel() ? 1 : 0;
  mask_edited_of(floater) = 1;
  Str255 name;
  copy_pstring(name, layer.name);
  name[0] = uint8_t(std::min<int32_t>(name[0], longest_floater_name));
  copy_pstring32(floater->header.name, name);
  // Appended at the end of the document's layer ring, so floaters stand in record order.
  ring_insert_after(d->document->header.children.prev, &floater->header.links);
  return floater;
}

// Calls visit(grid row, first column, past the last column) for layer row y, clipped to the grid.
template <typename Visit>
void for_target_row(const psd_target& t, const psd_rect& layer, int32_t y, Visit visit) {
  const int32_t row = t.origin_top + y;
  if (row < 0 || row >= t.grid_height) return;
  // With origin_left -3, first is 3; with grid width 100, origin_left 90 and layer width 20, past
  // is 10.
  const int32_t first = std::max(0, -t.origin_left), past = std::min(layer.width(), t.grid_width - t.origin_left);
  if (first < past) visit(row, first, past);
}

// Every visible pixel starts with zero colour so channels can be ORed in; the top byte starts at 0
// when a mask channel will set it, otherwise 0xFF.
void start_rows(const psd_target& t, const psd_rect& layer, uint32_t start, uint32_t* pixels) {
  for (int32_t y = 0; y < layer.height(); ++y) {
    for_target_row(t, layer, y, [&](int32_t row, int32_t first, int32_t past) {
      std::fill(pixels + first, pixels + past, start);
      write_pixel_row(t.grid, int16_t(row), int16_t(t.origin_left + first), int16_t(past - first), pixels + first);
    });
  }
}

// The user mask's product of the inverted mask byte and the mask value.
uint32_t mask_product(uint32_t a, uint32_t m) {
  // 0 and 255 give exact results; otherwise 128 and 128 give 32896 * 32896 >> 24 = 64. The product
  // is at most 65535 squared, which fits in 32 bits.
  if (a == 0 || m == 0) return 0;
  if (a == 255 && m == 255) return 255;
  return (a * 257) * (m * 257) >> 24;
}

// A grey document's layers keep their grey in channel 0, which then gives all three colours.
void apply_channel(int16_t id, bool grey, uint8_t mask_flags, const uint8_t* values, uint32_t* p, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Colour channels are ORed in, which needs the zero colour that start_rows wrote.
    const uint32_t v = values[i];
    switch (id) {
      case red_channel: p[i] |= grey ? v * 0x01'0101u : v << 16; break;
      case 1: p[i] |= v << 8; break;
      case blue_channel: p[i] |= v; break;
      // The transparency byte is stored inverted in the top byte.
      case transparency_channel: p[i] |= (255 - v) << 24; break;
      // Only the user mask reaches here, since read_channel skips other ids. k combines the
      // inverted top byte with the mask byte; with the flag set k is ORed in, otherwise the top
      // byte becomes 255 - k.
      default: {
        const uint32_t k = mask_product(255 - (p[i] >> 24), v);
        p[i] = mask_flags & mask_below_rect_flag ? p[i] | k << 24 : (p[i] & 0x00FF'FFFF) | (255 - k) << 24;
        break;
      }
    }
  }
}

// Shared by all layers and channels. counts holds 2 bytes a row and coded 65536 bytes; values and
// pixels are sized for the widest rectangle.
struct psd_channel_rows {
  heap_block counts;
  heap_block coded;
  heap_block values;
  heap_block pixels;
};

// One channel's rows into the target. False when its data is damaged.
bool read_channel(const psd_document& d, const psd_layer& layer, const psd_channel& channel, uint32_t end,
                  const psd_target& t, psd_channel_rows* buffers) {
  uint16_t compression = 0;
  // The word is read before the channel id is checked, but only channels that are used refuse a
  // bad compression.
  if (!read_u16(&compression)) return false;
  // Returning true lets the caller move to the next channel by its recorded length.
  if (channel.id < user_mask_channel || channel.id > blue_channel) return true;
  if (channel.id == user_mask_channel && !layer.has_mask) return true;
  // A user mask covers its own rectangle, and every other channel covers the layer's.
  const psd_rect rect = channel.id == user_mask_channel ? layer.mask : layer.bounds;
  const int32_t rows = rect.height(), columns = rect.width();
  if (rows == 0 || columns == 0) return true;
  if (compression != raw_data && compression != packbits_data) return false;
  const uint8_t* counts = nullptr;
  if (compression == packbits_data) {
    // One 2-byte byte count per row, all before the row data.
    if (int64_t(rows) * 2 > bytes_left(end) || !psd_read(buffers->counts.bytes(), rows * 2)) return false;
    counts = buffers->counts.bytes();
  }
  uint32_t* pixels = buffers->pixels.longs();
  uint8_t* values = buffers->values.bytes();
  for (int32_t r = 0; r < rows; ++r) {
    if (counts != nullptr) {
      const int32_t size = psd_u16(counts + 2 * r);
      // A row count is at most 65535, so it fits the 65536-byte coded buffer.
      if (size > bytes_left(end) || !psd_read(buffers->coded.bytes(), size) ||
          !unpack_psd_row(buffers->coded.bytes(), size, values, columns))
        return false;
    } else if (columns > bytes_left(end) || !psd_read(values, columns)) {
      return false;
    }
    // The channel's columns over the layer's.
    const int32_t y = rect.top + r - layer.bounds.top;
    if (y < 0 || y >= layer.bounds.height()) continue;
    for_target_row(t, layer.bounds, y, [&](int32_t row, int32_t first, int32_t past) {
      // The mask's columns clipped to the layer's visible ones.
      const int32_t from = std::max(first, rect.left - layer.bounds.left);
      const int32_t to = std::min(past, rect.right - layer.bounds.left);
      if (from >= to) return;
      read_pixel_row(t.grid, int16_t(row), int16_t(t.origin_left + from), int16_t(to - from), pixels + from);
      // values is offset by the mask's left edge within the layer: with mask left 12, layer left
      // 10 and from 2, values starts at its first byte.
      apply_channel(channel.id, d.header.mode != psd_rgb, layer.mask_flags, values + (from - (rect.left - layer.bounds.left)), pixels + from, to - from);
      write_pixel_row(t.grid, int16_t(row), int16_t(t.origin_left + from), int16_t(to - from), pixels + from);
    });
    psd_progress(d);
  }
  // Covers the layer rows below the mask rectangle, within its columns.
  if (channel.id == user_mask_channel && (layer.mask_flags & mask_below_rect_flag)) {
    for (int32_t y = std::max(0, rect.bottom - layer.bounds.top); y < layer.bounds.height(); ++y) {
      for_target_row(t, layer.bounds, y, [&](int32_t row, int32_t first, int32_t past) {
        const int32_t from = std::max(first, rect.left - layer.bounds.left);
        const int32_t to = std::min(past, rect.right - layer.bounds.left);
        if (from >= to) return;
        read_pixel_row(t.grid, int16_t(row), int16_t(t.origin_left + from), int16_t(to - from), pixels + from);
        for (int32_t x = from; x < to; ++x) pixels[x] |= 0xFF00'0000u;
        write_pixel_row(t.grid, int16_t(row), int16_t(t.origin_left + from), int16_t(to - from), pixels + from);
      });
    }
  }
  return true;
}

}  // namespace

// Passes over the 2-byte layer count that read_sections already stored.
int16_t read_psd_layers(psd_document* d) {
  stream_seek(&global_stream, d->layer_info_start + 2);
  const int32_t count = d->layer_count < 0 ? -int32_t(d->layer_count) : d->layer_count;
  std::vector<psd_layer> layers;
  // Starting at 1 keeps every buffer nonempty.
  int32_t widest = 1, tallest = 1;
  for (int32_t i = 0; i < count; ++i) {
    psd_layer& layer = layers.emplace_back();
    if (!read_layer_record(&layer, d->layer_info_end)) return message_psd_damaged;
    // Mask rectangles count because mask rows go through the same buffers.
    widest = std::max({widest, layer.bounds.width(), layer.mask.width()});
    tallest = std::max({tallest, layer.bounds.height(), layer.mask.height()});
  }
  // A negative stored count, or a first layer with more than three channels, makes every layer a
  // floater over paper.
  d->paper = d->layer_count < 0 || (count > 0 && layers[0].channels.size() > 3);
  d->background = count > 0 && !d->paper;
  psd_channel_rows buffers;
  // A PackBits row of n bytes codes in at most n + n / 128 + 1 bytes; a longer one is damaged.
  if (!buffers.counts.allocate(int64_t(tallest) * 2) || !buffers.values.allocate(widest + 16) ||
      !buffers.coded.allocate(65'536) || !buffers.pixels.allocate(int64_t(widest) * 4 + 16))
    return message_no_memory;
  // A bottom layer that leaves part of the document bare lies on the paper.
  if (d->background) {
    const psd_rect& bottom = layers[0].bounds;
    // Bounds of {0, 0, 100, 200} on a 100 by 200 document cover it; a top of 5 leaves it bare.
    const bool bare = bottom.top > 0 || bottom.left > 0 || bottom.bottom < d->height || bottom.right < d->width;
    if (bare && !psd_fill_with_paper(*d)) return message_no_memory;
  }
  // Channel data starts right after the last record.
  uint32_t data_at = stream_position(&global_stream);
  for (size_t i = 0; i < layers.size(); ++i) {
    const psd_layer& layer = layers[i];
    psd_target target{};
    if (i == 0 && d->background) {
      target = {&d->document->image_grid, d->height, d->width, layer.bounds.top, layer.bounds.left};
    } else if (layer.bounds.height() > 0 && layer.bounds.width() > 0) {
      image_record* floater = make_layer_floater(layer, d);
      if (floater == nullptr) return message_no_layer_memory;
      target = {&floater->image_grid, floater->height, floater->width, 0, 0};
    }
    if (target.grid != nullptr)
      start_rows(target, layer.bounds, layer.has_mask_channel() ? 0u : 0xFF00'0000u, buffers.pixels.longs());
    for (const psd_channel& channel : layer.channels) {
      // The first test keeps the unsigned subtraction from wrapping.
      if (data_at > d->layer_info_end || channel.length > d->layer_info_end - data_at) return message_psd_damaged;
      const uint32_t end = data_at + channel.length;
      // A channel shorter than its compression word is passed over.
      if (target.grid != nullptr && channel.length >= 2) {
        // Each channel is sought to, because read_channel may stop before the channel's end.
        stream_seek(&global_stream, data_at);
        if (!read_channel(*d, layer, channel, end, target, &buffers)) return message_psd_damaged;
      }
      data_at = end;
    }
  }
  return 0;
}
