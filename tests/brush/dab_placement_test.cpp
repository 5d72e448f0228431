// Placing a dab: the set and phase chosen, the wrap copies, the dab's colour and the samplers.
#include <gtest/gtest.h>

#include "brush/colour_samplers.h"
#include "imagestore/colour_forms.h"
#include "stroke_test_support.h"

namespace {

using DabPlacementTest = StrokeTest;

// The expected indices fit rounding the value times one less than the count to the nearest step:
// one half of 4 steps is 1.5, giving 2, and one third is exactly 1. With a single step the full
// value gives 0.
TEST(DabStepIndex, RoundsTheSourceValueOntoTheSteps) {
  struct step_case {
    Fixed v;
    int16_t count;
    int16_t index;
  };
  for (const step_case& c : {step_case{one / 2, 4, 2}, step_case{0, 4, 0}, step_case{one, 4, 3},
                              step_case{one / 3, 4, 1}, step_case{one, 1, 0}})
    EXPECT_EQ(step_index(c.v, c.count), c.index) << c.v << " of " << c.count;
}

// With the fixture's single size and angle step, the random sources must not be read: the
// generator's seed is unchanged after the dab, and the dab falls in set 0.
TEST_F(DabPlacementTest, OneSizeAndAngleStepNeverEvaluatesTheirSources) {
  current_pen_method.size_source = source_random;
  current_pen_method.angle_source = source_random;
  stroke_state.paint_image = document;
  const int32_t seed = random_seed();
  const stroke_sample point = sample_at(20, 20);
  place_dab(&point, 10 * one, 0, 0);
  EXPECT_EQ(random_generator.seed, seed);
  ASSERT_EQ(dabs.size(), 1u);
  EXPECT_EQ(dabs[0].set, 0);
}

// Four sizes, one angle and one phase: pressure one half picks set 2 by the rounding above, and
// that set's size, 6, becomes the dab's size.
TEST_F(DabPlacementTest, SizeSourceChoosesTheSet) {
  make_table({2 * one, 4 * one, 6 * one, 8 * one}, 1, 1);
  current_pen_method.size_source = source_pressure;
  stroke_state.paint_image = document;
  stroke_sample point = sample_at(20, 20);
  point.pressure = one / 2;
  place_dab(&point, 10 * one, 0, 0);
  ASSERT_EQ(dabs.size(), 1u);
  EXPECT_EQ(dabs[0].set, 2);
  EXPECT_EQ(dab_values.size, 6 * one);
}

// With two angle steps driven by the stroke's direction, the first call places nothing. A second
// call at the same point, with non-zero second and third arguments, places one dab.
TEST_F(DabPlacementTest, DirectionDrivenAngleSkipsOnlyTheFirstDab) {
  make_table({4 * one}, 2, 1);
  current_pen_method.angle_source = source_direction;
  stroke_state.paint_image = document;
  const stroke_sample point = sample_at(20, 20);
  place_dab(&point, 10 * one, 0, 0);
  EXPECT_TRUE(dabs.empty());
  place_dab(&point, one, one, 0);
  EXPECT_EQ(dabs.size(), 1u);
}

// With four phases per axis the position is scaled by 4 and then split. h 10.3 gives 41, so pixel
// 10 and x phase 1; v 5.5 gives 22, so pixel 5 and y phase 2. The phase index is y times the count
// plus x.
TEST_F(DabPlacementTest, SubPixelPhaseAndCentre) {
  make_table({4 * one}, 1, 4);
  stroke_state.paint_image = document;
  const stroke_sample point = {Fixed(10.3 * 65536), 5 * one + one / 2, 0, one, 0, 0};
  place_dab(&point, 10 * one, 0, 0);
  ASSERT_EQ(dabs.size(), 1u);
  EXPECT_EQ(dabs[0].position.h, 10);  // px = 41
  EXPECT_EQ(dabs[0].position.v, 5);   // py = 22
  EXPECT_EQ(dabs[0].phase, 2 * 4 + 1);
}

// A dab at the corner of the wrapped 60 by 80 image is also stored at the other three corners, in
// the order shown. The stroke bounds, started empty, grow to cover all of 60 by 80.
TEST_F(DabPlacementTest, WrappedCornerDabPaintsTheCopiesThatOverlapTheImage) {
  document->wrap_on = 1;
  document->wrap_kind = 1;
  stroke_state.paint_image = document;
  stroke_state.damage_empty = stroke_state.bounds_empty = stroke_state.total_empty = 1;
  const stroke_sample point = sample_at(0, 0);
  place_dab(&point, 10 * one, 0, 0);
  std::vector<std::pair<int, int>> at;
  for (const stored_dab& d : dabs) at.push_back({d.position.v, d.position.h});
  EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{0, 0}, {0, 80}, {60, 80}, {60, 0}}));
  const Rect& bounds = stroke_state.bounds_rect;
  EXPECT_EQ((std::vector<int>{bounds.top, bounds.left, bounds.bottom, bounds.right}),
            (std::vector<int>{0, 0, 60, 80}));
}

