// The colour palette's arithmetic: hue ring and bar, triangle, swatches, variability, sliders
// and the display mode bits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imagestore/colour_forms.h"
#include "materials/colour_palette_math.h"
#include "shell/random_numbers.h"

namespace {

// A ring of 101 x 101 pixels: its centre is (49, 49).
constexpr Rect ring = {0, 0, 101, 101};

// Points are {v, h} around the centre (49, 49). Below is 0, left is 64, above is 128 and right is
// 192, so the hue grows clockwise on screen.
TEST(HueRing, HueZeroIsAtTheBottomAndGrowsClockwise) {
  const struct {
    Point point;
    uint8_t hue;
  } cases[] = {{{90, 49}, 0}, {{49, 5}, 64}, {{5, 49}, 128}, {{49, 90}, 192}};
  for (const auto& c : cases) EXPECT_EQ(hue_ring_hue(ring, c.point), c.hue) << c.point.v << "," << c.point.h;
  // A little clockwise from the bottom (toward the left) raises the hue; a little counter-
  // clockwise wraps it to the top of the range.
  EXPECT_GT(hue_ring_hue(ring, {90, 40}), 0);
  EXPECT_LT(hue_ring_hue(ring, {90, 40}), 64);
  EXPECT_GT(hue_ring_hue(ring, {90, 58}), 192);
}

TEST(HueRing, TheMarkerSitsWhereItsHueIsPicked) {
  EXPECT_EQ(hue_ring_marker_centre(ring, 0).h, 49);
  // The marker for hue 0 sits 40 pixels straight below the centre.
  EXPECT_EQ(hue_ring_marker_centre(ring, 0).v, 49 + 40);
  for (int hue = 0; hue < 256; hue += 5) {
    const Point marker = hue_ring_marker_centre(ring, uint8_t(hue));
    const int picked = hue_ring_hue(ring, marker);
    // Distance is measured around the ring, so a pick of 255 for hue 0 counts as 1 apart, not 255.
    const int apart = std::abs(picked - hue);
    EXPECT_LE(std::min(apart, 256 - apart), 1) << hue;
  }
}

TEST(HueBar, TheBarRunsFromZeroAtTheLeftTo255AtTheRightAndHoldsOutsidePoints) {
  // Rect is {top, left, bottom, right}, so the bar runs from h 20 to h 276, which is 256 pixels.
  const Rect bar = {10, 20, 20, 276};  // 256 wide
  EXPECT_EQ(hue_bar_hue(bar, {15, 20}), 0);
  EXPECT_EQ(hue_bar_hue(bar, {15, 275}), 255);
  EXPECT_EQ(hue_bar_hue(bar, {15, 0}), 0);
  EXPECT_EQ(hue_bar_hue(bar, {15, 400}), 255);
  // h 148 is 128 pixels past the left edge, so the expected value works out to 128.
  EXPECT_EQ(hue_bar_hue(bar, {15, 148}), 128 * 255 / 255);
  // The marker's h is the bar's left edge plus the hue: 20 + 128.
  EXPECT_EQ(hue_bar_marker_centre(bar, 128), 20 + 128);
}

constexpr colour_triangle triangle = {101, 81};  // half = 50, m = 80

TEST(ColourTriangle, RowsSpanFromTheGreyAxisToTheSlopedEdges) {
  // The width grows linearly from 0 at the top corner to m = 80 at row half = 50, then falls back
  // to 0 at row 100. Row 25 gives 40.
  EXPECT_EQ(triangle_row_width(triangle, 0), 0);
  EXPECT_EQ(triangle_row_width(triangle, 25), 40);
  EXPECT_EQ(triangle_row_width(triangle, 50), 80);
  EXPECT_EQ(triangle_row_width(triangle, 100), 0);
  // Lightness runs from 255 on the top row to 0 on the bottom row. Saturation reaches 255 only at
  // the full width of the middle row.
  EXPECT_EQ(triangle_row_lightness(triangle, 0), 255);
  EXPECT_EQ(triangle_row_lightness(triangle, 100), 0);
  EXPECT_EQ(triangle_column_saturation(triangle, 50, 80), 255);
  EXPECT_EQ(triangle_column_saturation(triangle, 0, 0), 0);
}

TEST(ColourTriangle, PicksInsideOnTheAxisAndBeyondTheEdges) {
  const struct {
    int32_t x, y;
    uint8_t saturation, lightness;
  } cases[] = {
      {0, 0, 0, 255},     // the white corner
      {-3, 100, 0, 0},    // left of the axis at the black corner
      {-1, 50, 0, 128},   // left of the axis: saturation 0
      {80, 50, 255, 128}, // the tip: the pure hue
      {40, 50, 127, 128}, // half way along the middle row
      {80, 10, 255, 157}, // beyond the upper edge: its projection's lightness
      {80, 90, 255, 98},  // beyond the lower edge
      {200, 50, 255, 128},
  };
  // Each case checks both channels, and the stream tag names the point that failed.
  for (const auto& c : cases) {
    const saturation_lightness sl = triangle_pick(triangle, c.x, c.y);
    EXPECT_EQ(sl.saturation, c.saturation) << c.x << "," << c.y;
    EXPECT_EQ(sl.lightness, c.lightness) << c.x << "," << c.y;
  }
}

TEST(ColourTriangle, TheMarkerSitsWhereItsColourIsPicked) {
  // Samples every 7th row and every 9th column inside each row's span. The marker of the picked
  // colour must land within one pixel of the point, so pick and marker undo each other.
  for (int y = 1; y < 100; y += 7)
    for (int x = 1; x <= triangle_row_width(triangle, y); x += 9) {
      const saturation_lightness sl = triangle_pick(triangle, x, y);
      const Point marker = triangle_marker(triangle, sl);
      EXPECT_NEAR(marker.v, y, 1) << x << "," << y;
      EXPECT_NEAR(marker.h, x, 1) << x << "," << y;
    }
}

TEST(ColourTriangle, PaintingWritesOnlyTheSpans) {
  constexpr colour_triangle small = {5, 5};  // half = 2
  // The fill value has a nonzero top byte. Painted pixels have top byte 0, so any pixel left
  // untouched keeps the fill and can be recognised.
  std::vector<uint32_t> pixels(25, 0xFF123456);
  paint_colour_triangle(pixels.data(), 5, small, 0);
  EXPECT_EQ(pixels[0], 0x00FFFFFFu) << "the top corner is white";
  EXPECT_EQ(pixels[1], 0xFF123456u) << "outside the first row's span";
  EXPECT_EQ(pixels[4 * 5], 0x00000000u) << "the bottom corner is black";
  // The tip is row 2, column 4. The expected value is the HLS colour with hue 0, saturation 255
  // and lightness 0x7F, with the top byte masked off.
  EXPECT_EQ(pixels[2 * 5 + 4], hls_to_rgb(0x00FF7F00) & 0x00FFFFFF) << "the tip is the pure hue";
  // Row 3 lies past the middle row, where the span has narrowed, so column 3 keeps the fill.
  EXPECT_EQ(pixels[3 * 5 + 3], 0xFF123456u);
}

// A swatch colour callback that ignores its argument and always gives white.
uint32_t white(const void*) { return 0xFFFFFF; }

TEST(Swatches, TheChosenColourHasATwoPixelFrame) {
  std::vector<uint32_t> chosen(36), other(36);
  fill_colour_swatch(chosen.data(), 6, 6, 6, true, white, nullptr);
  fill_colour_swatch(other.data(), 6, 6, 6, false, white, nullptr);
  // Chosen swatch: only the inner 2 x 2 is white, inside a two-pixel frame of zero. Other swatch:
  // the inner 4 x 4 is white, inside a one-pixel frame.
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < 6; ++k) {
      const bool inside_two = r >= 2 && r <= 3 && k >= 2 && k <= 3;
      const bool inside_one = r >= 1 && r <= 4 && k >= 1 && k <= 4;
      EXPECT_EQ(chosen[size_t(r * 6 + k)], inside_two ? 0xFFFFFFu : 0u) << r << "," << k;
      EXPECT_EQ(other[size_t(r * 6 + k)], inside_one ? 0xFFFFFFu : 0u) << r << "," << k;
    }
}

