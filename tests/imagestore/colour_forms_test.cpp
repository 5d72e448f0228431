/*
 * Checks the conversions between packed pixels and their packed hue/saturation/lightness and
 * hue/saturation/value forms, and between pixels and the 12-bit hls12 struct, against fixed
 * tables. Expected packed words are built with packed_form, and each direction has its own cases.
 * The pixel's top byte travels to the form's low byte and back again. On both scales pure blue has
 * hue 0, red a third of the way round and green two thirds.
 */
#include "imagestore/colour_forms.h"

#include <gtest/gtest.h>

namespace {

// Each argument takes one byte, hue highest: packed_form(85, 255, 128, 0) is 0x55FF8000. An
// argument of 256 or more would spill into the next field.
uint32_t packed_form(uint32_t hue, uint32_t saturation, uint32_t level, uint32_t mask) {
  return hue << 24 | saturation << 16 | level << 8 | mask;
}

// Pairs a pixel with the packed form expected from it.
struct form_case {
  uint32_t pixel;
  uint32_t form;
};

// A pure primary has full saturation and lightness 128. White and black have saturation 0 and hue
// 0. Orange, whose largest channel is red, lands between red's 85 and green's 170 at 106.
TEST(colour_forms, RgbToHls) {
  const form_case cases[] = {
      {0x00FF0000, packed_form(85, 255, 128, 0)},   // red
      {0x0000FF00, packed_form(170, 255, 128, 0)},  // green
      {0x000000FF, packed_form(0, 255, 128, 0)},    // blue
      {0x00FFFFFF, packed_form(0, 0, 255, 0)},      // white
      {0x00000000, packed_form(0, 0, 0, 0)},        // black
      {0xA5FF0000, packed_form(85, 255, 128, 0xA5)},
      {0x0000FEFF, packed_form(214, 255, 128, 0)},  // hue -42 around to 214
      {0x00FF8000, packed_form(106, 255, 128, 0)},  // orange: red largest
      {0x0040FF00, packed_form(159, 255, 128, 0)},  // green largest
  };
  // std::hex makes a failure print the pixel in hex.
  for (const auto& c : cases) EXPECT_EQ(rgb_to_hls(c.pixel), c.form) << std::hex << c.pixel;
}

TEST(colour_forms, HlsToRgb) {
  // With saturation 0 the hue has no effect and the level becomes grey, while the mask byte 0x5A
  // returns to the pixel's top byte.
  EXPECT_EQ(hls_to_rgb(packed_form(0, 0, 255, 0x5A)), 0x5AFFFFFFu);
  // Red's form does not come back as exact 0x00FF0000: green and blue are each expected to be 1.
  EXPECT_EQ(hls_to_rgb(packed_form(85, 255, 128, 0)), 0x00FF0101u);
  // Every hue from 0 to 255 in steps of 15 must give the same grey, since level 77 is 0x4D.
  for (uint32_t hue = 0; hue < 256; hue += 15)
    EXPECT_EQ(hls_to_rgb(packed_form(hue, 0, 77, 0)), 0x4D4D4Du) << hue;
}

// On the 12-bit scale 4095 is full: red's hue is 1365 and green's 2731, and a pure primary's
// lightness is 2048.
TEST(colour_forms, Hls12) {
  struct hls12_case {
    uint32_t pixel;
    int16_t hue, saturation, lightness;
  };
  const hls12_case cases[] = {
      {0xFF0000, 1365, 4095, 2048}, {0x00FF00, 2731, 4095, 2048}, {0x0000FF, 0, 4095, 2048},
      {0xFFFFFF, 0, 0, 4095},       {0x000000, 0, 0, 0},
      {0xFF8000, 1707, 4095, 2048}, {0x40FF00, 2560, 4095, 2048},
  };
  for (const auto& c : cases) {
    hls12 out{};
    rgb_to_hls12(c.pixel, out);
    EXPECT_EQ(out.hue, c.hue) << std::hex << c.pixel;
    EXPECT_EQ(out.saturation, c.saturation) << std::hex << c.pixel;
    EXPECT_EQ(out.lightness, c.lightness) << std::hex << c.pixel;
  }
  // The hue has no effect at saturation 0, and each channel is the lightness over 16.
  for (int16_t hue = 0; hue < 4096; hue += 100)
    EXPECT_EQ(hls12_to_rgb({hue, 0, 1000}), 0x3E3E3Eu) << hue;  // 1000 >> 4 = 62
  // Red's 12-bit form converts back to exact 0xFF0000, unlike the 8-bit case above.
  EXPECT_EQ(hls12_to_rgb({1365, 4095, 2048}), 0xFF0000u);
}

// Value is the largest channel, so grey 0x64 gives level 100 and a primary gives 255. Hues here
// differ slightly from rgb_to_hls: green is 171 and 0x40FF00 is 161, against 170 and 159 there.
TEST(colour_forms, RgbToHsv8) {
  const form_case cases[] = {
      {0x00000000, packed_form(0, 0, 0, 0)},        // black
      {0x00FF0000, packed_form(85, 255, 255, 0)},   // red
      {0x0000FF00, packed_form(171, 255, 255, 0)},  // green
      {0x000000FF, packed_form(0, 255, 255, 0)},    // blue
      {0x00646464, packed_form(0, 0, 100, 0)},      // grey
      {0x7FFF0000, packed_form(85, 255, 255, 0x7F)},
      {0x0000FEFF, packed_form(214, 255, 255, 0)},  // hue -42 around to 214
      {0x00FF8000, packed_form(106, 255, 255, 0)},
      {0x0040FF00, packed_form(161, 255, 255, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(rgb_to_hsv8(c.pixel), c.form) << std::hex << c.pixel;
}

TEST(colour_forms, Hsv8ToRgb) {
  // Saturation 0 gives grey 200 (0xC8) for every hue, and the 0x33 mask byte is kept.
  for (uint32_t hue = 0; hue < 256; hue += 5)
    EXPECT_EQ(hsv8_to_rgb(packed_form(hue, 0, 200, 0x33)), 0x33C8C8C8u) << hue;
  EXPECT_EQ(hsv8_to_rgb(packed_form(85, 255, 255, 0)), 0x00FF0000u);
  EXPECT_EQ(hsv8_to_rgb(packed_form(170, 255, 255, 0)), 0x0000FF00u);
  EXPECT_EQ(hsv8_to_rgb(packed_form(0, 255, 255, 0)), 0x000000FFu);
}

}  // namespace