// With no colour source the dab takes the primary colour; with pressure at one half as the source,
// it mixes primary and secondary halfway. Either way dab_values.colour is put back afterwards, and
// the stroke's reference colour follows the last dab.
TEST_F(DabPlacementTest, ColourOfTheDab) {
  stroke_state.paint_image = document;
  dab_values.colour = current_colors.primary;
  stroke_sample point = sample_at(20, 20);
  place_dab(&point, 10 * one, 0, 0);
  current_pen_method.color_source = source_pressure;
  point.pressure = one / 2;
  place_dab(&point, 10 * one, 0, 0);
  ASSERT_EQ(dabs.size(), 2u);
  EXPECT_EQ(dabs[0].colour, 0x102030u);
  EXPECT_EQ(dabs[1].colour, 0x808080u);  // halfway between primary and secondary
  EXPECT_EQ(dab_values.colour, 0x102030u) << "the user's colour comes back";
  EXPECT_EQ(stroke_state.reference_colour, dabs[1].colour);
}

// Clone colour with no clone source stores no dab and leaves the primary colour as it was.
TEST_F(DabPlacementTest, CloningWithoutASourcePaintsNothing) {
  current_pen_method.clone_color = 1;
  stroke_state.paint_image = document;
  const stroke_sample point = sample_at(20, 20);
  place_dab(&point, 10 * one, 0, 0);
  EXPECT_TRUE(dabs.empty());
  EXPECT_EQ(current_colors.primary, 0x102030u);
}

// The sample point plus the offset (10, 20) lands on the one coloured pixel, since 20 + 10 = 30
// and 20 + 20 = 40. Only the dab's colour comes from the source; the primary is untouched.
TEST_F(DabPlacementTest, CloneColourComesFromTheSourceAtTheOffset) {
  fill_image_rect(document, {0, 0, 60, 80}, 0x000000, true, false);
  fill_image_rect(document, {30, 40, 31, 41}, 0x00AB12CD, true, false);
  clone_source_image = document;
  clone_offset = {10, 20};
  current_pen_method.clone_color = 1;
  stroke_state.paint_image = document;
  make_table({one}, 1, 1);
  const stroke_sample point = sample_at(20.5, 20.5);
  place_dab(&point, 10 * one, 0, 0);
  ASSERT_EQ(dabs.size(), 1u);
  EXPECT_EQ(dabs[0].colour & 0xFFFFFF, 0xAB12CDu);
  EXPECT_EQ(current_colors.primary, 0x102030u);
}

// A variation of one tenth is 25.6 of the 256 hue steps, so the bound of 27 leaves room for
// rounding. Distance is taken around the circle, so hue 250 counts as 6 from blue, and both sides
// of blue must turn up in 200 dabs.
TEST_F(DabPlacementTest, HueVariationStaysWithinItsShareOfATurnAndWrapsThroughBlue) {
  // Hue 0 is blue in the program's HLS form.
  current_colors.primary = 0x0000FF;
  current_colors.primary_hls = rgb_to_hls(0x0000FF);
  current_pen_method.hue_variation = one / 10;
  stroke_state.paint_image = document;
  const stroke_sample point = sample_at(20, 20);
  bool below = false, above = false;
  for (int k = 0; k < 200; ++k) place_dab(&point, 10 * one, 0, 0);
  for (const stored_dab& d : dabs) {
    // The hue is the top byte of the packed HLS value.
    const int hue = int(rgb_to_hls(d.colour) >> 24);
    const int distance = std::min(hue, 256 - hue);
    EXPECT_LE(distance, 27) << std::hex << d.colour;
    below |= hue > 128;
    above |= hue > 0 && hue < 128;
  }
  EXPECT_TRUE(below && above);
}

