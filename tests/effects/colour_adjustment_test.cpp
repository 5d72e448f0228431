// The colour adjustments: the component tables, the hue shift and its source weights, the
// membership windows with their soft edges, Colour Mask's rows and Density's factors.
#include "effects/colour/colour_adjustment.h"

#include <cstdlib>
#include <vector>

#include "effects/colour/colour_mask.h"
#include "effects/colour/colour_membership.h"
#include "effects/colour/density_adjust.h"
#include "imagestore/colour_forms.h"
#include "tests/effects/effects_fixture.h"
#include "tests/imagestore/pixel_fixtures.h"

namespace {

const uint32_t sample_colours[] = {0x00C03010, 0x4010A0F0, 0xFF808080, 0x7F3366CC, 0x00000000, 0x80FFFFFF};
// Used below as the largest saturation or lightness amount, in either direction.
constexpr Fixed amount_limit = 90832;

// Converting to the twelve-bit form and back can change a colour's bytes. This round trip is
// therefore what an adjustment that changes nothing must give, compared without the mask byte.
uint32_t round_trip(uint32_t p) {
  hls12 c;
  rgb_to_hls12(p, c);
  return hls12_to_rgb(c) & 0x00FFFFFFu;
}

// The adjustment over a row of the sample colours.
std::vector<uint32_t> adjusted(double hue_shift, Fixed saturation, Fixed lightness,
                               effect_source source = effect_source::uniform) {
  // The tables are static and shared by every call. Each call rebuilds both the saturation and
  // lightness tables before use, so no call sees another call's amounts.
  static component_tables tables;
  build_saturation_table(tables, saturation);
  build_lightness_table(tables, lightness);
  std::vector<uint32_t> row(std::begin(sample_colours), std::end(sample_colours));
  std::vector<uint8_t> weights(row.size());
  std::vector<uint32_t> clone_row(row.size());
  const colour_adjustment a{hue_turn_of(hue_shift), source, &tables, nullptr, weights.data(), clone_row.data()};
  adjust_colour_row(row.data(), 0, 0, int16_t(row.size()), &a);
  return row;
}

TEST(ColourAdjustment, AtRestEveryColourOnlyPassesThroughTheTwelveBitFormAndKeepsItsMask) {
  const std::vector<uint32_t> row = adjusted(0, 0, 0, effect_source::image_luminance);
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(row[i] & 0x00FFFFFFu, round_trip(sample_colours[i])) << i;
    EXPECT_EQ(row[i] >> 24, sample_colours[i] >> 24) << i;
  }
}

TEST(ColourAdjustment, HalfATurnEitherWayIsTheSameHue) {
  // The turns for +0.5 and -0.5 may differ only in their low four bits, and the rows they adjust
  // come out equal. A whole turn gives the largest value, 65535.
  EXPECT_EQ(hue_turn_of(0.5), hue_turn_of(-0.5) & 0xFFF0);
  EXPECT_EQ(adjusted(0.5, 0, 0), adjusted(-0.5, 0, 0));
  EXPECT_NE(adjusted(0.5, 0, 0), adjusted(0, 0, 0));
  EXPECT_EQ(hue_turn_of(1.0), 65535);
}

TEST(ColourAdjustment, TheLeastSaturationTurnsEveryColourGreyOfItsOwnLightness) {
  // At the least saturation, red, green and blue come out equal. The lightness stays within 16 of
  // its twelve-bit value, and the mask byte is kept.
  const std::vector<uint32_t> row = adjusted(0.2, -amount_limit, 0);
  for (size_t i = 0; i < row.size(); ++i) {
    const uint32_t p = row[i];
    EXPECT_EQ((p >> 16) & 255, p & 255) << i;
    EXPECT_EQ((p >> 8) & 255, p & 255) << i;
    hls12 before, after;
    rgb_to_hls12(sample_colours[i], before);
    rgb_to_hls12(p, after);
    EXPECT_NEAR(after.lightness, before.lightness, 16) << i;
    EXPECT_EQ(p >> 24, sample_colours[i] >> 24) << i;
  }
}

TEST(ColourAdjustment, TheComponentTablesKeepTheirEndsAndBendTheRightWay) {
  static component_tables tables;
  // The greatest saturation keeps 0 and 4095 fixed and raises the middle. Half the least
  // saturation brings the top down to about 2048. The least lightness keeps the top and lowers the
  // middle, and a lightness of 0 builds the identity.
  build_saturation_table(tables, amount_limit);
  EXPECT_EQ(tables.saturation[0], 0);
  EXPECT_EQ(tables.saturation[4095], 4095);
  EXPECT_GT(tables.saturation[1000], 1000);
  build_saturation_table(tables, -amount_limit / 2);
  EXPECT_NEAR(tables.saturation[4095], 2048, 1);
  build_lightness_table(tables, -amount_limit);
  EXPECT_EQ(tables.lightness[4095], 4095);
  EXPECT_LT(tables.lightness[2048], 2048);
  build_lightness_table(tables, 0);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(tables.lightness[i], i);
}

