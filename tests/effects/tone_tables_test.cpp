// The channel tables and the Brightness and Contrast curve: exact identities at rest, the ends
// fixed, the curve's direction for each slider, and the tables applied to a target through the
// effect frame (colours, or the mask bytes of a mask-editing target), with undo.
#include "effects/tone/brightness_contrast.h"
#include "effects/tone/channel_tables.h"

#include <vector>

#include "tests/effects/effects_fixture.h"

namespace {

// Each case pairs a contrast with a brightness in Fixed units. The cases cover each slider alone
// at both limits, a mixed pair, and both sliders at opposite limits.
struct tone_case {
  Fixed contrast;
  Fixed brightness;
};
const tone_case tone_cases[] = {
    {0, tone_amount_limit},  {0, -tone_amount_limit}, {tone_amount_limit, 0},
    {-tone_amount_limit, 0}, {40000, -30000},         {-tone_amount_limit, tone_amount_limit},
};

// Returns the curve for one contrast and brightness pair as a 256-entry table.
std::vector<uint8_t> tone_table(Fixed contrast, Fixed brightness) {
  std::vector<uint8_t> table(256);
  build_tone_table(contrast, brightness, table.data());
  return table;
}

TEST(ToneCurve, EveryAmountKeepsBlackAndWhiteAndTheCurveNeverFalls) {
  for (const tone_case& c : tone_cases) {
    const std::vector<uint8_t> table = tone_table(c.contrast, c.brightness);
    EXPECT_EQ(table[0], 0) << c.contrast << " " << c.brightness;
    EXPECT_EQ(table[255], 255) << c.contrast << " " << c.brightness;
    // Each entry is checked against the one before it, so a single drop anywhere fails.
    for (int i = 1; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]) << i << " " << c.contrast << " " << c.brightness;
  }
}

TEST(ToneCurve, BrightnessRaisesEveryLevelAndItsMinimumLowersThem) {
  const std::vector<uint8_t> brighter = tone_table(0, tone_amount_limit);
  const std::vector<uint8_t> darker = tone_table(0, -tone_amount_limit);
  int raised = 0;
  for (int i = 1; i < 255; ++i) {
    EXPECT_GE(brighter[i], i) << i;
    EXPECT_LE(darker[i], i) << i;
    raised += brighter[i] > i;
  }
  // More than 200 of the 254 inner levels must rise strictly, so raising only a few levels would
  // fail.
  EXPECT_GT(raised, 200);
  // g about 4: x^4 stays below 2000/65536 up to about level 106, where the small-value branch
  // keeps the dark levels from collapsing to 0 all at once.
  EXPECT_EQ(darker[16], 0);
  EXPECT_GT(darker[100], 0);
  EXPECT_LT(darker[100], 20);
}

TEST(ToneCurve, ContrastMakesAnSCurveAboutMidGrey) {
  const std::vector<uint8_t> steeper = tone_table(tone_amount_limit, 0);
  // Contrast pivots near 128: the steeper curve pushes 64 down and 192 up, and the flatter curve
  // pulls both toward the middle.
  EXPECT_NEAR(steeper[128], 128, 3);
  EXPECT_LT(steeper[64], 64);
  EXPECT_GT(steeper[192], 192);
  const std::vector<uint8_t> flatter = tone_table(-tone_amount_limit, 0);
  EXPECT_GT(flatter[64], 64);
  EXPECT_LT(flatter[192], 192);
}

class ChannelTablesTest : public EffectsTest {
 protected:
  // The tables and the two slider amounts are globals. SetUp allocates and resets the tables, and
  // TearDown zeroes the amounts and resets the tables again.
  void SetUp() override {
    EffectsTest::SetUp();
    ASSERT_TRUE(alloc_channel_tables());
    reset_channel_tables();
    document = make_flat_document(20, 30);
  }
  void TearDown() override {
    contrast_amount = brightness_amount = 0;
    reset_channel_tables();
    EffectsTest::TearDown();
  }
  // Every table maps v to 255 - v.
  static void invert_tables() {
    // Writes the curve once into the mask table and copies it to every channel, clearing the
    // identity flag alongside.
    for (int i = 0; i < 256; ++i) mask_table()[i] = uint8_t(255 - i);
    copy_to_all_channel_tables(mask_table());
    channel_tables_identity = 0;
  }
  image_record* document = nullptr;
};

