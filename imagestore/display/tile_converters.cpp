// The twenty converters, generated from one walk: a colour rule (how the shown colour comes from
// the pixels of one to five tiles) and an overlay rule (how the mask is laid over it).
#include "imagestore/display/tile_converters.h"

#include "imagestore/pixel_math.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_neighbours.h"

namespace {

// What every converter reads once per call into locals.
struct convert_inputs {
  // Four 256-entry lookup tables, one per byte of a pixel: red, green and blue for the colour
  // channels, and mask for the top (mask) byte.
  const uint8_t* red;
  const uint8_t* green;
  const uint8_t* blue;
  const uint8_t* mask;
  // The colour the mask overlay rules blend toward.
  uint32_t overlay;
};

// Four identity tables, so that when there are no display channel tables the mapped rules leave
// each channel unchanged.
struct identity_tables {
  uint8_t bytes[4][256];
  identity_tables() {
    for (auto& table : bytes)
      for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  }
};

convert_inputs current_inputs() {
  // Built once, on the first call.
  static const identity_tables identity;
  const uint8_t* tables = view_hooks.display_channel_tables();
  if (tables == nullptr) tables = &identity.bytes[0][0];
  // The channel tables lie back to back at 256-byte offsets: red, green, blue, then mask.
  return {tables, tables + 256, tables + 512, tables + 768, mask_overlay_colour_now()};
}

uint32_t mapped(uint32_t p, const convert_inputs& in) {
  // Each colour channel is looked up in its table, and the top (mask) byte of the result is zero.
  return uint32_t(in.red[(p >> 16) & 255]) << 16 | uint32_t(in.green[(p >> 8) & 255]) << 8 | in.blue[p & 255];
}
uint32_t grey(uint32_t g) { return (g << 16) | (g << 8) | g; }
// Each byte's low bit is cleared before the shift, so no bit spills into the channel below. For
// example, 0x00FF0301 becomes 0x007F0100.
uint32_t halve(uint32_t p) { return (p & 0xFEFEFEFEu) >> 1; }

// --- Colour rules: the number of tiles read, and the colour of one position.

struct plain_colour {
  static constexpr int tiles = 1;
  static uint32_t colour(const uint32_t* p, const convert_inputs&) { return p[0]; }
};
struct mapped_colour {
  static constexpr int tiles = 1;
  static uint32_t colour(const uint32_t* p, const convert_inputs& in) { return mapped(p[0], in); }
};
// The tables apply where the mask byte is low: mask byte 255 keeps the pixel.
struct mapped_outside_mask_colour {
  static constexpr int tiles = 1;
  static uint32_t colour(const uint32_t* p, const convert_inputs& in) {
    // The mask byte, multiplied by 257, spreads 0..255 over 0..65535 (255 gives 65535) as the
    // blend weight.
    return blend_pixels(mapped(p[0], in), p[0], (p[0] >> 24) * 257);
  }
};
struct mix_colour {
  static constexpr int tiles = 2;
  // Each channel is halved before adding, so no channel carries into the next. For example, 0xFF
  // with 0xFF gives 0x7F + 0x7F = 0xFE.
  static uint32_t colour(const uint32_t* p, const convert_inputs&) { return halve(p[0]) + halve(p[1]); }
};
struct mask_grey_colour {
  static constexpr int tiles = 1;
  static uint32_t colour(const uint32_t* p, const convert_inputs&) { return grey(p[0] >> 24); }
};
struct mask_grey_mapped_colour {
  static constexpr int tiles = 1;
  static uint32_t colour(const uint32_t* p, const convert_inputs& in) { return grey(in.mask[p[0] >> 24]); }
};
template <int count>
struct sum_colour {
  static constexpr int tiles = count;
  static uint32_t colour(const uint32_t* p, const convert_inputs&) {
    // Only the first tile's pixel is halved; the other tiles' pixels are added as they are.
    uint32_t sum = halve(p[0]);
    for (int i = 1; i < count; ++i) sum += p[i];
    return sum;
  }
};

// --- Overlay rules: the weight is the mask byte of the first tile's pixel (or 255 minus it).

struct no_overlay {
  static uint32_t apply(uint32_t k, uint32_t, uint32_t) { return k; }
};
template <bool unmask, bool half>
struct mask_overlay {
  static uint32_t apply(uint32_t k, uint32_t p, uint32_t colour) {
    const uint32_t m = unmask ? 255 - (p >> 24) : p >> 24;
    // With weight 0 the colour is kept. With 255 the overlay colour replaces it, or is mixed in at
    // weight 32768 when half.
    if (m == 0) return k;
    if (m == 255) return half ? blend_pixels(k, colour, 32768) : colour;
    // The weight is scaled to 16 bits: m * 257 at full strength, m * 129 (about half) at half
    // strength. For example, m = 128 gives 32896 at full and 16512 at half.
    return blend_pixels(k, colour, half ? m * 129 : m * 257);
  }
};
using mask_full = mask_overlay<false, false>;
using mask_half = mask_overlay<false, true>;
using unmask_full = mask_overlay<true, false>;
using unmask_half = mask_overlay<true, true>;

// One instantiation per colour and overlay pair. Only the first Colour::tiles handles are read, so
// the rest may be null. Every overlay rule weighs by p[0], the first tile's pixel.
template <class Colour, class Overlay>
void convert_tile(Handle tile, Handle second, Handle third, Handle fourth, Handle fifth, uint32_t* destination,
                  int16_t source_stride, int16_t row_length, int16_t step, const Rect* rect) {
  const Handle handles[5] = {tile, second, third, fourth, fifth};
  const uint32_t* sources[Colour::tiles];
  // The rectangle's first pixel in the tile, whose rows are tile_side pixels long.
  const int32_t start = int32_t(rect->top) * tile_side + rect->left;
  for (int i = 0; i < Colour::tiles; ++i) sources[i] = tile_of(handles[i])->pixels + start;
  // The tables and overlay colour are read once per call, not per pixel.
  const convert_inputs in = current_inputs();
  // Truncating division: with sides that are multiples of the step, it gives the exact number of
  // samples.
  const int32_t columns = (rect->right - rect->left) / step;
  const int32_t rows = (rect->bottom - rect->top) / step;
  // The destination is dense, so the rectangle's offset is divided by the step.
  uint32_t* row_start = destination + int32_t(rect->top / step) * row_length + rect->left / step;
  for (int32_t r = 0; r < rows; ++r) {
    uint32_t* out = row_start;
    for (int32_t c = 0; c < columns; ++c) {
      uint32_t p[Colour::tiles];
      for (int i = 0; i < Colour::tiles; ++i) p[i] = sources[i][c * step];
      *out++ = Overlay::apply(Colour::colour(p, in), p[0], in.overlay);
    }
    // Sources advance by source_stride per output row. prepare_tile passes step * tile_side, which
    // skips step - 1 rows.
    for (int i = 0; i < Colour::tiles; ++i) sources[i] += source_stride;
    row_start += row_length;
  }
}

}  // namespace

