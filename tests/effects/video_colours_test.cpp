// Video-safe colours: greys pass, colours too strong for the signal darken keeping hue and
// mask, the integer square root, and the modes that are refused.
#include "effects/video_colours.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// TearDown frees the tables after every test, so each test's first build does real work.
class VideoColoursTest : public ::testing::Test {
 protected:
  void TearDown() override { free_video_colour_tables(); }
};

TEST_F(VideoColoursTest, GreysAreNeverChanged) {
  for (int16_t mode : {video_ntsc, video_pal}) {
    ASSERT_TRUE(build_video_colour_tables(mode));
    // Pixels with three equal channels, masked or not, pass through untouched under both
    // standards.
    for (uint32_t grey : {0x00000000u, 0x7F808080u, 0xFF404040u, 0x00FFFFFFu}) {
      uint32_t out = 0;
      limit_video_colours(&grey, &out, 1);
      EXPECT_EQ(out, grey) << mode;
    }
  }
}

TEST_F(VideoColoursTest, SaturatedColoursDarkenKeepingHueAndMask) {
  ASSERT_TRUE(build_video_colour_tables(video_ntsc));
  uint32_t row[2] = {0x80FF0000, 0x3CFFFF00};  // red and yellow
  // Input and output are the same row here, so the limit runs in place.
  limit_video_colours(row, row, 2);
  EXPECT_EQ(row[0] >> 24, 0x80u);
  EXPECT_LT((row[0] >> 16) & 0xFF, 0xFFu);
  // Red keeps green and blue at 0, and yellow keeps red equal to green, so the hue holds while the
  // strong channels drop.
  EXPECT_EQ(row[0] & 0xFFFF, 0u);
  EXPECT_EQ(row[1] >> 24, 0x3Cu);
  EXPECT_LT((row[1] >> 16) & 0xFF, 0xFFu);
  EXPECT_EQ((row[1] >> 16) & 0xFF, (row[1] >> 8) & 0xFF);
  EXPECT_EQ(row[1] & 0xFF, 0u);
  // Limited once, a colour stays.
  uint32_t again[2] = {row[0], row[1]};
  limit_video_colours(again, again, 2);
  EXPECT_NEAR(double((again[0] >> 16) & 0xFF), double((row[0] >> 16) & 0xFF), 2);
}

TEST_F(VideoColoursTest, OnlyTheTwoStandardsAreBuiltAndOnlyOnceEach) {
  EXPECT_FALSE(build_video_colour_tables(0));
  EXPECT_FALSE(build_video_colour_tables(3));
  // A second build for the same standard adds no build, so the count rises by exactly one.
  const int32_t before = video_table_builds();
  ASSERT_TRUE(build_video_colour_tables(video_pal));
  ASSERT_TRUE(build_video_colour_tables(video_pal));
  EXPECT_EQ(video_table_builds(), before + 1);
}

TEST(ChromaIsqrt, LandsOnTheIntegerRoot) {
  EXPECT_EQ(chroma_isqrt(0), 0);
  // Zero and negative inputs give 0; every other input must land within 1 of the exact root.
  EXPECT_EQ(chroma_isqrt(-5), 0);
  EXPECT_EQ(chroma_isqrt(1'000'000), 1000);
  for (int32_t n : {1, 2, 3, 17, 255, 4096, 65535, 123456, 99999999, 1 << 30}) {
    const int64_t root = chroma_isqrt(n);
    const double exact = std::sqrt(double(n));
    EXPECT_NEAR(double(root), exact, 1.0) << n;
  }
}

}  // namespace