TEST_F(ChannelTablesTest, AtRestTheTablesAreExactIdentitiesAndTheViewDrawsUnmapped) {
  contrast_amount = brightness_amount = 0;
  build_brightness_contrast_tables();
  EXPECT_TRUE(channel_tables_identity);
  EXPECT_EQ(display_channel_tables(), nullptr);
  // The four tables lie one after another, 256 entries each, so index i must hold i % 256 across
  // all 1024 entries.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(channel_tables[i], i % 256) << i;

  brightness_amount = 30000;
  build_brightness_contrast_tables();
  EXPECT_FALSE(channel_tables_identity);
  EXPECT_EQ(display_channel_tables(), channel_tables);
  EXPECT_GT(red_table()[100], 100);
  // Brightness builds one curve shared by every table, so the red table matches the mask table
  // entry for entry.
  EXPECT_EQ(std::vector<uint8_t>(red_table(), red_table() + 256),
            std::vector<uint8_t>(mask_table(), mask_table() + 256));

  reset_brightness_contrast();
  EXPECT_EQ(brightness_amount, 0);
  EXPECT_TRUE(channel_tables_identity);
  EXPECT_EQ(red_table()[100], 100);
}

TEST_F(ChannelTablesTest, RowsMapTheirColourOrTheirMaskAndLeaveTheOtherBytes) {
  for (int i = 0; i < 256; ++i) {
    red_table()[i] = uint8_t(i / 2);
    green_table()[i] = uint8_t(255 - i);
    blue_table()[i] = 7;
    mask_table()[i] = uint8_t(i ^ 1);
  }
  // Traced for source 0x10204080: red 0x20 is halved to 0x10, green 0x40 becomes 255 - 64 = 0xBF,
  // and blue is set to 7, all under the destination's mask 0xAB. map_row_mask turns mask 0x10 into
  // 0x11 and 0xFF into 0xFE, keeping the destination's colours.
  const uint32_t source[2] = {0x10204080, 0xFF00FF00};
  uint32_t colours[2] = {0xAB000000, 0xCD000000};
  map_row_channels(source, colours, 2);
  EXPECT_EQ(colours[0], 0xAB10BF07u);
  EXPECT_EQ(colours[1], 0xCD000007u);
  uint32_t masks[2] = {0x00123456, 0x00654321};
  map_row_mask(source, masks, 2);
  EXPECT_EQ(masks[0], 0x11123456u);
  EXPECT_EQ(masks[1], 0xFE654321u);
}

TEST_F(ChannelTablesTest, ApplyingMapsTheMarqueeKeepingMaskBytesWithOneUndoStep) {
  document->header.selected = 1;
  // Bounds run top, left, bottom, right, with bottom and right excluded. So (3, 2) and (19, 9)
  // change, while (2, 2), left of the marquee, and (3, 10), on row 10, do not.
  document->header.bounds = {2, 3, 10, 20};
  const std::vector<uint32_t> before = all_pixels(document);
  invert_tables();
  EXPECT_TRUE(apply_channel_tables(67));
  EXPECT_EQ(pixel(document, 3, 2), before[2 * 30 + 3] ^ 0x00FFFFFFu);
  EXPECT_EQ(pixel(document, 19, 9), before[9 * 30 + 19] ^ 0x00FFFFFFu);
  EXPECT_EQ(pixel(document, 2, 2), before[2 * 30 + 2]);
  EXPECT_EQ(pixel(document, 3, 10), before[10 * 30 + 3]);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, 67);
  EXPECT_TRUE(document->changed);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(ChannelTablesTest, AMaskEditingTargetChangesOnlyItsMaskBytes) {
  document->header.selected = 1;
  document->header.bounds = {0, 0, 20, 30};
  document->mask_editing = 1;
  const std::vector<uint32_t> before = all_pixels(document);
  invert_tables();
  EXPECT_TRUE(apply_channel_tables(67));
  const std::vector<uint32_t> after = all_pixels(document);
  // Inverting tables on a mask-editing target flip only the top byte, so each pixel differs from
  // before by exactly 0xFF000000.
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], before[i] ^ 0xFF000000u) << i;
  document->mask_editing = 0;
}

}  // namespace
