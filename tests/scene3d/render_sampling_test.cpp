#include "scene3d/render/texel_sampling.h"

#include <gtest/gtest.h>

#include "render_test_fixture.h"
#include "tests/scene3d/fixed_units.h"

namespace {

// Every texel distinct: red = column, green = row.
array_texture numbered(int32_t w, int32_t h) {
  array_texture t(w, h);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c) t.at(c, r) = uint32_t(c) << 16 | uint32_t(r) << 8;
  return t;
}

uint32_t texel(int32_t column, int32_t row) { return uint32_t(column) << 16 | uint32_t(row) << 8; }

texel_block block_at(array_texture& t, int32_t u, int32_t v) {
  texel_source s;
  array_texture::source_of(t.image(), s);
  texel_block b;
  sample_texel_bilinear(s, image_grid_pixels, u, v, b);
  return b;
}

void set_wrap(array_texture& t, int16_t kind, int32_t shift) {
  t.source.wrap_on = 1;
  t.source.wrap_kind = kind;
  t.source.wrap_shift = shift;
}

TEST(TexelSampling, CentreGivesTheTexelAloneAndClampKeepsInside) {
  array_texture t = numbered(100, 50);
  texel_block b = block_at(t, 7 * one + one / 2, 3 * one + one / 2);
  EXPECT_EQ(b.top[0], texel(7, 3));
  EXPECT_EQ(b.fx, 0);
  EXPECT_EQ(b.fy, 0);

  b = block_at(t, -5 * one, -one);  // left of and above the image: first column and row
  EXPECT_EQ(b.top[0], texel(0, 0));
  EXPECT_EQ(b.fx, 0);
  b = block_at(t, 200 * one, 50 * one);  // beyond: the last two columns and rows
  EXPECT_EQ(b.top[0], texel(98, 48));
  EXPECT_EQ(b.bottom[1], texel(99, 49));
  EXPECT_EQ(b.fx, 32767);
  EXPECT_EQ(b.fy, 32767);

  array_texture thin = numbered(1, 1);  // no neighbours at all: still inside
  b = block_at(thin, 3 * one, 3 * one);
  EXPECT_EQ(b.bottom[1], texel(0, 0));
}

TEST(TexelSampling, TileWrapReadsAcrossTheEdge) {
  array_texture t = numbered(100, 50);
  set_wrap(t, wrap_tile, 0);
  const texel_block b = block_at(t, 0, one / 2);  // u = -0.5 texel from the first centre
  EXPECT_EQ(b.top[0], texel(99, 0));
  EXPECT_EQ(b.top[1], texel(0, 0));
  const texel_block below = block_at(t, one, 50 * one);  // between the last row and row 0
  EXPECT_EQ(below.top[0], texel(0, 49));
  EXPECT_EQ(below.bottom[0], texel(0, 0));
}

TEST(TexelSampling, BrickWrapShiftsForwardPerRepetition) {
  array_texture t = numbered(100, 100);
  set_wrap(t, wrap_brick_rows, 10);
  texel_source s;
  array_texture::source_of(t.image(), s);
  int32_t u = 20 * one, v = 105 * one;
  wrap_texture_point(s, u, v);
  EXPECT_EQ(u, 30 * one);
  EXPECT_EQ(v, 5 * one);
  u = 95 * one;
  v = -one;  // one repetition up: shifted back
  wrap_texture_point(s, u, v);
  EXPECT_EQ(u, 85 * one);
  EXPECT_EQ(v, 99 * one);

  // The seam neighbour follows the same direction: below (20, last row) is (30, 0).
  const texel_block b = block_at(t, 20 * one + one / 2, 100 * one);
  EXPECT_EQ(b.top[0], texel(20, 99));
  EXPECT_EQ(b.bottom[0], texel(30, 0));
  EXPECT_EQ(b.bottom[1], texel(31, 0));
}