TEST(ColourVariability, NoVariabilityDrawsNoRandomNumbers) {
  random_seed();
  // The seed is read after seeding so that the next checks can tell whether any number was drawn.
  const int32_t seed = random_generator.seed;
  EXPECT_FALSE(has_variability({0, 0, 0}));
  const uint32_t hls = rgb_to_hls(0x336699);
  // With no variability, the result is just the colour converted back, with the low byte of the
  // HLS value cleared, and the seed must not move.
  EXPECT_EQ(jitter_hls(hls, {0, 0, 0}), hls_to_rgb(hls & 0xFFFFFF00));
  EXPECT_EQ(random_generator.seed, seed);
  jitter_hls(hls, {0, 0x8000, 0});
  EXPECT_NE(random_generator.seed, seed);
}

TEST(ColourVariability, EachVariedChannelDrawsOnceAndHueWrapsWhileTheOthersClamp) {
  random_generator = {1, true};
  // Hue and lightness are varied and saturation is not, so exactly two numbers must be drawn.
  jitter_hls(0x10FF8000, {0x10000, 0, 0x10000});
  EXPECT_EQ(random_generator.seed, 282475249) << "two draws from seed 1";
  // Hue 250 with a little hue variability lands near 250 or past 0, never in between.
  for (int i = 0; i < 200; ++i) {
    const uint32_t varied = rgb_to_hls(jitter_hls(0xFAFF8000, {0x0800, 0, 0}));
    const int hue = int(varied >> 24);
    // A hue near 250 stays near 250 or wraps past 255 to near 0. A value in between would mean the
    // hue was clamped instead of wrapped.
    EXPECT_TRUE(hue >= 240 || hue <= 10) << hue;
  }
  // Full lightness variability at white: draws above the middle clamp at white, the others
  // darken; at black likewise. Nothing wraps around to the other end.
  int whites = 0, blacks = 0;
  for (int i = 0; i < 200; ++i) {
    // Lightness is clamped, not wrapped, so the results settle at white or black. The 60 to 140
    // bounds out of 200 expect about half the draws to clamp.
    const uint32_t at_white = jitter_hls(0x0000FF00, {0, 0, 0x10000});
    const uint32_t at_black = jitter_hls(0x00000000, {0, 0, 0x10000});
    EXPECT_EQ(at_white & 0xFF000000, 0u);
    whites += at_white == 0xFFFFFF;
    blacks += at_black == 0;
  }
  EXPECT_GT(whites, 60);
  EXPECT_LT(whites, 140);
  EXPECT_GT(blacks, 60);
  EXPECT_LT(blacks, 140);
}

