/*
 * Checks blend_pixels, blend_pixels_argb and extrapolate_pixels against their per-channel
 * arithmetic, using pixel_test's spread noise and generated density tables. Each blend adds one
 * dither offset, read at dither_noise's cursor, and moves the cursor on; the cursor wraps at the
 * table's end. Extrapolation takes no offset. blend_pixels keeps only pixel_colour_bits, while the
 * four-byte blend also blends the mask byte.
 */
#include "imagestore/pixel_math.h"

#include <gtest/gtest.h>

#include <random>

#include "pixel_fixtures.h"

namespace {

using pixel_math_test = pixel_test;

TEST_F(pixel_math_test, BlendEndsAreExactAndMaskIsZero) {
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const uint32_t a = random(), b = random();
    EXPECT_EQ(blend_pixels(a, b, 0), a & pixel_colour_bits);
    // A weight of 65534 still lands on b. For a = 255 and b = 0, 255 + ((-255 x 32767 + noise) >>
    // 15) floors to 0 for every offset up to 27306.
    EXPECT_EQ(blend_pixels(a, b, 65534), b & pixel_colour_bits);
    EXPECT_EQ(blend_pixels(a, b, 65535), b & pixel_colour_bits);
    EXPECT_EQ(blend_pixels(a, b, 0x10000), a & pixel_colour_bits) << "only the low 16 bits weigh";
  }
}

// Each byte: a + (((b - a) x (w >> 1) + noise) >> 15), the shift arithmetic, the noise that of
// the call.
TEST_F(pixel_math_test, BlendFollowsTheChannelFormula) {
  std::mt19937 random(6);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t a = random(), b = random(), w = random();
    // The offset under the cursor before the call is the one that call uses.
    const int32_t noise = *dither_noise.current;
    uint32_t expected = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int32_t ac = int32_t((a >> shift) & 255), bc = int32_t((b >> shift) & 255);
      expected |= uint32_t(ac + (((bc - ac) * int32_t((w & 0xFFFF) >> 1) + noise) >> 15)) << shift;
    }
    // Odd rounds check the four-byte blend. Even rounds check the colour-only blend against the
    // same bytes masked to the colour bits.
    if (i % 2)
      ASSERT_EQ(blend_pixels_argb(a, b, w), expected) << a << " " << b << " " << w;
    else
      ASSERT_EQ(blend_pixels(a, b, w), expected & pixel_colour_bits) << a << " " << b << " " << w;
  }
}

TEST_F(pixel_math_test, BlendStaysBetweenItsEnds) {
  std::mt19937 random(8);
  for (int i = 0; i < 5000; ++i) {
    const uint32_t a = random(), b = random(), w = random() & 0xFFFF;
    const uint32_t r = blend_pixels(a, b, w);
    // Only the three colour bytes are checked.
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t ac = pixel_channel(a, shift), bc = pixel_channel(b, shift);
      EXPECT_GE(pixel_channel(r, shift), std::min(ac, bc));
      EXPECT_LE(pixel_channel(r, shift), std::max(ac, bc));
    }
  }
}

// The half-way blend of black and white shows which half the noise offset lies in.
TEST_F(pixel_math_test, EachBlendTakesOneNoiseOffsetAndTheTableWraps) {
  std::array<int32_t, dither_noise_count> noise;
  // The first offset is 27306 and all the others are 5461.
  noise.fill(5461);
  noise[0] = 27306;
  use_noise(noise);
  // Black to white at weight 32768: 255 x 16384 = 4177920. Adding 27306 and shifting right by 15
  // gives 128 (0x80); adding 5461 gives 127 (0x7F).
  EXPECT_EQ(blend_pixels(0, 0xFFFFFF, 32768), 0x808080u);
  for (int call = 2; call <= dither_noise_count; ++call)
    ASSERT_EQ(blend_pixels(0, 0xFFFFFF, 32768), 0x7F7F7Fu) << "call " << call;
  // After dither_noise_count calls the cursor is back at the first offset.
  EXPECT_EQ(noise_position(), 0);
  EXPECT_EQ(blend_pixels(0, 0xFFFFFF, 32768), 0x808080u) << "the 192nd call reuses the first";
  EXPECT_EQ(blend_pixels_argb(0, 0xFFFFFFFF, 32768), 0x7F7F7F7Fu);
  // Two calls after the wrap, one of each blend, leave the cursor at 2.
  EXPECT_EQ(noise_position(), 2) << "the four-byte blend takes one offset too";
}

TEST_F(pixel_math_test, FourByteBlendBlendsTheMask) {
  EXPECT_EQ(blend_pixels_argb(0x00102030, 0xFF405060, 65535), 0xFF405060u);
  EXPECT_EQ(blend_pixels_argb(0x00102030, 0xFF405060, 0), 0x00102030u);
}

TEST_F(pixel_math_test, ExtrapolateMovesAwayAndClamps) {
  struct extrapolation {
    uint32_t a, b, w, expected;
  };
  // Each case moves a away from b by weight w. For example, 100 from 50 at half weight gives 100 +
  // 25 = 125. The third case shows the mask byte being dropped.
  const extrapolation cases[] = {
      {200, 100, 65535, 255},                    // 200 + 100, held at 255
      {50, 100, 65535, 1},                       // the shift floors 49.998 to 49
      {0x80FF0000, 0x00000000, 65535, 0xFF0000}, // red stays, mask byte 0
      {100, 100, 65535, 100},
      {100, 0, 0, 100},
      {100, 50, 32768, 125},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extrapolate_pixels(c.a, c.b, c.w), c.expected) << c.a << " from " << c.b;
  // Extrapolation leaves the noise cursor where it was.
  EXPECT_EQ(noise_position(), 0) << "no noise";
}

}  // namespace
