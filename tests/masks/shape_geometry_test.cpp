#include "masks/shape_geometry/shape_bounds.h"

#include <gtest/gtest.h>

#include "masks/shape_geometry/shape_visitor.h"
#include "masks/shape_install.h"
#include "tests/masks/frisket_fixtures.h"
#include "tests/masks/shape_fixtures.h"

namespace {

class ShapeGeometry : public ::testing::Test {
 protected:
  void SetUp() override { install_shapes(); }
  void TearDown() override { layer_neighbours = layer_item_neighbours{}; }
};

void expect_bounds(const shape_item* s, double x0, double y0, double x1, double y1) {
  EXPECT_EQ(s->fixed_bounds[0], px(x0));
  EXPECT_EQ(s->fixed_bounds[1], px(y0));
  EXPECT_EQ(s->fixed_bounds[2], px(x1));
  EXPECT_EQ(s->fixed_bounds[3], px(y1));
}

TEST_F(ShapeGeometry, StraightSegmentsFlattenToTheirEndsCurvedOnesToMore) {
  const frisket_point straight[4] = {{0, 0}, {0, 0}, {px(10), px(5)}, {px(10), px(5)}};
  const frisket_point curved[4] = {{0, 0}, {px(10), 0}, {px(10), px(10)}, {0, px(10)}};
  const flat_point* p;
  EXPECT_EQ(flatten_cubic_t(straight, px(1), &p), 2);
  EXPECT_EQ(p[1].t, 65536);
  const int16_t count = flatten_cubic_t(curved, px(1), &p);
  EXPECT_GE(count, 5);
  EXPECT_EQ(p[count - 1].t, 65536);
  for (int16_t i = 1; i < count; ++i) EXPECT_GT(p[i].t, p[i - 1].t);
}

// A width-4 stroke with miter joins grows a rectangle by 2 and its tips lie at the grown
// corners; square caps grow an open path by 1.5 times the half width.
TEST_F(ShapeGeometry, StrokedBoundsTakeCapsAndMiterTips) {
  shape_item* rect = made_shape(shape_rectangle, {10, 20, 30, 60}, shape_stroked);
  rect->stroke_width = px(4);
  rect->stroke_style = 0x00;  // miter join, butt cap
  shape_bounds(rect);
  expect_bounds(rect, 18, 8, 62, 32);
  EXPECT_EQ(rect->header.bounds.top, 8);
  EXPECT_EQ(rect->header.bounds.right, 62);

  shape_item* line = path_shape({{10, 10}, {30, 10}}, shape_stroked, true);
  line->stroke_width = px(4);
  line->stroke_style = 0x12;  // round join, square cap
  shape_bounds(line);
  expect_bounds(line, 7, 7, 33, 13);
  free_shape(rect);
  free_shape(line);
}

// A 10-degree corner needs a miter over 11 times the half width: under the limit 7 it has no
// tip, and the bounds are the outline grown by the half width.
TEST_F(ShapeGeometry, SharpCornersBeyondTheLimitAddNoTip) {
  shape_item* s = path_shape({{0, 0}, {100, 0}, {0, 17.6327}}, shape_stroked);  // tan(10 degrees) * 100
  s->stroke_width = px(2);
  s->stroke_style = 0x00;
  s->miter_limit = px(7);
  shape_bounds(s);
  EXPECT_EQ(s->fixed_bounds[2], px(101));
  s->miter_limit = px(20);
  shape_bounds(s);
  EXPECT_GT(s->fixed_bounds[2], px(105));
  free_shape(s);
}

// With the inverted stop logic a walk answers 1 when the outer outline's end answers 0 and no
// sub-shape's walk answers 1 (a point inside the outline and in none of its holes).
TEST_F(ShapeGeometry, InvertedStopLogicAnswersForTheOutlineAndNoneOfItsHoles) {
  shape_item* s = made_shape(shape_rectangle, {0, 0, 10, 10}, 0);
  add_sub_shape(s, made_shape(shape_rectangle, {2, 2, 4, 4}, 0));
  shape_visitor v;
  init_shape_visitor(&v, visit_stop | visit_invert);
  v.context = s;
  v.end = [](shape_visitor*, shape_item*) -> int16_t { return 0; };  // the sub-shape's walk answers 1
  EXPECT_EQ(walk_shape_tree(s, &v), 0);
  v.end = [](shape_visitor* v, shape_item* shape) -> int16_t { return shape == v->context ? 0 : 1; };
  EXPECT_EQ(walk_shape_tree(s, &v), 1);
  v.end = [](shape_visitor* v, shape_item* shape) -> int16_t { return shape == v->context ? 1 : 0; };
  EXPECT_EQ(walk_shape_tree(s, &v), 0);
  free_shape(s);
}

// Moving moves every point of the tree but only the shape's own 16.16 bounds.
TEST_F(ShapeGeometry, MovingLeavesSubShapeBoundsUntilRecomputed) {
  shape_item* s = made_shape(shape_rectangle, {0, 0, 10, 10}, shape_filled);
  shape_item* hole = made_shape(shape_oval, {2, 2, 8, 8}, 0);
  add_sub_shape(s, hole);
  shape_bounds(s);
  move_shape(s, px(5), px(-1));
  expect_bounds(s, 5, -1, 15, 9);
  expect_bounds(hole, 2, 2, 8, 8);
  EXPECT_EQ(shape_points(hole)[2].anchor.x, px(10));
  EXPECT_EQ(shape_points(s)[4].arriving.y, px(-1) + px(10));
  shape_bounds(s);
  expect_bounds(hole, 7, 1, 13, 7);
  free_shape(s);
}

// Reversing runs the same outline the other way: the oval's bounds stay, its orientation turns.
TEST_F(ShapeGeometry, ReversingTurnsTheOrientation) {
  shape_item* oval = made_shape(shape_oval, {10, 20, 30, 60}, shape_filled);
  shape_item* rect = made_shape(shape_rectangle, {10, 20, 30, 60}, shape_filled);
  EXPECT_FALSE(shape_is_clockwise(oval));
  EXPECT_FALSE(shape_is_clockwise(rect));
  shape_bounds(oval);
  const Fixed before[4] = {oval->fixed_bounds[0], oval->fixed_bounds[1], oval->fixed_bounds[2], oval->fixed_bounds[3]};
  reverse_shape_points(oval);
  reverse_shape_points(rect);
  EXPECT_TRUE(shape_is_clockwise(oval));
  EXPECT_TRUE(shape_is_clockwise(rect));
  shape_bounds(oval);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(oval->fixed_bounds[i], before[i], 2);
  EXPECT_EQ(shape_points(rect)[0].anchor.x, px(60));
  EXPECT_EQ(shape_points(rect)[0].arriving.y, px(30));
  free_shape(oval);
  free_shape(rect);
}

TEST_F(ShapeGeometry, ControlBoundsTakeEveryControl) {
  shape_item* s = path_shape({{0, 0}, {10, 0}}, 0, true);
  shape_points(s)[0].leaving = {px(5), px(-7)};
  Fixed b[4];
  shape_control_bounds(s, b);
  EXPECT_EQ(b[1], px(-7));
  EXPECT_EQ(b[2], px(10));
  scale_shape_points(s, px(2));
  EXPECT_EQ(shape_points(s)[1].anchor.x, px(20));
  EXPECT_EQ(shape_points(s)[0].leaving.y, px(-14));
  free_shape(s);
}

}  // namespace
