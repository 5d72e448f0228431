// Equalize: the automatic points from the histogram, the curve between them, the labels'
// texts, and the curve applied to a target.
#include "effects/tone/equalize.h"

#include <cstring>
#include <string>
#include <vector>

#include "effects/tone/channel_tables.h"
#include "effects/tone/equalize_curve.h"
#include "tests/effects/effects_fixture.h"

namespace {

// The points start at 40 and 200 so a test can see the automatic points replace them; each listed
// level gets its count.
equalize_settings with_counts(std::initializer_list<std::pair<int, uint32_t>> counts) {
  equalize_settings s;
  s.black_point = 40;  // points left from an earlier use
  s.white_point = 200;
  for (const auto& [level, count] : counts) s.histogram[level] = count;
  return s;
}

TEST(EqualizePoints, TheAutomaticPointsLeaveOnePercentBeyondEach) {
  struct points_case {
    const char* name;
    equalize_settings settings;
    int16_t black, white;
  };
  const points_case cases[] = {
      {"the whole range with more than 1% at each end", with_counts({{0, 20}, {128, 900}, {255, 20}}), 0, 255},
      {"1% or less at the ends is left beyond the points", with_counts({{0, 10}, {60, 500}, {180, 480}, {255, 10}}), 60,
       180},
      {"a flat level above 0", with_counts({{90, 1000}}), 89, 90},
      {"a flat black image", with_counts({{0, 1000}}), 0, 1},
      {"a flat white image", with_counts({{255, 1000}}), 254, 255},
  };
  for (const points_case& c : cases) {
    equalize_settings s = c.settings;
    set_automatic_points(s);
    EXPECT_EQ(s.black_point, c.black) << c.name;
    EXPECT_EQ(s.white_point, c.white) << c.name;
  }
}

std::vector<uint8_t> equalize_table(int16_t black, int16_t white, int16_t thumb) {
  equalize_settings s;
  s.black_point = black;
  s.white_point = white;
  s.midtone_thumb = thumb;
  // The midtone thumb runs along a 178-long track, so 89 is its middle and 0 and 177 are its ends.
  s.midtone_track_length = 178;
  std::vector<uint8_t> table(256);
  build_equalize_table(s, table.data());
  return table;
}

TEST(EqualizeCurve, ThePointsOfTheWholeRangeWithTheThumbInTheMiddleGiveTheIdentity) {
  const std::vector<uint8_t> table = equalize_table(0, 255, 89);
  // Each level may be off by one from the identity.
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(table[i], i, 1) << i;
}

TEST(EqualizeCurve, PointsOneLevelApartMakeAStep) {
  const std::vector<uint8_t> table = equalize_table(100, 101, 89);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(table[i], 0) << i;
  for (int i = 101; i < 256; ++i) EXPECT_EQ(table[i], 255) << i;
}

TEST(EqualizeCurve, TheThumbAtAnEndPutsTheMidLevelNextToAPoint) {
  // Mid level 1: exponent 1/8, a strong brightening; mid level 254: about 176, a darkening.
  const std::vector<uint8_t> bright = equalize_table(0, 255, 0);
  EXPECT_EQ(bright[1], 128);
  EXPECT_GT(bright[10], 160);
  const std::vector<uint8_t> dark = equalize_table(0, 255, 177);
  EXPECT_EQ(dark[254], 128);
  EXPECT_EQ(dark[200], 0);
}

TEST(EqualizeLabels, TenthsOfAPercentInSixCharacters) {
  const std::pair<int16_t, const char*> cases[] = {{1000, "100.0%"}, {500, " 50.0%"}, {5, "  0.5%"}, {996, " 99.6%"}};
  for (const auto& [tenths, expected] : cases) {
    unsigned char text[16];
    // The result is a length-prefixed string: text[0] holds the count, and the six characters
    // follow, right-aligned.
    format_tenths_percent(tenths, text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), expected) << tenths;
  }
}

class EqualizeTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The channel tables are allocated and put at rest for each test, and the equalize settings
    // are kept and restored, since both are global.
    ASSERT_TRUE(alloc_channel_tables());
    reset_channel_tables();
    saved = equalize;
    document = make_flat_document(10, 12);
  }
  void TearDown() override {
    equalize = saved;
    reset_channel_tables();
    EffectsTest::TearDown();
  }
  void fill(uint32_t value) {
    std::vector<uint32_t> row(12, value);
    for (int16_t y = 0; y < 10; ++y) write_pixel_row(&document->image_grid, y, 0, 12, row.data());
  }
  equalize_settings saved;
  image_record* document = nullptr;
};

TEST_F(EqualizeTest, TheHistogramCountsRoundedLuminanceOrTheMaskBytes) {
  // Every channel is 100, so all 120 pixels (10 by 12) fall on level 100 and the points close
  // around it at 99 and 100.
  fill(0x20000000u | 0x00646464u);  // luminance 100, mask 32
  compute_histogram(document, {0, 0, 10, 12});
  EXPECT_EQ(equalize.histogram[100], 120u);
  EXPECT_EQ(equalize.black_point, 99);
  EXPECT_EQ(equalize.white_point, 100);
  fill(0x00010203u);  // (30 + 118 + 33 + 50) / 100 = 2
  compute_histogram(document, {0, 0, 10, 12});
  EXPECT_EQ(equalize.histogram[2], 120u);
  // While the mask is being edited the mask byte is counted instead: 0x80 is level 128, and the 2
  // by 2 rectangle holds 4 pixels.
  document->mask_editing = 1;
  fill(0x80FFFFFFu);
  compute_histogram(document, {2, 2, 4, 4});
  EXPECT_EQ(equalize.histogram[128], 4u);
  document->mask_editing = 0;
}

TEST_F(EqualizeTest, AFlatImageBecomesWhiteWithOneUndoStepAndTheTablesComeBackToRest) {
  // A flat level 90 gives points 89 and 90, so every pixel lies above the black point and becomes
  // white, mask byte included.
  fill(0xFF5A5A5Au);
  compute_histogram(document, {0, 0, 10, 12});
  ASSERT_TRUE(apply_equalize(true));
  for (uint32_t p : all_pixels(document)) ASSERT_EQ(p, 0xFFFFFFFFu);
  ASSERT_EQ(undo_count(document), 1);
  // One undo step named 50, and the tables return to identity: red level 17 maps to 17.
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, 50);
  EXPECT_TRUE(channel_tables_identity);
  EXPECT_EQ(red_table()[17], 17);
}

}  // namespace
