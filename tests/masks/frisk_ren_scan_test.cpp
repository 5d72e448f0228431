/*
 * Tests the single-outline scanline renderer that writes coverage into the top byte of each pixel.
 * It also tests the per-pixel coverage and merge formulas, even-odd and nonzero fill, inverted
 * friskets, clipping, a sub-row with many crossings, failure when memory is short, and the merge
 * of a blurred scratch mask over a rectangle. The scan helper builds a mask_run_state over the
 * image's rows and runs scan_frisket. It then frees the frisket and reports the changed rectangle
 * with the result.
 */
#include <gtest/gtest.h>

#include "frisket_fixtures.h"
#include "masks/frisk_ren/feather_merge.h"
#include "masks/frisk_ren/frisket_scan.h"
#include "toolbox/memory.h"

namespace {

// What one scan reports: the changed rectangle and whether scan_frisket said it rendered.
struct scanned {
  Rect changed;
  bool rendered;
};

scanned scan(frisket_shape* f, pixel_image& image) {
  // The inverted sense comes from the frisket's own flag, and the changed rectangle starts empty
  // at all zeros.
  mask_run_state state{image.rows(), nullptr, bool(f->flags & frisket_inverted), {0, 0, 0, 0}};
  bool rendered = scan_frisket(f, &state);
  // The frisket is freed here, so every caller passes a fresh shape and never touches it again.
  free_frisket_shape(f);
  return {state.changed, rendered};
}

// Coverage is counted in sixteenths, with 16 meaning fully covered. For example, m = 200 at 15/16
// coverage keeps 200 / 16 = 12.5, truncated to 12.
TEST(FriskRenCoverage, Formulas) {
  struct coverage_case {
    uint8_t m;
    int16_t coverage;
    bool inverted;
    uint8_t expected;
  } cases[] = {
      {255, 8, false, 127},  // half covered: (255 x 127 + 127) / 255
      {255, 16, false, 0},   {100, 16, true, 255},  {255, 1, false, 239}, {200, 15, false, 12},
      {0, 8, true, 128},     {100, 4, true, 139},   {0, 16, false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(covered_mask(c.m, c.coverage, c.inverted), c.expected) << int(c.m) << " " << c.coverage;
  // s is the blurred scratch mask, where 0 is full cover and 255 is none. For example, m = 200 and
  // s = 127 give k = 128, and 200 - 128 x 200 / 255 = 200 - 100 = 100.
  struct merge_case {
    uint8_t m, s;
    bool inverted;
    uint8_t expected;
  } merges[] = {
      {200, 0, false, 0},   {200, 255, false, 200}, {200, 127, false, 100},
      {50, 0, true, 255},   {50, 255, true, 50},    {50, 127, true, 152},
  };
  for (const auto& c : merges) EXPECT_EQ(merged_mask(c.m, c.s, c.inverted), c.expected) << int(c.m) << " " << int(c.s);
}

TEST(FriskRenScan, HalfCoveredPixelsAndRuns) {
  pixel_image image(16, 8, 255);
  // Columns 2.5 to 9.5, rows 1 to 3: full pixels in 3 to 8, halves at 2 and 9.
  scanned s = scan(rect_frisket(2.5, 1, 9.5, 3), image);
  EXPECT_TRUE(s.rendered);
  for (int y = 1; y < 3; y++) {
    // Half of a pixel is covered, so 255 drops to 127.
    EXPECT_EQ(image.mask(2, y), 127);
    EXPECT_EQ(image.mask(9, y), 127);
    for (int x = 3; x < 9; x++) EXPECT_EQ(image.mask(x, y), 0) << x;
  }
  EXPECT_EQ(image.mask(5, 0), 255);
  EXPECT_EQ(image.mask(5, 3), 255);
  EXPECT_EQ(image.mask(1, 1), 255);
  EXPECT_EQ(image.pixels[16 + 5] & 0xFFFFFF, 0x123456u) << "colour untouched";
  // The rectangle is half-open: rows 1 to 2 and columns 2 to 9.
  EXPECT_EQ(s.changed.top, 1);
  EXPECT_EQ(s.changed.left, 2);
  EXPECT_EQ(s.changed.bottom, 3);
  EXPECT_EQ(s.changed.right, 10);
}

// Two overlapping squares in one outline, both running clockwise, with a hole in the first.
frisket_shape* overlapping_squares(uint16_t flags) {
  // The outline closes the first square back at (0, 0), then runs along the top edge to (4, 0) for
  // the second. Columns 4 to 6 are therefore crossed twice.
  frisket_shape* f = polygon_frisket({{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {4, 0}, {10, 0}, {10, 6}, {4, 6}, {4, 0}},
                                     flags);
  // The child outline punches a hole at (1, 1) to (3, 3) inside the first square.
  add_child(f, polygon_frisket({{1, 1}, {1, 3}, {3, 3}, {3, 1}}));
  return f;
}

TEST(FriskRenScan, FillRules) {
  pixel_image even_odd(12, 8, 255), nonzero(12, 8, 255);
  scan(overlapping_squares(0), even_odd);
  scan(overlapping_squares(frisket_nonzero_winding), nonzero);
  EXPECT_EQ(even_odd.mask(5, 4), 255) << "the overlap is outside by even-odd";
  EXPECT_EQ(nonzero.mask(5, 4), 0) << "and inside by nonzero";
  for (pixel_image* image : {&even_odd, &nonzero}) {
    EXPECT_EQ(image->mask(2, 2), 255) << "the hole stays unmasked";
    EXPECT_EQ(image->mask(0, 4), 0);
    EXPECT_EQ(image->mask(8, 4), 0);
  }
}

TEST(FriskRenScan, InvertedRaisesTheMaskBack) {
  pixel_image image(10, 10, 255);
  // Drops the whole image to mask 0 first, so the inverted frisket has something to raise.
  scan(rect_frisket(0, 0, 10, 10), image);
  scan(rect_frisket(2, 2, 5.5, 5, frisket_inverted), image);
  EXPECT_EQ(image.mask(3, 3), 255);
  // Column 5 is half covered (5 to 5.5), and the inverted formula rounds 127.5 up.
  EXPECT_EQ(image.mask(5, 3), 128) << "half of an inverted pixel";
  EXPECT_EQ(image.mask(7, 3), 0);
}

TEST(FriskRenScan, ClipsToTheImage) {
  pixel_image image(8, 8, 255);
  // Only columns 0 to 2 of rows 6 and 7 lie inside the 8 by 8 image.
  scanned partly = scan(rect_frisket(-5, 6, 3, 20), image);
  EXPECT_EQ(image.mask(0, 7), 0);
  EXPECT_EQ(image.mask(3, 7), 255);
  EXPECT_EQ(partly.changed.top, 6);
  EXPECT_EQ(partly.changed.left, 0);
  EXPECT_EQ(partly.changed.bottom, 8);
  EXPECT_EQ(partly.changed.right, 3);

  pixel_image untouched(8, 8, 255);
  // Each of these lies wholly outside the image. The scan still reports success, with an empty
  // changed rectangle.
  for (frisket_shape* outside : {rect_frisket(10, 0, 20, 8), rect_frisket(0, -9, 8, -1), rect_frisket(-9, 9, -1, 20)}) {
    scanned s = scan(outside, untouched);
    EXPECT_TRUE(s.rendered);
    EXPECT_GE(s.changed.top, s.changed.bottom);
  }
  for (uint32_t pixel : untouched.pixels) EXPECT_EQ(pixel >> 24, 255u);
}

TEST(FriskRenScan, KeepsEveryCrossingOfASubRow) {
  // A comb of 40 teeth: 80 crossings on every sub-row through the teeth.
  constexpr int teeth = 40;
  frisket_shape* comb = new_frisket_shape();
  comb->last_point = 4 * teeth + 3;
  // Eight bytes per point; the count is one more than last_point.
  comb->points = NewHandle(Size(8) * (comb->last_point + 1));
  frisket_point* p = frisket_points(comb);
  int n = 0;
  // Each tooth runs up the left side of column 2t, across, and down the right side. Row 3
  // therefore crosses two vertical edges per tooth.
  for (int t = 0; t < teeth; t++) {
    p[n++] = {px(2 * t), px(1)};
    p[n++] = {px(2 * t), px(5)};
    p[n++] = {px(2 * t + 1), px(5)};
    p[n++] = {px(2 * t + 1), px(1)};
  }
  // Closes the comb along the top strip back to the origin, then repeats the first point so the
  // outline ends where it began.
  p[n++] = {px(2 * teeth), px(1)};
  p[n++] = {px(2 * teeth), px(0)};
  p[n] = {px(0), px(0)};
  p[n + 1] = p[0];
  comb->last_point = int16_t(n + 1);
  // Bounds are recomputed because the points were written by hand.
  frisket_shape_bounds(comb);
  pixel_image image(2 * teeth + 2, 8, 255);
  scan(comb, image);
  for (int t = 0; t < teeth; t++) {
    EXPECT_EQ(image.mask(2 * t, 3), 0) << t;
    EXPECT_EQ(image.mask(2 * t + 1, 3), 255) << t;
  }
}

TEST(FriskRenScan, ShortOfMemoryWritesNothing) {
  pixel_image image(64, 64, 255);
  frisket_shape* f = rect_frisket(0, 0, 64, 64);
  Size budget = heap_budget();
  // Leaves only 512 bytes free above current use. The budget is restored before any assertion.
  heap_budget_set(budget - FreeMem() + 512);
  scanned s = scan(f, image);
  heap_budget_set(budget);
  EXPECT_FALSE(s.rendered);
  EXPECT_EQ(image.mask(10, 10), 255);
}

TEST(FriskRenMerge, MergesOverTheRectangle) {
  pixel_image scratch(4, 2, 255), image(4, 2, 200);
  scratch.pixels[1] = 0;
  scratch.pixels[2] = 127u << 24;
  frisket_shape* f = rect_frisket(0, 0, 1, 1);
  // The rectangle is top 0, left 1, bottom 1, right 4: row 0, columns 1 to 3.
  ASSERT_TRUE(merge_feathered_mask(scratch.rows(), image.rows(), {0, 1, 1, 4}, f));
  EXPECT_EQ(image.mask(1, 0), 0);
  // 127 in the scratch mask merges 200 down to 100, as in the merge cases above.
  EXPECT_EQ(image.mask(2, 0), 100);
  EXPECT_EQ(image.mask(3, 0), 200);
  EXPECT_EQ(image.mask(0, 0), 200) << "outside the rectangle";
  free_frisket_shape(f);
}

}  // namespace
