#include "floaters/reference/reference_dialog.h"
#include "floaters/reference/reference_drags.h"
#include "floaters/reference/reference_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "toolbox/fixmath.h"

namespace {

constexpr Fixed unit = 0x10000;

Fixed degrees(double value) { return Fixed(std::lround(value * 0.017453292519943295 * 65536.0)); }
double as_double(Fixed value) { return value / 65536.0; }

// A transform from its four values, the anchor at the source origin placed at (dx, dy).
void composed(const reference_decomposition& values, Fixed dx, Fixed dy, Fixed* t) {
  identity_reference(t, dx, dy);
  ASSERT_TRUE(compose_reference_matrix(values, t));
}

TEST(ReferenceTransformTest, MapThenUnmapGivesThePointBackAndTheBoxIsRoundedOutward) {
  reference_matrix t;
  composed({unit / 2, unit * 3, degrees(30), degrees(10)}, 5 * unit + 0x8000, -3 * unit, t);
  fixed_point p = {7 * unit, 11 * unit};
  map_reference_point(t, &p);
  unmap_reference_point(t, &p);
  EXPECT_NEAR(as_double(p.x), 7.0, 0.01);
  EXPECT_NEAR(as_double(p.y), 11.0, 0.01);

  reference_matrix shift;
  identity_reference(shift, unit / 2, -unit / 4);
  fixed_box box;
  reference_bounds(10, 20, shift, &box);
  EXPECT_EQ(box.left, unit / 2);
  EXPECT_EQ(box.bottom, 10 * unit - unit / 4);
  Rect pixels;
  ASSERT_TRUE(whole_pixel_box(box, &pixels));
  EXPECT_EQ(pixels, (Rect{-1, 0, 10, 21}));  // top and left down, bottom and right up
}

TEST(ReferenceTransformTest, BoxesBeyondTheSixteenBitRangeAreRefused) {
  Rect pixels;
  EXPECT_FALSE(whole_pixel_box({0, 0, 32767 * unit, 10 * unit}, &pixels));
  EXPECT_FALSE(whole_pixel_box({-20000 * unit, 0, 20000 * unit, 10 * unit}, &pixels));
  EXPECT_FALSE(whole_pixel_box({0, 0, 0x7FFFFFFF, 10 * unit}, &pixels));  // a saturated corner
  EXPECT_TRUE(whole_pixel_box({-100 * unit, 0, 30000 * unit, 10 * unit}, &pixels));
}

TEST(ReferenceTransformTest, DecomposeThenComposeGivesTheValuesBack) {
  const reference_decomposition cases[] = {
      {unit, unit, 0, 0},
      {unit / 2, unit / 2, 0, 0},
      {3 * unit, unit / 4, degrees(45), 0},
      {unit, 2 * unit, degrees(-120), degrees(30)},
      {unit * 7 / 10, unit, degrees(170), degrees(-60)},
  };
  for (const reference_decomposition& values : cases) {
    reference_matrix t;
    composed(values, 0, 0, t);
    reference_decomposition back;
    decompose_reference_matrix(t, &back);
    EXPECT_NEAR(as_double(back.x_scale), as_double(values.x_scale), 0.001);
    EXPECT_NEAR(as_double(back.y_scale), as_double(values.y_scale), 0.001);
    EXPECT_NEAR(as_double(back.rotation), as_double(values.rotation), 0.001);
    EXPECT_NEAR(as_double(back.skew), as_double(values.skew), 0.001);
    // And the inverse words invert the forward ones.
    EXPECT_NEAR(as_double(FixMul(t[xx], t[inv_xx]) + FixMul(t[xy], t[inv_yx])), 1.0, 0.001);
    EXPECT_NEAR(as_double(FixMul(t[yx], t[inv_xx]) + FixMul(t[yy], t[inv_yx])), 0.0, 0.001);
  }
}

TEST(ReferenceTransformTest, AFloaterAtHalfSizeReadsFiftyFiftyAndNoAngles) {
  reference_matrix t;
  identity_reference(t, 3 * unit, 4 * unit);
  t[xx] = t[yy] = unit / 2;
  recompute_reference_inverse(t);
  reference_decomposition values;
  decompose_reference_matrix(t, &values);
  EXPECT_EQ(values.x_scale, unit / 2);
  EXPECT_EQ(values.y_scale, unit / 2);
  EXPECT_EQ(values.rotation, 0);
  EXPECT_EQ(values.skew, 0);
  EXPECT_EQ(t[inv_xx], 2 * unit);
}

TEST(ReferenceTransformTest, SkewsNearAQuarterTurnEitherWayAreRefused) {
  for (double skew : {80.0, 85.0, 90.0, -90.0, -85.0, 95.0, 270.0}) EXPECT_FALSE(skew_accepted(skew)) << skew;
  for (double skew : {0.0, 45.0, 79.5, -79.5, 100.5, -135.0}) EXPECT_TRUE(skew_accepted(skew)) << skew;
  // A skew whose cosine is 0 cannot be composed at all, and leaves the transform alone.
  reference_matrix t;
  identity_reference(t, 0, 0);
  EXPECT_FALSE(compose_reference_matrix({unit, unit, 0, degrees(-90)}, t));
  EXPECT_EQ(t[xx], unit);
}

TEST(ReferenceTransformTest, TheDialogsCompositionKeepsTheSourceCentreAndRefusesHugeBoxes) {
  reference_matrix t;
  identity_reference(t, 10 * unit, 20 * unit);
  ASSERT_TRUE(compose_about_centre({unit / 2, unit, degrees(30), degrees(15)}, 40, 60, t));
  fixed_point centre = {30 * unit, 20 * unit};
  map_reference_point(t, &centre);
  EXPECT_NEAR(as_double(centre.x), 40.0, 0.01);
  EXPECT_NEAR(as_double(centre.y), 40.0, 0.01);

  identity_reference(t, 0, 0);
  EXPECT_TRUE(decomposition_fits({10 * unit, 10 * unit, 0, 0}, t, 40, 60));
  EXPECT_FALSE(decomposition_fits({1000 * unit, unit, 0, 0}, t, 40, 60));  // 60,000 pixels wide
}

class ReferenceDragStepTest : public ::testing::Test {
 protected:
  void SetUp() override { identity_reference(kept, 100 * unit, 50 * unit); }
  // The source rectangle (20 wide, 10 high) through next, as a box.
  fixed_box box_of(const Fixed* t) const {
    fixed_box box;
    reference_bounds(10, 20, t, &box);
    return box;
  }
  reference_matrix kept;
};

TEST_F(ReferenceDragStepTest, AnEdgeHandleScalesItsAxisOnlyAboutTheOppositeEdge) {
  reference_matrix next;
  std::copy(kept, kept + reference_words, next);
  // Handle 1 (left middle) grabbed at source (0, 5) and dragged 20 pixels further left, Shift held.
  ASSERT_TRUE(scale_step(kept, 10, 20, 1, true, {0, 5 * unit}, {80 * unit, 60 * unit}, next));
  EXPECT_EQ(next[xx], 2 * unit);
  EXPECT_EQ(next[yy], unit);
  const fixed_box box = box_of(next);
  EXPECT_EQ(box.left, 80 * unit);
  EXPECT_EQ(box.right, 120 * unit);  // the right edge stays
  EXPECT_EQ(box.top, 50 * unit);
  EXPECT_EQ(box.bottom, 60 * unit);
}

TEST_F(ReferenceDragStepTest, ACornerWithShiftScalesBothAxesAlike) {
  reference_matrix next;
  std::copy(kept, kept + reference_words, next);
  // Handle 6 (bottom-right) grabbed at (20, 10), the mouse at twice the width and 1.5 times the height.
  ASSERT_TRUE(scale_step(kept, 10, 20, 6, true, {20 * unit, 10 * unit}, {140 * unit, 65 * unit}, next));
  EXPECT_EQ(next[xx], 2 * unit);
  EXPECT_EQ(next[yy], 2 * unit);  // the source is wider than high: y follows x
  EXPECT_EQ(box_of(next).left, 100 * unit);
}

TEST_F(ReferenceDragStepTest, StepsWithoutMeaningAreSkipped) {
  reference_matrix next;
  std::copy(kept, kept + reference_words, next);
  // Onto the fixed point: a zero ratio.
  EXPECT_FALSE(scale_step(kept, 10, 20, 6, false, {20 * unit, 10 * unit}, {100 * unit, 50 * unit}, next));
  // Grabbed on the fixed point's line: a zero divisor.
  EXPECT_FALSE(scale_step(kept, 10, 20, 6, false, {20 * unit, 0}, {130 * unit, 70 * unit}, next));
  // A rotation onto its pivot.
  EXPECT_FALSE(rotation_step(kept, {110 * unit, 55 * unit}, {120 * unit, 55 * unit}, {110 * unit, 55 * unit}, next));
  // A skew that folds the rectangle flat.
  EXPECT_FALSE(skew_step(kept, 10, 20, 5, {120 * unit, 55 * unit}, {100 * unit, 55 * unit}, next));
}

TEST_F(ReferenceDragStepTest, AQuarterTurnKeepsTheCentreOfTheBounds) {
  reference_matrix next;
  std::copy(kept, kept + reference_words, next);
  const fixed_point pivot = {110 * unit, 55 * unit};
  ASSERT_TRUE(rotation_step(kept, pivot, {130 * unit, 55 * unit}, {110 * unit, 75 * unit}, next));
  const fixed_box box = box_of(next);
  EXPECT_NEAR(as_double(box.left + box.right) / 2, 110.0, 0.01);
  EXPECT_NEAR(as_double(box.top + box.bottom) / 2, 55.0, 0.01);
  EXPECT_NEAR(as_double(box.right - box.left), 10.0, 0.01);
  EXPECT_NEAR(as_double(box.bottom - box.top), 20.0, 0.01);
}

TEST_F(ReferenceDragStepTest, ASkewMovesTheDraggedEdgeAndKeepsTheOpposite) {
  reference_matrix next;
  std::copy(kept, kept + reference_words, next);
  // Handle 7 (bottom middle) dragged 10 pixels right: the bottom edge slides, the top stays.
  ASSERT_TRUE(skew_step(kept, 10, 20, 7, {110 * unit, 60 * unit}, {120 * unit, 60 * unit}, next));
  fixed_point top_left = {0, 0}, bottom_left = {0, 10 * unit};
  map_reference_point(next, &top_left);
  map_reference_point(next, &bottom_left);
  EXPECT_EQ(top_left.x, 100 * unit);
  EXPECT_EQ(bottom_left.x, 110 * unit);
  EXPECT_EQ(bottom_left.y, 60 * unit);
}

}  // namespace