TEST(ColourAdjustment, ByTheMaskSourceOnlyOpenPixelsTurnTheirHue) {
  static component_tables tables;
  identity_saturation_table(tables);
  identity_lightness_table(tables);
  // With the mask source, the hue turn is weighted by the mask byte. The mask-0 pixel only makes
  // the round trip, while the mask-255 pixel turns a quarter of the 4096 hue steps, which is 1024.
  uint32_t row[2] = {0x00C03010, 0xFFC03010};  // mask 0 and 255
  uint8_t weights[2];
  uint32_t clone_row[2];
  const colour_adjustment a{hue_turn_of(0.25), effect_source::mask, &tables, nullptr, weights, clone_row};
  adjust_colour_row(row, 0, 0, 2, &a);
  hls12 kept, turned, original;
  rgb_to_hls12(row[0], kept);
  rgb_to_hls12(row[1], turned);
  rgb_to_hls12(0x00C03010, original);
  EXPECT_EQ(row[0], round_trip(0x00C03010));
  EXPECT_NEAR((turned.hue - original.hue + 4096) % 4096, 1024, 2);
  EXPECT_EQ(row[1] >> 24, 255u);
}

TEST(ColourMembership, TheStartingHueWindowIsFullWithin737AndEmptyFrom899OnBothSidesOfTheWrap) {
  // The extent of 818 and feather of 81 give a full weight out to 818 - 81 = 737 and no weight
  // from 818 + 81 = 899 onward. Between those two, the weight falls as the distance grows, in both
  // directions.
  const membership_window hue = window_of_sliders(13107, 6554);  // 0.2 and 0.1
  EXPECT_EQ(hue.extent, 818);
  EXPECT_EQ(hue.feather, 81);
  for (int32_t d : {0, 736, -736, 737, -737}) EXPECT_EQ(window_weight(d, hue), 0x10000) << d;
  for (int32_t d : {899, -899, 900, 2048}) EXPECT_EQ(window_weight(d, hue), 0) << d;
  EXPECT_GT(window_weight(800, hue), 0);
  EXPECT_LT(window_weight(800, hue), 0x10000);
  EXPECT_GT(window_weight(780, hue), window_weight(820, hue));

  // A key of hue 0 (blue): hues just below 4096 are as near as those just above 0.
  static membership_tables tables;
  // The hue table is indexed by hue and measures distance across the wrap. Hue 4095 - 735 is 736
  // from hue 0, so it is full, and hue 4096 - 899 is exactly 899 from it, so it is empty.
  build_membership_tables(tables, 0x000000FF, hue, {4095, 0}, {4095, 0});
  EXPECT_EQ(tables.hue[4095 - 735], 0x10000);
  EXPECT_EQ(tables.hue[4096 - 899], 0);
  EXPECT_EQ(tables.hue[4096 - 800], tables.hue[800]);
}

TEST(ColourMembership, WithoutAFeatherTheWindowIsFullInsideItsExtentAndEmptyFromIt) {
  const membership_window sharp = {100, 0};
  // Without a feather, the window is full only when the distance is below its extent. An extent of
  // 0 takes nothing, not even a distance of 0.
  EXPECT_EQ(window_weight(99, sharp), 0x10000);
  EXPECT_EQ(window_weight(-99, sharp), 0x10000);
  EXPECT_EQ(window_weight(100, sharp), 0);
  EXPECT_EQ(window_weight(-100, sharp), 0);
  EXPECT_EQ(window_weight(0, {0, 0}), 0);
  // The widest windows without feathers take every colour whole.
  const membership_window widest = window_of_sliders(2 << 16, 0);
  static membership_tables tables;
  // A slider of 2 << 16 lies beyond full scale. With such windows on all three components, every
  // sample colour is fully a member, at 65535.
  build_membership_tables(tables, 0x00808080, widest, widest, widest);
  for (uint32_t colour : sample_colours) {
    hls12 c;
    rgb_to_hls12(colour, c);
    EXPECT_EQ(membership_of(tables, c), 65535u) << colour;
  }
}

TEST(ColourMembership, TheSoftEdgeFallsFromOneToZero) {
  // The soft edge falls from 0x10000 at 0 to 0 at 0x10000, passing exactly through 0x8000 at its
  // midpoint.
  EXPECT_EQ(soft_edge(0), 0x10000);
  EXPECT_EQ(soft_edge(0x10000), 0);
  EXPECT_EQ(soft_edge(0x8000), 0x8000);
}