// Each exported pointer fixes one colour rule and one overlay rule at compile time.
const tile_converter convert_tile_mapped = convert_tile<mapped_colour, no_overlay>;
const tile_converter convert_tile_mapped_unmask_full = convert_tile<mapped_colour, unmask_full>;
const tile_converter convert_tile_mapped_unmask_half = convert_tile<mapped_colour, unmask_half>;
const tile_converter convert_tile_mapped_mask_full = convert_tile<mapped_colour, mask_full>;
const tile_converter convert_tile_mapped_mask_half = convert_tile<mapped_colour, mask_half>;
const tile_converter convert_tile_mapped_outside_mask = convert_tile<mapped_outside_mask_colour, no_overlay>;
const tile_converter convert_tile_mask_full = convert_tile<plain_colour, mask_full>;
const tile_converter convert_tile_mask_half = convert_tile<plain_colour, mask_half>;
const tile_converter convert_tile_unmask_full = convert_tile<plain_colour, unmask_full>;
const tile_converter convert_tile_unmask_half = convert_tile<plain_colour, unmask_half>;
const tile_converter convert_tile_mix = convert_tile<mix_colour, no_overlay>;
const tile_converter convert_tile_mix_unmask_full = convert_tile<mix_colour, unmask_full>;
const tile_converter convert_tile_mix_unmask_half = convert_tile<mix_colour, unmask_half>;
const tile_converter convert_tile_mix_mask_full = convert_tile<mix_colour, mask_full>;
const tile_converter convert_tile_mix_mask_half = convert_tile<mix_colour, mask_half>;
const tile_converter convert_tile_mask_grey = convert_tile<mask_grey_colour, no_overlay>;
const tile_converter convert_tile_mask_grey_mapped = convert_tile<mask_grey_mapped_colour, no_overlay>;
const tile_converter convert_tile_sum3 = convert_tile<sum_colour<3>, no_overlay>;
const tile_converter convert_tile_sum4 = convert_tile<sum_colour<4>, no_overlay>;
const tile_converter convert_tile_sum5 = convert_tile<sum_colour<5>, no_overlay>;
