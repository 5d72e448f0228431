// Pics: allocation, the quick pic, the Clobber transfers with their checks, tiling and tinting.
#include "palettes/pics.h"

#include "tests/palettes/palettes_fixture.h"

namespace {

using Pics = PaletteTest;

TEST_F(Pics, SizesFromHeaderToOverflow) {
  Handle empty = keep(new_pic(0, 0));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GetHandleSize(empty), 8);
  Rect r;
  get_pic_rect(empty, &r);
  EXPECT_EQ((r.top | r.left | r.bottom | r.right), 0);
  EXPECT_EQ(GetHandleSize(keep(new_pic(3, 5))), 8 + 60);
  Handle grey = keep(new_pic8(3, 5));
  EXPECT_EQ(GetHandleSize(grey), 8 + 15);
  EXPECT_EQ(pic8_pixels(grey)[14], 0);
  // A negative size is refused; the largest 16-bit sizes are not wrapped into a short block.
  EXPECT_EQ(new_pic(-1, 10), nullptr);
  EXPECT_EQ(new_pic8(10, -3), nullptr);
  // 32767 x 32767 pixels need 4 GB: with less memory there is none, never a short block.
  const Size budget = heap_budget();
  heap_budget_set(heap_bytes_in_use() + (Size(1) << 24));
  EXPECT_EQ(new_pic(32767, 32767), nullptr);
  heap_budget_set(budget);
}

TEST_F(Pics, QuickPicIsSharedRefusedWhenBusyAndKeptAfterRelease) {
  Handle quick = get_quick_pic(280, 281);  // 314,728 bytes
  ASSERT_NE(quick, nullptr);
  Rect r;
  get_pic_rect(quick, &r);
  EXPECT_EQ(r.bottom, 280);
  EXPECT_EQ(r.right, 281);
  EXPECT_EQ(get_quick_pic(10, 10), nullptr);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0], "recursive quick pic usage implied");
  release_quick_pic();
  EXPECT_EQ(get_quick_pic(5, 15749), nullptr);  // 314,988 bytes: split by the caller, no message
  EXPECT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(get_quick_pic(2, 3), quick);
  get_pic_rect(quick, &r);
  EXPECT_EQ(r.bottom, 2);
  release_quick_pic();
}

TEST_F(Pics, BoundsChecksReportInOrderAndCopyNothing) {
  struct {
    Rect source, dest;
    const char* message;  // nullptr: copied
  } cases[] = {
      {{0, 0, 5, 4}, {0, 0, 5, 4}, "Clobber source"},      // bottom = rows + 1
      {{-1, 0, 2, 2}, {0, 0, 3, 2}, "Clobber source"},     // both wrong: the source is named
      {{0, 0, 2, 2}, {0, 5, 2, 7}, "Clobber dest"},        // beyond the destination's columns
      {{0, 0, 2, 2}, {0, 0, 2, 3}, "Clobber mismatch"},    // one pixel wider
      {{2, 2, 1, 1}, {2, 2, 1, 1}, nullptr},               // inverted: passes, copies nothing
      {{1, 1, 3, 3}, {0, 0, 2, 2}, nullptr},
  };
  for (const auto& c : cases) {
    diagnostics.clear();
    Handle source = pic(4, 4, 0x00112233), dest = pic(4, 6, 0x00AABBCC);
    clobber_pic(source, &c.source, dest, &c.dest);
    if (c.message) {
      ASSERT_EQ(diagnostics.size(), 1u);
      EXPECT_EQ(diagnostics[0], c.message);
    } else {
      EXPECT_TRUE(diagnostics.empty());
    }
    int copied = 0;
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 6; ++k) copied += at(dest, r, k) == 0x00112233;
    const bool whole = c.message == nullptr && c.source.bottom > c.source.top;
    EXPECT_EQ(copied, whole ? 4 : 0) << c.source.top << "," << c.dest.left;
  }
  diagnostics.clear();
  const Rect outside = {0, 0, 1, 7};
  clobber_fill(pic(4, 6), &outside, 7);
  EXPECT_EQ(diagnostics, std::vector<std::string>{"Clobber dest"});
}

TEST_F(Pics, BlendsFollowTheirFractions) {
  const uint32_t dest_colour = 0x00204060;
  struct {
    const char* what;
    uint32_t source;
    void (*transfer)(Handle, const Rect*, Handle, const Rect*);
    uint32_t expected;
  } cases[] = {
      {"opaque source copied", 0x00FF8000, clobber_pic_masked, 0x00FF8000},
      {"transparent source leaves", 0xFFFF8000, clobber_pic_masked, dest_colour},
      // w = 16319: each channel almost half-way, mask byte cleared.
      {"half mask", 0x80FF8000, clobber_pic_masked, 0x008F6030},
  };
  const Rect one = {0, 0, 1, 1};
  for (const auto& c : cases) {
    Handle source = pic(1, 1, c.source), dest = pic(1, 1, dest_colour);
    c.transfer(source, &one, dest, &one);
    EXPECT_EQ(at(dest, 0, 0), c.expected) << c.what;
  }
  Handle source = pic(1, 1, 0x7FFF8000), dest = pic(1, 1, 0xFF204060);
  clobber_pic_blend(source, &one, dest, &one, 65536);
  EXPECT_EQ(at(dest, 0, 0), 0x00FF8000u);  // the source colour, mask byte cleared
  at(dest, 0, 0) = 0xFF204060;
  clobber_pic_blend(source, &one, dest, &one, 0);
  EXPECT_EQ(at(dest, 0, 0), 0x00204060u);
  // Opacity 65536 on an opaque source is a blend of 32767, which rounds to the source here.
  at(dest, 0, 0) = 0x00000000;
  at(source, 0, 0) = 0x00FFFFFF;
  clobber_pic_masked_opacity(source, &one, dest, &one, 65536);
  EXPECT_EQ(at(dest, 0, 0), 0x00FFFFFFu);
  at(dest, 0, 0) = 0x00000000;
  clobber_pic_masked_opacity(source, &one, dest, &one, 32768);
  EXPECT_EQ(at(dest, 0, 0), 0x007F7F7Fu);
}

