// The box blur of the mask: window sizes by radius, the rectangle it reports, rounding, the
// image's edges, colours kept, and memory running short.
#include "effects/box_blur.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/effects/effects_fixture.h"
#include "toolbox/memory.h"

namespace {

class BoxBlurTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    image = make_flat_document(40, 60);
  }
  uint8_t mask(int16_t x, int16_t y) { return uint8_t(pixel(image, x, y) >> 24); }
  // Columns left of x_edge get mask 255 and colour 0x123456, the rest mask 0 and 0xABCDEF.
  void hard_edge(int16_t x_edge) {
    fill_image_rect(image, {0, 0, 40, x_edge}, 0xFF123456, true, false);
    fill_image_rect(image, {0, x_edge, 40, 60}, 0x00ABCDEF, true, false);
  }

  image_record* image = nullptr;
};

TEST_F(BoxBlurTest, WindowsByRadiusAndTheReachReported) {
  struct Case {
    double radius;
    int16_t reach;  // R + both half-widths
    std::vector<uint8_t> ramp;  // columns 7 to 13 of a hard edge at column 10
  };
  for (const Case& c : {Case{0.9, 0, {255, 255, 255, 0, 0, 0, 0}},
                        Case{2, 4, {255, 204, 153, 102, 51, 0, 0}},  // one pass of 5
                        Case{3, 7, {224, 193, 153, 102, 61, 30, 10}}}) {  // two passes of 5
    hard_edge(10);
    Rect r = {10, 10, 20, 12};
    box_blur(&r, Fixed(c.radius * 65536), image, blur_image_grid, 0);
    EXPECT_EQ(r.top, 10 - c.reach) << c.radius;
    EXPECT_EQ(r.left, 10 - c.reach) << c.radius;
    EXPECT_EQ(r.bottom, 20 + c.reach) << c.radius;
    for (int16_t x = 7; x <= 13; ++x) EXPECT_EQ(mask(x, 15), c.ramp[size_t(x - 7)]) << c.radius << " at " << x;
  }
}

TEST_F(BoxBlurTest, RadiusTenUsesFifteenPixelBoxesAndKeepsColoursAndUniformMasks) {
  hard_edge(30);
  const std::vector<uint32_t> before = all_pixels(image);
  Rect r = {15, 30, 25, 31};
  box_blur(&r, 10 << 16, image, blur_image_grid, 0);
  EXPECT_EQ(r.left, 30 - 24);
  EXPECT_EQ(r.right, 31 + 24);
  EXPECT_EQ(r.top, 0) << "clipped to the image";
  EXPECT_EQ(r.bottom, 40);
  const std::vector<uint32_t> after = all_pixels(image);
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i] & 0xFFFFFF, before[i] & 0xFFFFFF) << i;
  // A ramp 2 x 14 pixels wide across the edge, falling all the way; flat far from it.
  for (int16_t x = 16; x < 44; ++x) EXPECT_GE(mask(x, 20), mask(int16_t(x + 1), 20)) << x;
  EXPECT_EQ(mask(15, 20), 255);
  EXPECT_GT(mask(29, 20), 128);
  EXPECT_LT(mask(30, 20), 128);
  EXPECT_EQ(mask(45, 20), 0);
}

TEST_F(BoxBlurTest, BeyondTheBorderTheEdgePixelRepeatsAndAveragesRoundDown) {
  fill_image_rect(image, {0, 0, 40, 60}, 0xFF000000, true, false);
  Rect r = {0, 0, 5, 5};
  box_blur(&r, 8 << 16, image, blur_image_grid, 0);
  for (int16_t d : {0, 3, 10}) EXPECT_EQ(mask(d, d), 255) << "the corner does not fade toward the outside";
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);

  // A window of 5 summing to 5 x 255 - 1 gives 254.
  std::vector<uint8_t> division(256 * 5);
  for (size_t s = 0; s < division.size(); ++s) division[s] = uint8_t(s / 5);
  const uint32_t in[5] = {0xFF000001, 0xFF000002, 0xFE000003, 0xFF000004, 0xFF000005};
  uint32_t out[5];
  box_average_mask_row(in, out, 5, 5, division.data());
  EXPECT_EQ(out[2], 0xFE000003u) << "the middle: 254, its colour kept";
  EXPECT_EQ(out[0], in[0]) << "the ends keep their pixels";
  EXPECT_EQ(out[4], in[4]);
}

