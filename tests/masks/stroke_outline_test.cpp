/*
 * Checks how strokes become friskets and how points are tested against fills and strokes: pieces
 * per circle, the polygon of a butt segment, a closed stroke with its inner outline as a hole,
 * miter limits, a hole under nonzero winding and the half-open crossing rule. Shapes come from the
 * shared fixtures, and each frisket and shape is freed at the end of its check.
 */
#include "masks/shape_geometry/stroke_outline.h"

#include <gtest/gtest.h>

#include <vector>

#include "masks/shape_frisket.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "tests/masks/frisket_fixtures.h"
#include "tests/masks/shape_fixtures.h"

namespace {

class StrokeOutline : public ::testing::Test {
 protected:
  void SetUp() override { install_shapes(); }
  void TearDown() override { layer_neighbours = layer_item_neighbours{}; }
};

std::vector<frisket_point> polygon_of(const frisket_shape* f) {
  // last_point is an index, so last_point + 1 points are copied, the closing repeat of the first
  // included.
  return std::vector<frisket_point>(frisket_points(f), frisket_points(f) + f->last_point + 1);
}

TEST_F(StrokeOutline, RoundPiecesHoldTheFlatnessWithinEightToAHundred) {
  // Results stay between 8 and 100: a zero first argument gets the minimum of 8, a huge one is
  // capped at 100, and px(200) lands at 88.
  EXPECT_EQ(stroke_segments_per_circle(px(2), px(0.25)), 8);
  EXPECT_EQ(stroke_segments_per_circle(px(200), px(0.25)), 88);
  EXPECT_EQ(stroke_segments_per_circle(0, px(0.25)), 8);
  EXPECT_EQ(stroke_segments_per_circle(px(30000), px(0.25)), 100);
}

TEST_F(StrokeOutline, AButtSegmentsFrisketIsItsRectangle) {
  shape_item* s = path_shape({{10, 10}, {30, 10}}, shape_stroked, true);
  s->stroke_width = px(4);
  s->stroke_style = 0x00;
  frisket_shape* f = shape_to_frisket(s, frisket_of_stroke);
  ASSERT_NE(f, nullptr);
  const std::vector<frisket_point> p = polygon_of(f);
  // right(V0), left(V0), left(V1), right(V1), right(V0)
  const frisket_point expected[] = {{px(10), px(8)}, {px(10), px(12)}, {px(30), px(12)}, {px(30), px(8)}, {px(10), px(8)}};
  ASSERT_EQ(p.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(p[i].x, expected[i].x) << i;
    EXPECT_EQ(p[i].y, expected[i].y) << i;
  }
  EXPECT_EQ(f->flags & (frisket_active | frisket_nonzero_winding | frisket_selected),
            frisket_active | frisket_nonzero_winding | frisket_selected);
  free_frisket_shape(f);
  free_shape(s);
}

// A closed outline's stroke is an outer outline with the inner one as its hole; a right-angle
// miter puts the outer corner at the grown corner, a 15-degree one is bevelled.
TEST_F(StrokeOutline, AClosedStrokesFrisketHasItsInsideAsAHole) {
  shape_item* s = made_shape(shape_rectangle, {10, 10, 30, 30}, shape_stroked);
  s->stroke_width = px(4);
  s->stroke_style = 0x00;
  frisket_shape* f = shape_to_frisket(s, frisket_of_stroke);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ring_count(&f->children), 1);
  frisket_shape* hole = frisket_of(f->children.next);
  // The outer bounds grow 2 past the 10..30 outline, to 8 and 32, and the hole starts 2 inside, at
  // 12.
  EXPECT_EQ(f->bounds.min.first, px(8));
  EXPECT_EQ(f->bounds.max.second, px(32));
  EXPECT_EQ(hole->bounds.min.first, px(12));
  EXPECT_TRUE(hole->flags & frisket_active);
  // x 9 lies in the stroke band; the centre lies in the hole, so it is outside.
  EXPECT_TRUE(point_in_frisket({px(9), px(20)}, f));
  EXPECT_FALSE(point_in_frisket({px(20), px(20)}, f));
  free_frisket_shape(f);
  free_shape(s);
}

TEST_F(StrokeOutline, MitersWithinTheLimitBevelsBeyond) {
  shape_item* right = path_shape({{0, 0}, {20, 0}, {20, 20}}, shape_stroked, true);
  right->stroke_width = px(4);
  right->stroke_style = 0x00;
  // The outer corner of the right angle is at (22, -2), and (21.8, -1.8) sits just inside it.
  EXPECT_TRUE(point_in_shape_stroke({px(21.8), px(-1.8)}, right));
  // 15 degrees: the miter would reach 7.66 half widths out.
  shape_item* sharp = path_shape({{0, 0}, {100, 0}, {0, 26.795}}, shape_stroked, true);
  sharp->stroke_width = px(4);
  sharp->stroke_style = 0x00;
  // At the shape's starting limit the tip is bevelled and (106, -1) is outside; a limit of 8,
  // above 7.66, keeps the mitred tip and takes the point in.
  EXPECT_FALSE(point_in_shape_stroke({px(106), px(-1)}, sharp));
  sharp->miter_limit = px(8);
  EXPECT_TRUE(point_in_shape_stroke({px(106), px(-1)}, sharp));
  free_shape(right);
  free_shape(sharp);
}

TEST_F(StrokeOutline, APointInAHoleIsOutsideTheFill) {
  shape_item* s = made_shape(shape_rectangle, {0, 0, 40, 40}, shape_filled);
  shape_item* hole = made_shape(shape_oval, {10, 10, 30, 30}, 0);
  // Reversed so the hole winds against the rectangle and nonzero winding leaves it empty.
  reverse_shape_points(hole);
  add_sub_shape(s, hole);
  EXPECT_TRUE(point_in_shape({px(3), px(20)}, s));
  EXPECT_FALSE(point_in_shape({px(20), px(20)}, s));
  EXPECT_FALSE(point_in_shape({px(50), px(20)}, s));
  free_shape(s);
}

// Half-open crossings: a vertex the outline passes through counts once.
TEST_F(StrokeOutline, CrossingsAreHalfOpen) {
  const frisket_point p = {px(0), px(10)};
  // Only segments to the right of p count; one running towards larger y gives 1, one towards
  // smaller y gives -1, and an end at p's height counts only if it is the segment's larger y.
  EXPECT_EQ(segment_crossing(p, {px(5), px(10)}, {px(5), px(0)}), -1);  // its lower end at p's height
  EXPECT_EQ(segment_crossing(p, {px(5), px(20)}, {px(5), px(10)}), 0);  // its upper end there
  EXPECT_EQ(segment_crossing(p, {px(5), px(0)}, {px(5), px(20)}), 1);
  EXPECT_EQ(segment_crossing(p, {px(-5), px(0)}, {px(-5), px(20)}), 0);
  // The diagonal meets y 5 at x 5: p at x 2 lies left of it and counts, while p at x 8 lies right
  // of it and does not.
  EXPECT_EQ(segment_crossing({px(2), px(5)}, {px(10), px(0)}, {px(0), px(10)}), 1);
  EXPECT_EQ(segment_crossing({px(8), px(5)}, {px(10), px(0)}, {px(0), px(10)}), 0);
  // Far apart: the same answer in double precision.
  EXPECT_EQ(segment_crossing({px(2000), px(5000)}, {px(10000), px(0)}, {px(0), px(10000)}), 1);
}

}  // namespace