TEST_F(Pics, ShadeDarkensByShadowBytes) {
  Handle shadow = pic8(1, 3);
  pic8_pixels(shadow)[0] = 0;
  pic8_pixels(shadow)[1] = 255;
  pic8_pixels(shadow)[2] = 128;
  Handle dest = pic(1, 3, 0xFF8090A0);
  const Rect row = {0, 0, 1, 3};
  clobber_shade(shadow, &row, dest, &row, 65536);
  EXPECT_EQ(at(dest, 0, 0), 0u);           // full shadow: black
  EXPECT_EQ(at(dest, 0, 1), 0xFF8090A0u);  // no shadow: untouched
  EXPECT_EQ(at(dest, 0, 2), 0x00404850u);  // half way
}

TEST_F(Pics, OverlappingRowsMoveWhole) {
  Handle p = pic(1, 5);
  for (int k = 0; k < 5; ++k) at(p, 0, k) = uint32_t(k);
  const Rect from = {0, 0, 1, 4}, to = {0, 1, 1, 5};
  clobber_pic(p, &from, p, &to);
  for (int k = 1; k < 5; ++k) EXPECT_EQ(at(p, 0, k), uint32_t(k - 1));
}

TEST_F(Pics, TilingStartsAtThePhasesAndKeepsMaskBytes) {
  Handle source = pic(3, 3);
  Handle grey = pic8(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) {
      at(source, r, k) = 0xEE000000u | uint32_t(r * 16 + k);
      pic8_pixels(grey)[r * 3 + k] = uint8_t(r * 16 + k);
    }
  struct {
    int16_t h, v;
    int first_row, first_col;
  } phases[] = {{4, 5, 2, 1}, {0, 0, 0, 0}, {-1, -4, 2, 2}, {-30000, 32767, 1, 0}};
  for (const auto& p : phases) {
    Handle dest = pic(4, 5, 0x7F000000);
    tile_pic_into_pic(dest, p.h, p.v, source);
    Handle grey_dest = pic(4, 5, 0x7F000000);
    tile_pic8_into_pic(grey_dest, p.h, p.v, grey);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 5; ++k) {
        const uint32_t v = uint32_t(((p.first_row + r) % 3) * 16 + (p.first_col + k) % 3);
        EXPECT_EQ(at(dest, r, k), 0x7F000000u | v) << p.h << "," << p.v << " at " << r << "," << k;
        EXPECT_EQ(at(grey_dest, r, k), 0x7F000000u | (v * 0x010101u));
      }
  }
  // Tiling from an empty source leaves the destination.
  Handle dest = pic(2, 2, 0x00123456);
  tile_pic_into_pic(dest, 0, 0, pic(0, 3));
  tile_pic8_into_pic(dest, 0, 0, pic8(3, 0));
  EXPECT_EQ(at(dest, 1, 1), 0x00123456u);
}

TEST_F(Pics, TintMovesTowardsTheColourInsideThePicOnly) {
  Handle p = pic(2, 2, 0xAA000000);
  const Rect beyond = {-5, 1, 9, 9};  // clipped to column 1
  tint_pic_rect(p, &beyond, 0x00FF8040, 38912);
  EXPECT_EQ(at(p, 0, 0), 0xAA000000u);
  // Each channel d + ((t - d) x weight >> 16), the mask byte kept.
  EXPECT_EQ(at(p, 1, 1), 0xAA974C26u);
}

}  // namespace

// Resizing: the same handle at its own size; reductions average each covered area, so four
// quadrants of one colour each become four pixels of those colours; a flat pic stays flat when
// enlarged; without memory there is no pic.
TEST_F(Pics, ResizeKeepsItsOwnSizeAveragesReductionsAndFailsWithoutMemory) {
  Handle flat = pic(3, 5, 0x00336699);
  EXPECT_EQ(resize_pic(flat, 3, 5), flat);

  Handle quadrants = pic(4, 4, 0);
  const uint32_t colours[2][2] = {{0x00FF0000, 0x0000FF00}, {0x000000FF, 0x80FFFFFF}};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) pic_pixels(quadrants)[r * 4 + k] = colours[r / 2][k / 2];
  Handle reduced = keep(resize_pic(quadrants, 2, 2));
  ASSERT_NE(reduced, nullptr);
  Rect frame;
  get_pic_rect(reduced, &frame);
  EXPECT_EQ(frame.bottom, 2);
  EXPECT_EQ(frame.right, 2);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 2; ++k) EXPECT_EQ(at(reduced, r, k), colours[r][k]) << r << "," << k;

  Handle enlarged = keep(resize_pic(flat, 7, 11));
  ASSERT_NE(enlarged, nullptr);
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 11; ++k) EXPECT_EQ(at(enlarged, r, k), 0x00336699u) << r << "," << k;

  const Size budget = heap_budget();
  heap_budget_set(heap_bytes_in_use() + (Size(1) << 20));
  EXPECT_EQ(resize_pic(flat, 4000, 4000), nullptr);
  heap_budget_set(budget);
}
