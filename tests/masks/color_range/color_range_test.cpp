// The colour range: the hue bounds as the complement of the widest gap between sampled hues,
// black and white judged by lightness alone, greys by lightness and saturation.
#include <gtest/gtest.h>

#include <array>

#include "imagestore/colour_forms.h"
#include "masks/color_range/color_range.h"

namespace {

// A fully saturated colour of every hue (lightness and saturation alike for all of them).
struct hue_swatches {
  // pixel[h] holds the first fully saturated colour found with hue h; found records which hues
  // were reached.
  std::array<uint32_t, 256> pixel{};
  std::array<bool, 256> found{};
  hue_swatches() {
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; };
    // Walks the six edges of the RGB hue hexagon, 256 steps each, taking the hue from the top byte
    // of rgb_to_hls. A hue hit more than once keeps its first colour.
    for (uint32_t v = 0; v < 256; v++)
      for (uint32_t p : {rgb(255, v, 0), rgb(255 - v, 255, 0), rgb(0, 255, v), rgb(0, 255 - v, 255),
                         rgb(v, 0, 255), rgb(255, 0, 255 - v)}) {
        const uint32_t hue = rgb_to_hls(p) >> 24;
        if (!found[hue]) pixel[hue] = p;
        found[hue] = true;
      }
  }
};

// Built once on first use and shared by every test, since the 1536 conversions never change.
const hue_swatches& range_swatches() {
  static const hue_swatches s;
  return s;
}

class ColourRange : public ::testing::Test {
 protected:
  // Each test gets fresh tables. TearDown frees them and clears the global color_range, so no
  // bounds carry into the next test.
  void SetUp() override { ASSERT_TRUE(alloc_color_range_tables()); }
  void TearDown() override {
    free_color_range_tables();
    color_range = {};
  }
  static uint32_t of_hue(int h) { return range_swatches().pixel[size_t(h)]; }
  // The first pixel starts the range and every later one widens it. The hue range is found and the
  // tables built afterwards; color_in_range depends on both steps having run.
  static void sample(std::initializer_list<uint32_t> pixels) {
    bool first = true;
    for (uint32_t p : pixels) {
      if (first) start_color_range(p);
      else widen_color_range(p);
      first = false;
    }
    find_hue_range();
    build_color_range_tables();
  }
};

// Every other test assumes of_hue returns a real colour of that exact hue; this proves all 256
// exist.
TEST_F(ColourRange, EveryHueHasASaturatedSwatch) {
  for (int h = 0; h < 256; h++) EXPECT_TRUE(range_swatches().found[size_t(h)]) << h;
}

struct hue_range_case {
  const char* name;
  std::vector<int> hues;
  int low, high;
  bool wraps;
};

// The widest gap between sampled hues, counted round through 0, is left out. For {5, 250}, the gap
// 5..250 (245) beats 250..5 through 0 (11), so the range wraps. For {10, 20, 200}, the widest gap
// is 20..200 (180): it wraps with low 20 and high 200. For {60, 100, 180}, the gap 180..60 through
// 0 (136) is widest, so 60..180 does not wrap.
TEST_F(ColourRange, HueBoundsAreTheComplementOfTheWidestGap) {
  const hue_range_case cases[] = {
      {"one sample", {7}, 7, 7, false},
      {"hue 0 alone", {0}, 0, 0, false},
      {"hue 255 alone", {255}, 255, 255, false},
      {"through 0", {5, 250}, 5, 250, true},
      {"between", {10, 20}, 10, 20, false},
      {"three, through 0", {10, 20, 200}, 20, 200, true},
      {"three, widest gap through 0", {60, 100, 180}, 60, 180, false},
  };
  for (const hue_range_case& c : cases) {
    start_color_range(of_hue(c.hues[0]));
    for (size_t i = 1; i < c.hues.size(); i++) widen_color_range(of_hue(c.hues[i]));
    find_hue_range();
    EXPECT_EQ(color_range.hue_low, c.low) << c.name;
    EXPECT_EQ(color_range.hue_high, c.high) << c.name;
    EXPECT_EQ(color_range.hue_wraps, c.wraps) << c.name;
  }
}

// One sample fixes saturation and lightness at its own values, and the hue range is that single
// hue, so even hues 39 and 41 fail.
TEST_F(ColourRange, ASingleSampleSelectsItsOwnColourOnly) {
  const uint32_t p = of_hue(40);
  sample({p});
  const uint32_t hls = rgb_to_hls(p);
  EXPECT_EQ(color_range.saturation_low, color_range.saturation_high);
  EXPECT_EQ(color_range.saturation_low, int16_t((hls >> 16) & 255));
  EXPECT_EQ(color_range.lightness_low, int16_t((hls >> 8) & 255));
  EXPECT_TRUE(color_in_range(p));
  EXPECT_FALSE(color_in_range(of_hue(41)));
  EXPECT_FALSE(color_in_range(of_hue(39)));
}

// Sampling again replaces the bounds and rebuilds the tables. A wrapping pair passes only the hues
// through 0, and the plain pair passes only the hues between.
TEST_F(ColourRange, AWrappingRangePassesTheHuesThroughZeroOnly) {
  sample({of_hue(5), of_hue(250)});
  for (int h = 0; h < 256; h++) EXPECT_EQ(color_in_range(of_hue(h)), h <= 5 || h >= 250) << h;
  sample({of_hue(10), of_hue(20)});
  for (int h = 0; h < 256; h++) EXPECT_EQ(color_in_range(of_hue(h)), h >= 10 && h <= 20) << h;
}

// Black leaves the hue bounds at 100 but stretches lightness down to 0, so black passes. White, at
// lightness 255, fails until it is sampled too.
TEST_F(ColourRange, BlackAndWhitePassOnLightnessAlone) {
  sample({of_hue(100), 0x000000});
  EXPECT_TRUE(color_in_range(0x000000));
  EXPECT_FALSE(color_in_range(0xFFFFFF));  // lightness 255 lies outside
  EXPECT_EQ(color_range.hue_low, 100);     // black marks no hue
  EXPECT_EQ(color_range.hue_high, 100);
  sample({of_hue(100), 0x000000, 0xFFFFFF});
  EXPECT_TRUE(color_in_range(0xFFFFFF));
  EXPECT_TRUE(color_in_range(0x000000));
}

// Greys mark hue 0 only. Colours fail on hue or on saturation, and greys pass only within the
// sampled lightness.
TEST_F(ColourRange, GreysMarkOnlyHueZeroSoColoursFail) {
  sample({0x808080, 0x404040});
  EXPECT_EQ(color_range.hue_low, 0);
  EXPECT_EQ(color_range.hue_high, 0);
  EXPECT_FALSE(color_range.hue_wraps);
  EXPECT_TRUE(color_in_range(0x606060));
  EXPECT_FALSE(color_in_range(0x202020));    // darker than both samples
  EXPECT_FALSE(color_in_range(0x806060));    // a little colour: saturation outside the greys' 0
  EXPECT_FALSE(color_in_range(of_hue(120)));
}

// With the tables freed, the whole sampling sequence still runs, and every colour is out of range.
TEST_F(ColourRange, WithoutTablesNothingIsInRange) {
  free_color_range_tables();
  start_color_range(0x808080);
  widen_color_range(0x808080);
  find_hue_range();
  build_color_range_tables();
  EXPECT_FALSE(color_in_range(0x808080));
}

}  // namespace
