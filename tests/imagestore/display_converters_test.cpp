// The tile-to-display converters: the walk through a rectangle at a step, and each colour and
// overlay rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imagestore/display/tile_converters.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_neighbours.h"
#include "toolbox/memory.h"

namespace {

constexpr uint32_t red = 0x00FF0000;
constexpr uint32_t unwritten = 0xDEADBEEF;

class TileConverterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Handle h : tiles_) DisposeHandle(h);
    view_hooks = view_neighbours{};
  }
  // A tile buffer whose every pixel is `pixel`.
  Handle tile_of_pixel(uint32_t pixel) {
    Handle h = NewHandle(Size(sizeof(tile_buffer)));
    for (uint32_t& p : tile_of(h)->pixels) p = pixel;
    tiles_.push_back(h);
    return h;
  }
  // One pixel through a converter (tiles as given; the first rectangle of the tile at step 1).
  static uint32_t convert_one(tile_converter converter, Handle a, Handle b = nullptr, Handle c = nullptr,
                              Handle d = nullptr, Handle e = nullptr) {
    uint32_t out = unwritten;
    const Rect one = {0, 0, 1, 1};
    converter(a, b, c, d, e, &out, 120, 1, 1, &one);
    return out;
  }
  std::vector<Handle> tiles_;
};

TEST_F(TileConverterTest, ReducedWalkReadsEveryStepthPixelAndWritesDensely) {
  Handle tile = tile_of_pixel(0);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) tile_of(tile)->pixels[y * 120 + x] = uint32_t(y << 8 | x);
  std::vector<uint32_t> out(30 * 30, unwritten);
  const Rect whole = {0, 0, 120, 120};
  convert_tile_mask_grey(tile, nullptr, nullptr, nullptr, nullptr, out.data(), 4 * 120, 30, 4, &whole);
  EXPECT_EQ(std::count(out.begin(), out.end(), unwritten), 0);

  std::fill(out.begin(), out.end(), unwritten);
  const Rect part = {8, 4, 16, 12};
  convert_tile_unmask_half(tile, nullptr, nullptr, nullptr, nullptr, out.data(), 4 * 120, 30, 4, &part);
  // Mask byte 0 everywhere: the unmask weight is 255, half strength blends toward the overlay, so
  // compare through the written positions only.
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) {
      const bool inside = (r == 2 || r == 3) && (c == 1 || c == 2);
      EXPECT_EQ(out[r * 30 + c] != unwritten, inside) << r << "," << c;
    }
  view_hooks.mask_overlay_colour = [] { return uint32_t(0); };
  convert_tile_unmask_full(tile, nullptr, nullptr, nullptr, nullptr, out.data(), 4 * 120, 30, 4, &part);
  EXPECT_EQ(out[2 * 30 + 1], 0u);  // full strength at weight 255: the overlay colour itself
  convert_tile_mapped(tile, nullptr, nullptr, nullptr, nullptr, out.data(), 4 * 120, 30, 4, &part);
  EXPECT_EQ(out[2 * 30 + 1], uint32_t(8 << 8 | 4));
  EXPECT_EQ(out[2 * 30 + 2], uint32_t(8 << 8 | 8));
  EXPECT_EQ(out[3 * 30 + 1], uint32_t(12 << 8 | 4));
}

TEST_F(TileConverterTest, OverlayWeights) {
  const uint32_t colour = 0x00204060;
  Handle unmasked = tile_of_pixel(colour);                // mask byte 0
  Handle masked = tile_of_pixel(0xFF000000u | colour);    // mask byte 255
  EXPECT_EQ(convert_one(convert_tile_unmask_full, unmasked), red);
  EXPECT_EQ(convert_one(convert_tile_unmask_full, masked), 0xFF000000u | colour);
  EXPECT_EQ(convert_one(convert_tile_mask_full, masked), red);
  EXPECT_EQ(convert_one(convert_tile_mask_full, unmasked), colour);
  const uint32_t half = convert_one(convert_tile_mask_half, masked);
  EXPECT_NE(half, red);
  EXPECT_NEAR(int((half >> 16) & 255), (0x20 + 0xFF) / 2, 1);
  EXPECT_NEAR(int(half & 255), 0x60 / 2, 1);
  // A middle weight never passes half strength.
  Handle middle = tile_of_pixel(0x80000000u);
  EXPECT_LE(int((convert_one(convert_tile_mask_half, middle) >> 16) & 255), 0x41);
}

TEST_F(TileConverterTest, ColourRules) {
  EXPECT_EQ(convert_one(convert_tile_mix, tile_of_pixel(0x00FF0000), tile_of_pixel(0x000000FF)), 0x007F007Fu);
  EXPECT_EQ(convert_one(convert_tile_mask_grey, tile_of_pixel(0x80123456)), 0x00808080u);
  EXPECT_EQ(convert_one(convert_tile_mapped, tile_of_pixel(0x7F123456)), 0x00123456u);
  EXPECT_EQ(convert_one(convert_tile_sum3, tile_of_pixel(0x00020202), tile_of_pixel(0x00010000),
                        tile_of_pixel(0x00000100)),
            0x00020201u);
  EXPECT_EQ(convert_one(convert_tile_sum5, tile_of_pixel(0x00000002), tile_of_pixel(1), tile_of_pixel(1),
                        tile_of_pixel(1), tile_of_pixel(1)),
            5u);
  static uint8_t inverted[4][256];
  for (auto& table : inverted)
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
  view_hooks.display_channel_tables = []() -> const uint8_t* { return &inverted[0][0]; };
  EXPECT_EQ(convert_one(convert_tile_mapped, tile_of_pixel(0x00102030)), 0x00EFDFCFu);
  EXPECT_EQ(convert_one(convert_tile_mask_grey_mapped, tile_of_pixel(0x10000000)), 0x00EFEFEFu);
  // Outside the mask: mask byte 0 takes the mapped colour, 255 keeps the pixel.
  EXPECT_EQ(convert_one(convert_tile_mapped_outside_mask, tile_of_pixel(0x00102030)), 0x00EFDFCFu);
  EXPECT_EQ(convert_one(convert_tile_mapped_outside_mask, tile_of_pixel(0xFF102030)) & 0xFFFFFF, 0x00102030u);
  EXPECT_EQ(convert_one(convert_tile_mapped_unmask_full, tile_of_pixel(0xFF102030)), 0x00EFDFCFu);
}

}  // namespace
