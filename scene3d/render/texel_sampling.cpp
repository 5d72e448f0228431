/*
 * Reads texels for the renderer in 16.16 fixed point, where one texel is 65536. wrap_point brings
 * a point into the image for tile or brick-offset wraps. sample_texel_bilinear finds the 2 x 2
 * block of texels around a point, with centres at i + 0.5, working out the neighbours across wrap
 * seams or clamping them at the edges, and reads them through the source's read_row.
 * fetch_texel_block then applies mask display, layer compositing and wet paint, and the bilerp
 * functions blend the block using the 15-bit fractions stored in it.
 */
#include "scene3d/render/texel_sampling.h"

#include <algorithm>

namespace {

constexpr int64_t one = 65536;

// a mod period, in [0, period).
int64_t modulo(int64_t a, int64_t period) {
  const int64_t r = a % period;
  // C++ % keeps the sign of a, so a negative remainder is moved up by one period: modulo(-3, 10)
  // is 7.
  return r < 0 ? r + period : r;
}

// a brought into [0, period); k = how many periods were taken away (negative when added).
int64_t reduce(int64_t a, int64_t period, int64_t& k) {
  const int64_t r = modulo(a, period);
  // For a = -3 and period 10, r is 7 and k is -1; for a = 25, r is 5 and k is 2.
  k = (a - r) / period;
  return r;
}

bool wraps(const texel_source& source) {
  // The size checks keep the periods below from being zero.
  return source.wrap_on && source.wrap_kind >= wrap_tile && source.wrap_kind <= wrap_brick_columns &&
         source.width > 0 && source.height > 0;
}

// The wrap of a 16.16 point; each period moved down (or right) shifts the other axis by + shift.
void wrap_point(const texel_source& source, int64_t& x, int64_t& y) {
  // 64-bit, because a width such as 40000 texels times 65536 would not fit in 32 bits.
  const int64_t w = source.width * one, h = source.height * one, s = source.wrap_shift * one;
  int64_t k = 0;
  switch (source.wrap_kind) {
    case wrap_tile:
      y = reduce(y, h, k);
      x = reduce(x, w, k);
      break;
    case wrap_brick_rows:
      // With height 100, width 200 and shift 50 (in texels), y = 250 becomes 50 with k = 2, so x
      // moves 100 texels across, modulo 200.
      y = reduce(y, h, k);
      x = modulo(x + k * s, w);
      break;
    case wrap_brick_columns:
      x = reduce(x, w, k);
      y = modulo(y + k * s, h);
      break;
  }
}

struct texel_at {
  int32_t column, row;
};

// Two texels into pixels, as one row read when they are neighbours in a row.
void read_pair(const texel_source& source, int16_t grid, texel_at a, texel_at b, uint32_t pixels[2]) {
  // Horizontal neighbours in the same row are read with one call of two texels.
  if (b.row == a.row && b.column == a.column + 1) {
    source.read_row(source, grid, a.row, a.column, 2, pixels);
    return;
  }
  source.read_row(source, grid, a.row, a.column, 1, &pixels[0]);
  source.read_row(source, grid, b.row, b.column, 1, &pixels[1]);
}

uint32_t grey_of_mask(uint32_t pixel) {
  // The top byte is copied into the three low bytes as a grey, and the top byte of the result is
  // 0.
  const uint32_t m = pixel >> 24;
  return m << 16 | m << 8 | m;
}

int32_t byte_at(uint32_t pixel, int shift) { return int32_t((pixel >> shift) & 255); }

}  // namespace

void wrap_texture_point(const texel_source& source, int32_t& u, int32_t& v) {
  if (!wraps(source)) return;
  int64_t x = u, y = v;
  wrap_point(source, x, y);
  u = int32_t(x);
  v = int32_t(y);
}

