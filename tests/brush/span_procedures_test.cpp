/*
 * Tests the per-pixel span procedures that span_procedure_for picks by method and visibility mode.
 * Each test puts the colour, amounts and marks in the process-wide dab_values, runs one pixel or a
 * run through the chosen span, and checks the packed result: mask byte in the top eight bits, RGB
 * below. PenTest builds the density tables and resets dab_values before each test, and afterwards
 * frees a ramp left in color_ramp. The cases cover each method group's formula, mask-driven
 * keeping in modes 1 and 2, ramp, clone and wet methods, and which methods have no span.
 */
#include "brush/span_procs/span_procedures.h"

#include <array>
#include <vector>

#include "pen_test_support.h"

namespace {

class SpanTest : public PenTest {
 protected:
  // One pixel through the span of (method, mode); the wet methods read the image pixel too.
  uint32_t paint_one(int16_t method, int mode, uint32_t pixel, uint8_t cov, uint8_t g = 0, uint32_t image = 0,
                     uint32_t source = 0) {
    // The span reads colour and amounts from dab_values at call time; only the pixel, coverage,
    // grain, source and image bytes travel in the one-pixel span_run, and the span writes its
    // result back into the local pixel.
    const span_procedure span = span_procedure_for(method, mode);
    EXPECT_NE(span, nullptr) << method << " " << mode;
    // Returning the pixel unchanged keeps a missing span from being called through a null pointer;
    // the EXPECT above has already failed the test.
    if (span == nullptr) return pixel;
    span_run run{&pixel, &cov, &g, &source, &image, 1};
    span(run);
    return pixel;
  }
};

// colour goes to dab_values.colour, and grain_amount and opacity go to set_dab_amounts, before the
// pixel, coverage and grain are painted.
struct span_case {
  const char* what;
  int16_t method;
  int mode;
  uint32_t pixel;
  uint8_t cov;
  uint8_t grain;
  uint32_t colour;
  Fixed grain_amount;
  Fixed opacity;
  uint32_t expected;
};

TEST_F(SpanTest, EachPixelGetsTheFormulaOfItsMethodAndMode) {
  const span_case cases[] = {
      {"flat cover black to white", 1, 0, pixel_of(9, 0x000000), 1, 0, 0xFFFFFF, 0, one, pixel_of(9, 0xFFFFFF)},
      {"flat cover white to black", 1, 0, pixel_of(0x7F, 0xFFFFFF), 1, 0, 0, 0, one, pixel_of(0x7F, 0)},
      {"soft cover, coverage 128", 2, 0, 0, 128, 0, 200, 0, one, 100},
      {"build-up of black", 3, 0, 0xFFFFFF, 255, 0, 0, 0, one, 0},
      {"grain cover at grain 128", 4, 0, 0xFFFFFF, 1, 128, 0, 0, one, 0x7F7F7F},
      {"hard grain cover, full amount", 7, 0, 0, 255, 255, 0x123456, one, one, 0x123456},
      {"hard grain cover, no amount, grain 1", 7, 0, 0, 255, 1, 0x123456, 0, one, 0},
      {"hard grain cover, no amount, grain 0", 7, 0, 0, 255, 0, 0x123456, 0, one, 0x123456},
      {"grain threshold above", 8, 0, 0, 40, 64, 0xFFFFFF, one, one, 0xF8F8F8},
      {"grain threshold below", 8, 0, 0x010203, 8, 64, 0xFFFFFF, one, one, 0x010203},
      {"hard grain mask sets the mask to blue", 31, 2, 0x112233, 255, 255, 0x0000C8, one, one, pixel_of(0xC8, 0x112233)},
      {"flat mask", 29, 1, 0xFFFFFF, 255, 0, 200, 0, one, pixel_of(200, 0xFFFFFF)},
      {"mask build-up raises", 33, 0, pixel_of(10, 5), 255, 0, 0, 0, one / 2, pixel_of(127, 5)},
      {"mask build-up never lowers", 33, 0, pixel_of(200, 5), 255, 0, 0, 0, one / 2, pixel_of(200, 5)},
      {"mode 1, mask 0: cover keeps", 2, 1, pixel_of(0, 0x010203), 255, 0, 0xFFFFFF, one, one, pixel_of(0, 0x010203)},
      {"mode 1, mask 0: threshold keeps", 8, 1, pixel_of(0, 0x010203), 255, 0, 0xFFFFFF, one, one, pixel_of(0, 0x010203)},
      {"mode 1, mask 0: hard test keeps", 7, 1, pixel_of(0, 0x010203), 255, 0, 0xFFFFFF, one, one, pixel_of(0, 0x010203)},
      {"mode 1, mask 0: lighten keeps", 19, 1, pixel_of(0, 0x010203), 255, 0, 0xFFFFFF, one, one, pixel_of(0, 0x010203)},
      {"mode 2, mask 255: flat keeps", 1, 2, pixel_of(255, 0x010203), 255, 0, 0xFFFFFF, one, one, pixel_of(255, 0x010203)},
      {"mode 2, mask 0: flat covers", 1, 2, pixel_of(0, 0), 255, 0, 0xFFFFFF, one, one, pixel_of(0, 0xFFFFFF)},
  };
  // Each case sets its own colour and amounts, because the values of the previous case would
  // otherwise still be in dab_values.
  for (const span_case& c : cases) {
    dab_values.colour = c.colour;
    set_dab_amounts(c.grain_amount, c.opacity);
    EXPECT_EQ(paint_one(c.method, c.mode, c.pixel, c.cov, c.grain), c.expected) << c.what;
  }
}

TEST_F(SpanTest, SoftCoverAtFullCoverageHasWeight32766) {
  // (255 x 16447 + 64) >> 7 = 32766: 0 toward 255 lands on 255, 255 toward 0 on 0.
  dab_values.colour = 0xFF00FF;
  // Each channel goes all the way from 0 to 255 or from 255 to 0, so a weight of 32766 rounds to
  // the full colour; the mask byte stays 0.
  EXPECT_EQ(paint_one(2, 0, 0x00FF00, 255), 0xFF00FFu);
}

TEST_F(SpanTest, RampMethodsReadTheRampAndPaintNothingWithoutIt) {
  // color_ramp is null here, so both ramp methods return the pixel as it was.
  EXPECT_EQ(paint_one(16, 0, pixel_of(100, 0), 255), pixel_of(100, 0));
  EXPECT_EQ(paint_one(34, 0, 0, 255, 7), 0u);
  std::array<uint32_t, 256> ramp{};
  // With an identity ramp, each entry equals its index, so the RGB result shows which entry was
  // read.
  for (uint32_t i = 0; i < 256; ++i) ramp[i] = i;
  color_ramp = ramp.data();
  // Mode 2: the ramp entry by the raw mask byte (100), the weight by 255 - 100:
  // soft2(255, 155) = 19917, and (100 x 19917 + 16384) >> 15 = 61.
  EXPECT_EQ(paint_one(16, 2, pixel_of(100, 0), 255), pixel_of(100, 61));
  // At full coverage, method 34 takes the entry of the grain byte, 200.
  EXPECT_EQ(paint_one(34, 0, 0, 255, 200), 200u);
  color_ramp = nullptr;
}

TEST_F(SpanTest, CloneMethodsCoverWithTheSourcePixel) {
  // The mask byte 3 stays; the RGB becomes the source pixel even at coverage 9.
  EXPECT_EQ(paint_one(13, 0, pixel_of(3, 0), 9, 0, 0, 0xABCDEF), pixel_of(3, 0xABCDEF));
  EXPECT_EQ(paint_one(11, 1, pixel_of(0, 0), 255, 0, 0, 0xABCDEF), 0u);
}

TEST_F(SpanTest, WetPaintStartsFromNoPaintAndMarksTheSettledBit) {
  dab_values.colour = 0;
  set_dab_amounts(0, one);
  // With wet_mark 2 the mask byte comes out 0xFF; with 0 below, the same dab gives 0xFD, so the
  // mark sets bit 0x02.
  dab_values.wet_mark = 2;
  EXPECT_EQ(paint_one(22, 0, 0, 255), 0xFF000000u);
  EXPECT_EQ(paint_one(24, 0, 0, 255, 128), 0xFF000000u);
  dab_values.wet_mark = 0;
  EXPECT_EQ(paint_one(22, 0, 0, 255), 0xFD000000u);
  // Wet erase leaves an empty wet pixel empty; mode 1 wet paint skips a pixel whose image mask is 0.
  EXPECT_EQ(paint_one(23, 0, 0, 255), 0u);
  EXPECT_EQ(paint_one(22, 1, 0x41FFFFFF, 255, 0, pixel_of(0, 0xFFFFFF)), 0x41FFFFFFu);
}

TEST_F(SpanTest, StrengthRuleLetsInteriorCoverageWin) {
  dab_values.colour = 0xFFFFFF;
  set_dab_amounts(0, 0);
  const struct {
    uint32_t strength;
    uint8_t cov;
    uint32_t expected;
  } cases[] = {{0x40, 0x21, 0x21}, {0x40, 0x30, 0x40}, {0x40, 0x50, 0x50}, {0x41, 0x21, 0x21}, {0x21, 0x41, 0x21},
               {0x21, 0x50, 0x21}};
  // Only the mask byte is compared, and bit 0x02 is cleared from the expectation because wet_mark
  // is 0 after the fixture's reset.
  for (const auto& c : cases)
    EXPECT_EQ(paint_one(22, 0, (c.strength << 24) | 0xFFFFFF, c.cov) >> 24, c.expected & 0xFD)
        << std::hex << c.strength << " " << int(c.cov);
}

TEST_F(SpanTest, ChannelsStayInRangeOverARun) {
  std::vector<uint32_t> pixels(120);
  std::vector<uint8_t> coverage(120), grain(120);
  for (int i = 0; i < 120; ++i) {
    pixels[size_t(i)] = uint32_t(i) * 0x02030507u;
    // Coverage runs over the odd values 1 to 239 and grain over 0 to 238, so neither wraps in a
    // uint8_t.
    coverage[size_t(i)] = uint8_t(1 + i * 2);
    grain[size_t(i)] = uint8_t(i * 2);
  }
  dab_values.colour = 0x80FF00;
  set_dab_amounts(one, one);
  for (int16_t method : {3, 6, 9, 10, 19, 20, 21}) {
    for (int mode = 0; mode < visibility_modes; ++mode) {
      std::vector<uint32_t> copy = pixels;
      // Source and image are null, so these methods must not read them in any mode.
      span_procedure_for(method, mode)({copy.data(), coverage.data(), grain.data(), nullptr, nullptr, 120});
      for (int i = 0; i < 120; ++i) EXPECT_EQ(copy[size_t(i)] >> 24, pixels[size_t(i)] >> 24) << method;
    }
  }
}

TEST_F(SpanTest, MovingMethodsHaveNoSpanAndMaskMethodsOneForAllModes) {
  // These methods, including 0 and 35, have no span; methods 28 to 33 use one span for all three
  // modes, while method 1 has a separate span for mode 1.
  for (int16_t method : {17, 18, 25, 26, 27, 0, 35}) EXPECT_EQ(span_procedure_for(method, 0), nullptr) << method;
  for (int16_t method = 28; method <= 33; ++method) {
    EXPECT_EQ(span_procedure_for(method, 1), span_procedure_for(method, 0));
    EXPECT_EQ(span_procedure_for(method, 2), span_procedure_for(method, 0));
  }
  EXPECT_NE(span_procedure_for(1, 1), span_procedure_for(1, 0));
}

}  // namespace
