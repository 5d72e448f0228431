// Soft shadows: the falloff curve, the extents, the nine regions and their clipping.
#include "palettes/soft_shadows.h"

#include "tests/palettes/palettes_fixture.h"

namespace {

using SoftShadows = PaletteTest;

uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

TEST_F(SoftShadows, FalloffCurveIsMadeOnce) {
  const uint16_t* table = shadow_falloff_table();
  EXPECT_EQ(table[0], 4096);
  EXPECT_EQ(table[256], 2048);
  EXPECT_LT(table[511], 8);
  for (int i = 1; i < 512; ++i) EXPECT_LE(table[i], table[i - 1]) << i;
  EXPECT_EQ(shadow_falloff_table(), table);
}

TEST_F(SoftShadows, ExtentsGrowByHalfTheBlur) {
  const Rect r = {10, 10, 30, 50};
  Rect out;
  shadow_extent(&r, 3, 3, 6, &out);
  EXPECT_EQ(out.top, 10);
  EXPECT_EQ(out.left, 10);
  EXPECT_EQ(out.bottom, 36);
  EXPECT_EQ(out.right, 56);
  bevel_extent(&r, 2, 2, 5, &out);  // 5 / 2 truncates to 2
  EXPECT_EQ(out.top, 6);
  EXPECT_EQ(out.left, 6);
  EXPECT_EQ(out.bottom, 34);
  EXPECT_EQ(out.right, 54);
}

TEST_F(SoftShadows, FullStrengthBlackensTheInteriorAndFadesOutward) {
  const Rect clip = {0, 0, 40, 40};
  Handle p = pic(40, 40, 0xFFFFFFFF);
  const Rect r = {10, 10, 30, 30};
  soft_shadow(&r, 0, 0, 6, 65536, p, &clip, 0);  // covers (7, 7, 33, 33)
  EXPECT_EQ(at(p, 20, 20), 0u);                   // interior black, mask byte 0
  // The band pixel next to the interior (index 43) keeps about 2% of its brightness.
  EXPECT_LE(channel(at(p, 20, 12), 16), 6u);
  EXPECT_GE(channel(at(p, 20, 12), 16), 4u);
  // Brighter towards the outside, untouched beyond the shadow.
  EXPECT_GT(channel(at(p, 20, 7), 0), channel(at(p, 20, 9), 0));
  EXPECT_GT(channel(at(p, 7, 7), 0), channel(at(p, 7, 20), 0));  // a corner fades both ways
  EXPECT_EQ(at(p, 20, 6), 0xFFFFFFFFu);
  EXPECT_EQ(at(p, 33, 20), 0xFFFFFFFFu);
  // Symmetric: the left band mirrors the right, the top the bottom.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(at(p, 20, 7 + i), at(p, 20, 32 - i)) << i;
    EXPECT_EQ(at(p, 7 + i, 20), at(p, 32 - i, 20)) << i;
  }
}

TEST_F(SoftShadows, SmallRectanglesAndZeroBlur) {
  const Rect clip = {0, 0, 20, 20};
  // Narrower than twice the blur: bands and corners, no flat interior.
  Handle narrow = pic(20, 20, 0x00FFFFFF);
  const Rect thin = {5, 8, 15, 12};  // with blur 6: (2, 5, 18, 15), 10 wide
  soft_shadow(&thin, 0, 0, 6, 32768, narrow, &clip, 0);
  EXPECT_NE(at(narrow, 10, 10), 0x007F7F7Fu);  // what a flat interior at this strength gives
  EXPECT_LT(at(narrow, 10, 10), 0x00FFFFFFu);
  // A blur of 0 draws no band: the shadow is its rectangle, flat.
  Handle flat = pic(20, 20, 0x00FFFFFF);
  soft_shadow(&thin, 1, 1, 0, 32768, flat, &clip, 0);
  EXPECT_EQ(at(flat, 6, 9), 0x007F7F7Fu);
  EXPECT_EQ(at(flat, 5, 9), 0x00FFFFFFu);
  EXPECT_EQ(at(flat, 15, 12), 0x007F7F7Fu);
  inner_shadow(&thin, 0, 65536, flat, &clip, 0);
  EXPECT_EQ(at(flat, 5, 8), 0x00FFFFFFu);
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(SoftShadows, InvertedShadowOnBlackIsTheSamePatternInWhite) {
  const Rect clip = {0, 0, 30, 30};
  const Rect r = {8, 8, 20, 22};
  Handle dark = pic(30, 30, 0x00000000), light = pic(30, 30, 0x00FFFFFF);
  soft_shadow(&r, 2, 1, 6, 40000, dark, &clip, 1);
  soft_shadow(&r, 2, 1, 6, 40000, light, &clip, 0);
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 30; ++col) ASSERT_EQ(at(dark, row, col), at(light, row, col) ^ 0xFFFFFFu) << row << "," << col;
}

// Every shape drawn into a pic that holds only part of the window gives the same pixels there
// as when it is drawn whole: clipping advances each falloff by the pixels cut.
constexpr Rect shape_rect = {12, 14, 40, 44};

TEST_F(SoftShadows, ClippedDrawingMatchesTheWholeDrawing) {
  const Rect window = {0, 0, 60, 60};
  using draw = void (*)(Handle, const Rect*);
  const draw shapes[] = {
      [](Handle p, const Rect* c) { soft_shadow(&shape_rect, 3, 3, 9, 50000, p, c, 0); },
      [](Handle p, const Rect* c) { soft_bevel(&shape_rect, 2, 2, 4, 24576, p, c); },
      [](Handle p, const Rect* c) { inner_shadow(&shape_rect, 7, 65536, p, c, 0); },
      [](Handle p, const Rect* c) { top_edge_shadow(&shape_rect, 65536, p, c); },
      [](Handle p, const Rect* c) { left_edge_shadow(&shape_rect, 65536, p, c); },
  };
  const Rect parts[] = {{0, 0, 20, 25}, {13, 17, 37, 41}, {35, 40, 60, 60}, {5, 30, 50, 31}};
  for (size_t s = 0; s < std::size(shapes); ++s) {
    Handle whole = pic(60, 60, 0x00808080);
    shapes[s](whole, &window);
    for (const Rect& part : parts) {
      Handle piece = pic(int16_t(part.bottom - part.top), int16_t(part.right - part.left), 0x00808080);
      shapes[s](piece, &part);
      for (int row = part.top; row < part.bottom; ++row)
        for (int col = part.left; col < part.right; ++col)
          ASSERT_EQ(at(piece, row - part.top, col - part.left), at(whole, row, col))
              << "shape " << s << " part " << part.top << "," << part.left << " at " << row << "," << col;
    }
  }
}

}  // namespace