void sample_texel_bilinear(const texel_source& source, int16_t grid, int32_t u, int32_t v, texel_block& block) {
  const int32_t w = source.width, h = source.height;
  // Half a texel back, so a point at a texel centre lands on that texel with fraction 0: u = 3.5
  // texels gives x = 3 texels.
  int64_t x = int64_t(u) - one / 2, y = int64_t(v) - one / 2;
  const bool wrapping = wraps(source);
  if (wrapping) {
    wrap_point(source, x, y);
  } else {  // the block stays inside the image, even one texel wide or high
    // The upper bound keeps xi at most w - 2, so xi + 1 stays inside the image; for a
    // one-texel-wide image the bound is 0.
    x = std::clamp<int64_t>(x, 0, std::max<int64_t>(0, (w - 1) * one - 1));
    y = std::clamp<int64_t>(y, 0, std::max<int64_t>(0, (h - 1) * one - 1));
  }
  const int32_t xi = int32_t(x >> 16), yi = int32_t(y >> 16);
  // The 16-bit fraction is halved to 15 bits, 0 to 32767.
  block.fx = int32_t((x & 0xFFFF) >> 1);
  block.fy = int32_t((y & 0xFFFF) >> 1);

  texel_at tl{xi, yi}, tr{xi + 1, yi}, bl{xi, yi + 1}, br{xi + 1, yi + 1};
  if (!wrapping) {
    // For a one-texel image the right and lower neighbours fall back onto the same texel.
    tr.column = br.column = std::min(xi + 1, w - 1);
    bl.row = br.row = std::min(yi + 1, h - 1);
  } else {
    const int32_t shift = source.wrap_shift;
    switch (source.wrap_kind) {
      case wrap_tile:
        // Neighbours wrap to the opposite edge: with w = 64, xi 63 has its right neighbour at
        // column 0.
        tr.column = br.column = (xi + 1) % w;
        bl.row = br.row = (yi + 1) % h;
        break;
      case wrap_brick_rows:
        tr.column = (xi + 1) % w;
        // Below the last row, the neighbours come from row 0, moved across by shift, as the wrap
        // rule of brick rows requires.
        if (yi == h - 1) {
          bl = {int32_t(modulo(int64_t(xi) + shift, w)), 0};
          br = {(bl.column + 1) % w, 0};
        } else {
          br.column = tr.column;
        }
        break;
      case wrap_brick_columns:
        bl.row = (yi + 1) % h;
        // The same rule with the axes exchanged: right of the last column, the neighbours are in
        // column 0, moved down by shift.
        if (xi == w - 1) {
          tr = {0, int32_t(modulo(int64_t(yi) + shift, h))};
          br = {0, (tr.row + 1) % h};
        } else {
          br.row = bl.row;
        }
        break;
    }
  }
  read_pair(source, grid, tl, tr, block.top);
  read_pair(source, grid, bl, br, block.bottom);
}

void fetch_texel_block(const texel_source& source, int32_t u, int32_t v, texel_block& block) {
  sample_texel_bilinear(source, image_grid_pixels, u, v, block);
  // While the mask is being edited, each texel shows as the grey of its mask byte.
  if (source.mask_editing)
    for (uint32_t* pair : {block.top, block.bottom})
      for (int i = 0; i < 2; ++i) pair[i] = grey_of_mask(pair[i]);
  if (source.composite_layers) source.composite_layers(source, u, v, block);
  // Wet paint is sampled from its own grid at the same point and blended into both rows only when
  // it is shown and a blend routine exists.
  if (source.wet_shown && source.blend_wet) {
    texel_block wet;
    sample_texel_bilinear(source, wet_grid_pixels, u, v, wet);
    source.blend_wet(block.top, wet.top, 2);
    source.blend_wet(block.bottom, wet.bottom, 2);
  }
}

void bilerp_rgb15(const texel_block& block, int32_t rgb[3]) {
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    const int32_t tl = byte_at(block.top[0], shift), tr = byte_at(block.top[1], shift);
    const int32_t bl = byte_at(block.bottom[0], shift), br = byte_at(block.bottom[1], shift);
    // tl * 128 puts the byte on the 15-bit scale (255 becomes 32640); with tl 0, bl 255 and fy
    // 16384 (one half), the blend adds 16320, which is 127.5 times 128.
    const int32_t left = tl * 128 + (((bl - tl) * block.fy) >> 8);
    const int32_t right = tr * 128 + (((br - tr) * block.fy) >> 8);
    rgb[c] = left + (((right - left) * block.fx) >> 15);
  }
}

void sample_texel_rgb12(const texel_source& source, int32_t u, int32_t v, int16_t rgb[3]) {
  texel_block block;
  fetch_texel_block(source, u, v, block);
  int32_t wide[3];
  bilerp_rgb15(block, wide);
  // 32640 >> 3 is 4080.
  for (int c = 0; c < 3; ++c) rgb[c] = int16_t(wide[c] >> 3);
}

int16_t bump_height_at(const texel_source& source, int32_t u, int32_t v) {
  texel_block block;
  fetch_texel_block(source, u, v, block);
  int32_t rgb[3];
  bilerp_rgb15(block, rgb);
  // Weights of 30, 59 and 11 percent; white stays 32640.
  return int16_t((30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100);
}

uint32_t bilerp_packed(const texel_block& block) {
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t tl = byte_at(block.top[0], shift), tr = byte_at(block.top[1], shift);
    const int32_t bl = byte_at(block.bottom[0], shift), br = byte_at(block.bottom[1], shift);
    // fy * 2 restores a 16-bit fraction, so each result stays a byte: tl 100, bl 200 and fy 16384
    // give 150.
    const int32_t left = tl + (((bl - tl) * block.fy * 2) >> 16);
    const int32_t right = tr + (((br - tr) * block.fy * 2) >> 16);
    // All four bytes, the top one included, are blended and put back in their places.
    result |= uint32_t(left + (((right - left) * block.fx * 2) >> 16)) << shift;
  }
  return result;
}

uint32_t sample_texel_packed(const texel_source& source, int32_t u, int32_t v) {
  texel_block block;
  fetch_texel_block(source, u, v, block);
  return bilerp_packed(block);
}