TEST_F(BoxBlurTest, ShortMemoryOrAnAbsurdRadiusChangesNothing) {
  hard_edge(10);
  const std::vector<uint32_t> before = all_pixels(image);
  for (bool short_memory : {true, false}) {
    messages_shown.clear();
    Rect r = {10, 10, 20, 12};
    const Size budget = heap_budget();
    if (short_memory) heap_budget_set(heap_bytes_in_use());
    box_blur(&r, short_memory ? 4 << 16 : 30000 << 16, image, blur_image_grid, 0);
    heap_budget_set(budget);
    EXPECT_EQ(messages_shown, std::vector<int16_t>{11});
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 12);
    EXPECT_EQ(all_pixels(image), before);
  }
}

TEST_F(BoxBlurTest, AClickOnTheFeatherSliderStopsAnInterruptibleBlur) {
  hard_edge(10);
  static int lines = 0;
  lines = 0;
  effect_hooks.blur_interrupted = [] { return ++lines == 3; };
  Rect r = {10, 10, 20, 12};
  box_blur(&r, 2 << 16, image, blur_image_grid, 1);
  EXPECT_EQ(lines, 3) << "stopped after the third line";
  EXPECT_EQ(r.left, 6) << "still the full reach";
  EXPECT_EQ(mask(9, 15), 255) << "row 15 was not reached";
  lines = 0;
  box_blur(&r, 2 << 16, image, blur_image_grid, 0);
  EXPECT_EQ(lines, 0) << "not interruptible: not asked";
  effect_hooks = {};
}

// The column pass works on bands of rows when it can have the memory, else column by column:
// both give the same pixels, for the mask and for colour lanes, with and without wrapping.
TEST_F(BoxBlurTest, TheBandedColumnPassGivesTheColumnByColumnPixels) {
  dispose_image_record(image);  // the fixture keeps one document: this larger one
  image_record* big = image = make_flat_document(300, 250);
  std::vector<uint32_t> noise(size_t(big->width));
  auto fill_noise = [&] {
    std::mt19937 random(11);
    for (int16_t y = 0; y < big->height; ++y) {
      for (uint32_t& p : noise) p = uint32_t(random());
      write_pixel_row(&big->image_grid, y, 0, big->width, noise.data());
    }
  };
  struct Case {
    Fixed radius;
    uint32_t lanes;
    bool wrap;
    Rect r;
  };
  for (const Case& c : {Case{2 << 16, 0xFF00'0000u, false, {100, 100, 180, 140}},
                        Case{17 << 16, 0xFF00'0000u, false, {0, 0, 300, 250}},
                        Case{9 << 16, 0x00FF'FFFFu, true, {250, 5, 300, 130}},
                        Case{40 << 16, 0x00FF'00FFu, false, {-20, 200, 60, 270}}}) {
    std::vector<uint32_t> results[2];
    for (bool short_memory : {false, true}) {
      fill_noise();
      Rect r = c.r;
      const Size budget = heap_budget();
      // Room for the line buffers, not for a band of 300 rows.
      if (short_memory) heap_budget_set(heap_bytes_in_use() + 64 * 1024);
      run_box_passes(&r, c.radius, big, {blur_image_grid, c.wrap, c.lanes, false});
      heap_budget_set(budget);
      results[short_memory] = all_pixels(big);
    }
    EXPECT_TRUE(messages_shown.empty());
    fill_noise();
    EXPECT_NE(results[0], all_pixels(big)) << c.radius;
    EXPECT_EQ(results[0], results[1]) << c.radius;
  }
}

}  // namespace