// Across the seam row (or column) the block agrees with the block one period further on,
// which the main reduction reaches without the seam: what is painted there shows there.
TEST(TexelSampling, BrickSeamsAgreeWithTheNextRepetition) {
  const struct {
    int16_t kind;
    int32_t shift;
  } cases[] = {{wrap_brick_rows, 10}, {wrap_brick_rows, -7}, {wrap_brick_rows, 130},
               {wrap_brick_columns, 10}, {wrap_brick_columns, -7}};
  for (const auto& c : cases) {
    array_texture t = numbered(40, 30);
    set_wrap(t, c.kind, c.shift);
    for (int32_t along : {0, 17, 39 - 10, 29}) {
      if (c.kind == wrap_brick_rows) {
        // Sampling between row 29 and row 30 (= row 0 of the next repetition).
        const texel_block seam = block_at(t, along * one + one / 2, 30 * one);
        const texel_block next = block_at(t, along * one + one / 2, 30 * one + one);
        EXPECT_EQ(seam.bottom[0], next.top[0]) << c.shift << " at " << along;
        EXPECT_EQ(seam.bottom[1], next.top[1]) << c.shift << " at " << along;
      } else {
        const texel_block seam = block_at(t, 40 * one, along * one + one / 2);
        const texel_block next = block_at(t, 40 * one + one, along * one + one / 2);
        EXPECT_EQ(seam.top[1], next.top[0]) << c.shift << " at " << along;
        EXPECT_EQ(seam.bottom[1], next.bottom[0]) << c.shift << " at " << along;
      }
    }
  }
}

TEST(TexelSampling, OffsetZeroBehavesAsTile) {
  array_texture brick = numbered(12, 9), tile = numbered(12, 9);
  set_wrap(brick, wrap_brick_rows, 0);
  set_wrap(tile, wrap_tile, 0);
  for (int32_t u : {-3 * one, 5 * one + 123, 12 * one}) {
    for (int32_t v : {-one, 9 * one, 4 * one + 77}) {
      const texel_block a = block_at(brick, u, v), b = block_at(tile, u, v);
      EXPECT_EQ(a.top[0], b.top[0]);
      EXPECT_EQ(a.bottom[1], b.bottom[1]);
    }
  }
}

TEST(TexelSampling, BlendsOfTheBlock) {
  const texel_block b{{0x00000000, 0xFFFFFFFF}, {0x00FF0000, 0x00000000}, 16384, 16384};
  int32_t rgb[3];
  bilerp_rgb15(b, rgb);
  // Red: left 0 -> 255 halfway gives 16320, right 255 -> 0 gives 16320; green: 0 and 16320 -> 8160.
  EXPECT_EQ(rgb[0], 16320);
  EXPECT_EQ(rgb[1], 8160);
  const uint32_t packed = bilerp_packed(b);
  EXPECT_EQ(packed >> 24, 63u);  // mask: 0 and 255 on the top row, 0 below
  EXPECT_EQ((packed >> 16) & 255, 127u);

  array_texture t(2, 2);
  t.at(0, 0) = 0x00FF0000;  // pure red
  texel_source s;
  array_texture::source_of(t.image(), s);
  int16_t rgb12[3];
  sample_texel_rgb12(s, one / 2, one / 2, rgb12);
  EXPECT_EQ(rgb12[0], 255 * 16);
  EXPECT_EQ(rgb12[1], 0);
  EXPECT_EQ(bump_height_at(s, one / 2, one / 2), 30 * 255 * 128 / 100);
  EXPECT_EQ(sample_texel_packed(s, one / 2, one / 2), 0x00FF0000u);
}

TEST(TexelSampling, BlockAsTheDocumentShowsIt) {
  array_texture t(2, 2);
  t.at(0, 0) = 0x80123456;
  t.source.mask_editing = 1;
  texel_source s;
  array_texture::source_of(t.image(), s);
  texel_block b;
  fetch_texel_block(s, one / 2, one / 2, b);
  EXPECT_EQ(b.top[0], 0x00808080u);  // the mask byte as grey

  // Wet paint is blended over both pairs by the document's blend.
  t.source.mask_editing = 0;
  t.source.wet_shown = 1;
  t.at(0, 0, wet_grid_pixels) = 0x00000077;
  t.source.blend_wet = [](uint32_t* pixels, const uint32_t* wet, int32_t count) {
    for (int32_t i = 0; i < count; ++i) pixels[i] |= wet[i];
  };
  array_texture::source_of(t.image(), s);
  fetch_texel_block(s, one / 2, one / 2, b);
  EXPECT_EQ(b.top[0], 0x80123477u);
}

}  // namespace