// A carry weight of 65535 takes the reference colour, white, wholly, while a weight of 0 leaves
// the primary. The reference then becomes the last dab's colour.
TEST_F(DabPlacementTest, CarryPullsTowardThePreviousDab) {
  stroke_state.paint_image = document;
  dab_values.colour = current_colors.primary;
  stroke_state.reference_colour = 0xFFFFFF;
  stroke_state.carry_weight = 65535;
  const stroke_sample point = sample_at(20, 20);
  place_dab(&point, 10 * one, 0, 0);
  stroke_state.carry_weight = 0;
  place_dab(&point, 10 * one, 0, 0);
  ASSERT_EQ(dabs.size(), 2u);
  EXPECT_EQ(dabs[0].colour & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(dabs[1].colour, 0x102030u);
  EXPECT_EQ(stroke_state.reference_colour, 0x102030u);
}

// At size one only the centre pixel is read. At size 4 the centre and the four pixels two away
// along each axis are averaged, with each channel treated alike.
TEST_F(DabPlacementTest, SamplersReadOnePixelOrFiveAverages) {
  fill_image_rect(document, {0, 0, 60, 80}, 0x000000, true, false);
  const std::pair<Point, uint32_t> pixels[] = {{{20, 20}, 0x646464}, {{20, 18}, 0x0A0A0A}, {{20, 22}, 0x141414},
                                               {{18, 20}, 0x1E1E1E}, {{22, 20}, 0x282828}};
  for (const auto& [p, colour] : pixels)
    fill_image_rect(document, {p.v, p.h, int16_t(p.v + 1), int16_t(p.h + 1)}, colour, true, false);
  EXPECT_EQ(sample_image_color(document, 20, 20, one) & 0xFFFFFF, 0x646464u);
  // (100 + 10 + 20 + 30 + 40 + 3) / 5 = 40
  EXPECT_EQ(sample_image_color(document, 20, 20, 4 * one), 0x282828u);
  EXPECT_EQ(sample_clone_colour(document, 20, 20, 4 * one), 0x282828u);
  const uint32_t bleed = sample_bleed_color(document, 20, 20, 4 * one);
  EXPECT_LT(bleed & 0xFF, 0x28u) << "densities average darker than bytes";
}

TEST_F(DabPlacementTest, MaskedSamplingCountsOnlyPixelsInsideThePaintArea) {
  fill_image_rect(document, {0, 0, 60, 80}, 0x000000, true, false);         // mask 0: outside
  fill_image_rect(document, {20, 22, 21, 23}, 0xFF323232, true, false);    // right: inside
  fill_image_rect(document, {22, 20, 23, 21}, 0xFF0A0A0A, true, false);    // below: inside
  fill_image_rect(document, {20, 20, 21, 21}, 0x00646464, true, false);    // centre: outside
  stroke_state.paint_image = document;
  // A non-zero first frisket byte turns on the mask test. The centre, with top byte 0, is then
  // left out, and only the right and below pixels, 50 and 10, are averaged.
  document->frisket_bytes[0] = 1;
  EXPECT_EQ(sample_image_color(document, 20, 20, 4 * one), 0x1E1E1Eu);  // (50 + 10 + 1) / 2
  fill_image_rect(document, {20, 22, 21, 23}, 0x00323232, true, false);
  fill_image_rect(document, {22, 20, 23, 21}, 0x000A0A0A, true, false);
  EXPECT_EQ(sample_image_color(document, 20, 20, 4 * one), 0x646464u) << "the centre alone";
  fill_image_rect(document, {20, 20, 21, 21}, 0x00FFFFFF, true, false);
  EXPECT_EQ(sample_image_color(document, 20, 20, 4 * one), 0xFFFFFFu) << "a lone white stays white";
  document->frisket_bytes[1] = 1;  // polarity: mask 255 is outside, so all five count
  EXPECT_EQ(sample_image_color(document, 20, 20, 4 * one), 0x3F3F3Fu);  // (255 + 50 + 10 + 2) / 5
}

}  // namespace