// The row is taken by value, so each call masks its own copy and the caller's row stays as it was.
std::vector<uint32_t> masked(const colour_mask_pass& settings, std::vector<uint32_t> row) {
  colour_mask_row(row.data(), 0, 0, int16_t(row.size()), &settings);
  return row;
}

TEST(ColourMask, TheBoxGivesTheComplementAndFrisketsScaleTheOldMask) {
  static membership_tables tables;
  // The key colour is 0x00C03010, with a hue window of 0.2 and full windows for the other two
  // components.
  build_membership_tables(tables, 0x00C03010, window_of_sliders(13107, 65536), window_of_sliders(65536, 65536),
                          window_of_sliders(65536, 65536));
  const std::vector<uint32_t> row = {0x00C03010, 0x00C03010 | 0x80000000, 0x0010A0F0, 0x00805020, 0xFF808080};
  // The first flag complements the mask byte. The second, together with the first, scales the old
  // mask by the complemented value. The third paints open pixels red instead of writing the mask.
  // None of them changes the colour bytes in the plain result.
  const std::vector<uint32_t> plain = masked({&tables, false, false, false}, row);
  const std::vector<uint32_t> inverted = masked({&tables, true, false, false}, row);
  EXPECT_EQ(plain[0] >> 24, 0u) << "the key colour itself is open";
  EXPECT_EQ(plain[2] >> 24, 255u) << "a far hue is protected";
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(plain[i] & 0x00FFFFFFu, row[i] & 0x00FFFFFFu) << i;
    EXPECT_NEAR(int(inverted[i] >> 24), 255 - int(plain[i] >> 24), 1) << i;
  }
  const std::vector<uint32_t> combined = masked({&tables, true, true, false}, row);
  EXPECT_EQ(combined[0] >> 24, 0u) << "a pixel that was open stays open";
  EXPECT_EQ(combined[1] >> 24, 0x80u) << "the key colour keeps its old mask whole";
  EXPECT_EQ(combined[2] >> 24, 0u);
  const std::vector<uint32_t> preview = masked({&tables, false, false, true}, row);
  EXPECT_EQ(preview[0] & 0x00FFFFFFu, 0x00FF0000u) << "an open pixel shows fully red";
  EXPECT_EQ(preview[2] & 0x00FFFFFFu, row[2] & 0x00FFFFFFu);
}

using DensityRows = pixel_test;

TEST(DensityFactor, OneIsTheDyeAsItIsAndEightTheMost) {
  // A factor of 1.0 maps to 8192, so 8.0 would be 65536. It is held at 65535, the largest value
  // the factor can take.
  EXPECT_EQ(density_factor(0), 0u);
  EXPECT_EQ(density_factor(1.0), 8192u);
  EXPECT_EQ(density_factor(8.0), 65535u);
}

TEST_F(DensityRows, NoDensityIsWhiteAndTheMaskByteStays) {
  uint32_t row[3] = {0x12345678, 0xFF000000, 0x80C08040};
  // With both factors 0, every colour goes white. The mask byte, including the 0xFF one, stays as
  // it was.
  density_pass pass{density_factor(0), density_factor(0), effect_source::uniform, nullptr, nullptr};
  density_row(row, 0, 0, 3, &pass);
  EXPECT_EQ(row[0], 0x12FFFFFFu);
  EXPECT_EQ(row[1], 0xFFFFFFFFu);
  EXPECT_EQ(row[2], 0x80FFFFFFu);
}

TEST_F(DensityRows, ByTheMaskSourceProtectedPixelsTakeTheAmountAndOpenOnesTheLowAmount) {
  uint8_t weights[2];
  uint32_t clone_row[2];
  // The weights and clone_row buffers give the mask source room to work. The protected pixel takes
  // the first factor and the open pixel the second.
  const density_pass pass{density_factor(1.0), density_factor(0), effect_source::mask, weights, clone_row};
  uint32_t row[2] = {0xFF804020, 0x00804020};
  density_row(row, 0, 0, 2, &pass);
  EXPECT_EQ(row[1], 0x00FFFFFFu) << "mask 0: the low amount, 0, gives white";
  EXPECT_NEAR(int((row[0] >> 16) & 255), 0x80, 1) << "mask 255: the amount, 1.0, keeps the colour";
  EXPECT_NEAR(int(row[0] & 255), 0x20, 1);
  EXPECT_EQ(row[0] >> 24, 0xFFu);
}

}  // namespace