TEST(RgbSliders, TheThreeValuesRoundToTheirChannels) {
  // 255 << 16 is 255, giving 0xFF. 128.5 rounds up to 129, giving 0x81. 0x7FFF is just under a
  // half, so it rounds to 0.
  EXPECT_EQ(rgb_from_slider_values(255 << 16, (128 << 16) + 0x8000, 0x7FFF), 0xFF8100u);
  EXPECT_EQ(rgb_from_slider_values(0, 0, 0), 0u);
}

TEST(DisplayMode, TheModeGoesInBitsFiveAndSixKeepingBitsZeroAndTwoToFour) {
  const struct {
    uint8_t flags;
    int16_t mode;
    uint8_t result;
  } cases[] = {{0xFF, 0, 0x1D}, {0x00, 2, 0x40}, {0x82, 1, 0x20}, {0x1D, 2, 0x5D}, {0x60, 0, 0x00}};
  for (const auto& c : cases) {
    EXPECT_EQ(colour_display_flags(c.flags, c.mode), c.result) << int(c.flags) << " " << c.mode;
    // Reading the mode back from the built flags must give the mode put in.
    EXPECT_EQ(colour_display_mode(colour_display_flags(c.flags, c.mode)), c.mode);
  }
}

}  // namespace

namespace {

// The six letters label the readout. The result is a length-prefixed string, copied out from byte
// 1.
std::string readout(int16_t n, bool rgb_mode, uint32_t hls, uint32_t rgb) {
  static constexpr char letters[6] = {'H', 'S', 'L', 'R', 'G', 'B'};
  Str255 text;
  colour_readout_text(n, rgb_mode, hls, rgb, letters, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST(ColourReadouts, PercentagesOrChannelsByModeAndNumber) {
  const uint32_t hls = 0x80FF0500, rgb = 0x0A80FF;
  const struct {
    int16_t n;
    bool rgb_mode;
    const char* text;
  } cases[] = {{3, false, "H: 50%"}, {4, false, "S:100%"}, {55, false, "L:  1%"}, {3, true, "R: 10"},
               {54, true, "G:128"},  {5, true, "B:255"},   {8, true, "H: 50%"},  {13, false, "B:255"},
               {7, false, ""}};
  // With HLS 0x80FF0500, hue 0x80 shows 50% and saturation 0xFF shows 100%. Lightness 5 shows 1%,
  // not 2%, so the percentage is truncated. The RGB channels show as padded numbers: 10, 128, 255.
  // Number 7 gives an empty text.
  for (const auto& c : cases) EXPECT_EQ(readout(c.n, c.rgb_mode, hls, rgb), c.text) << c.n;
}

}  // namespace
