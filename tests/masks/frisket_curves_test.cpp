/*
 * Tests the move between control records and polygons. flatten_frisket_shape subdivides each
 * record's segment into points, and frisket_curve_contains and point_in_frisket test points
 * against the curve. set_frisket_active flattens a curve outline when activating it.
 * fit_frisket_curves replaces a traced polygon with segment records or cubics. Each test builds
 * its shapes from control records or point lists and frees them at its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frisket_fixtures.h"
#include "masks/frisket_curves.h"
#include "toolbox/memory.h"

namespace {

// Builds a frisket from the given control records and flags, with no polygon yet.
frisket_shape* controls_frisket(std::initializer_list<frisket_cpt> records, uint16_t flags) {
  frisket_shape* f = new_frisket_shape();
  f->flags = flags;
  f->control_count = int16_t(records.size());
  f->controls = NewHandle(Size(frisket_cpt_bytes) * f->control_count);
  int i = 0;
  for (const frisket_cpt& r : records) frisket_controls(f)[i++] = r;
  return f;
}

// A lens: two cubics between (0, 0) and (12, 0), bulging 6 pixels up and down.
frisket_shape* lens(uint16_t flags) {
  // Each record runs from its anchor through its two controls to the next record's anchor; for the
  // first, the middle at t = 1/2 is ((0+0+36+12)/8, (0-24-24+0)/8) = (6, -6).
  return controls_frisket({{frisket_cpt_segment, {0, 0}, {0, px(-8)}, {px(12), px(-8)}},
                           {frisket_cpt_segment, {px(12), 0}, {px(12), px(8)}, {0, px(8)}}},
                          flags);
}

// The polygon closes on its first point and runs through the lens's far end and its two
// extremes (each segment's middle, where the first subdivision lands exactly).
void expect_lens_polygon(const frisket_shape* f) {
  // The search below uses exact Fixed equality, which works because each segment's middle lands on
  // whole pixels, as traced in lens.
  ASSERT_GE(f->last_point, 8) << "each curved segment is split at least once";
  const frisket_point* p = frisket_points(f);
  auto passes = [&](double x, double y) {
    for (int16_t i = 0; i <= f->last_point; i++)
      if (p[i].x == px(x) && p[i].y == px(y)) return true;
    return false;
  };
  EXPECT_TRUE(passes(12, 0));
  EXPECT_TRUE(passes(6, -6));
  EXPECT_TRUE(passes(6, 6));
  // The last point repeats the first, closing the polygon.
  EXPECT_EQ(p[f->last_point].x, p[0].x);
  EXPECT_EQ(p[f->last_point].y, p[0].y);
}

using FrisketCurves = ::testing::Test;

TEST_F(FrisketCurves, FlattensIntoThePolygon) {
  // A single record with anchor and both controls at (3,4): a degenerate segment.
  frisket_shape* dot = controls_frisket({{frisket_cpt_segment, {px(3), px(4)}, {px(3), px(4)}, {px(3), px(4)}}},
                                        frisket_stale_polygon | frisket_pending);
  flatten_frisket_shape(dot);
  // It still flattens to two points, the point and its closing copy.
  ASSERT_EQ(dot->last_point, 1);
  EXPECT_EQ(frisket_points(dot)[1].x, px(3));
  // Flattening clears the stale and pending flags and sets active.
  EXPECT_EQ(dot->flags, frisket_active);
  free_frisket_shape(dot);

  frisket_shape* f = lens(frisket_curve_outline);
  flatten_frisket_shape(f);
  expect_lens_polygon(f);
  EXPECT_FALSE(f->flags & frisket_controls_locked);
  free_frisket_shape(f);
}

TEST_F(FrisketCurves, CurveTestAndControlBounds) {
  frisket_shape* curve = lens(frisket_curve_outline);
  // The lens reaches y 6 at x 6, so (6,5) is inside and (6,7) outside.
  EXPECT_TRUE(frisket_curve_contains(curve, {px(6), px(5)}));
  EXPECT_FALSE(frisket_curve_contains(curve, {px(6), px(7)}));
  frisket_shape* open = lens(0);
  EXPECT_FALSE(frisket_curve_contains(open, {px(6), px(5)})) << "only curve outlines answer";

  // A stale curve frisket is hit by the curve test alone.
  curve->flags |= frisket_stale_polygon;
  // The stale frisket's polygon is not consulted here, yet point_in_frisket answers inside from
  // the curve.
  EXPECT_TRUE(point_in_frisket({px(6), px(-5)}, curve));

  long_rect r;
  frisket_control_bounds(curve, &r);
  // A curve outline's control bounds take every record's controls, reaching y 8.
  EXPECT_EQ(r.max.second, px(8));
  frisket_control_bounds(open, &r);
  // Without the curve outline flag only the first record's controls at y -8 count besides the
  // anchors.
  EXPECT_EQ(r.max.second, px(0)) << "the last record's controls are left out";
  EXPECT_EQ(r.min.second, px(-8));
  free_frisket_shape(curve);
  free_frisket_shape(open);
}

TEST_F(FrisketCurves, Activation) {
  frisket_shape* open = lens(0);
  set_frisket_active(open, 1);
  // Activation needs a polygon or a curve outline; this frisket has neither, so no polygon is
  // made.
  EXPECT_EQ(open->flags, 0) << "no polygon, no curve outline: nothing changes";
  EXPECT_EQ(open->points, nullptr);

  frisket_shape* curve = lens(frisket_curve_outline | frisket_pending);
  set_frisket_active(curve, 1);
  // Activating a curve outline flattens it and trades pending for active.
  EXPECT_EQ(curve->flags, frisket_curve_outline | frisket_active);
  expect_lens_polygon(curve);
  // The bounds reach the controls at -8, beyond the curve's own extreme of -6.
  EXPECT_EQ(curve->bounds.min.second, px(-8));
  set_frisket_active(curve, 0);
  EXPECT_EQ(curve->flags, frisket_curve_outline);
  free_frisket_shape(curve);
  free_frisket_shape(open);
}

// A polygon of count points around a centre, clockwise on the screen.
frisket_shape* circle(double cx, double cy, double radius, int count) {
  frisket_shape* f = new_frisket_shape();
  f->last_point = int16_t(count);
  f->points = NewHandle(Size(8) * (count + 1));
  for (int i = 0; i <= count; i++) {
    // i % count makes the last point equal the first; with y down on the screen, growing angles
    // run clockwise.
    double a = 2 * M_PI * (i % count) / count;
    frisket_points(f)[i] = {px(cx + radius * std::cos(a)), px(cy + radius * std::sin(a))};
  }
  frisket_shape_bounds(f);
  return f;
}

TEST_F(FrisketCurves, FitsASquareWithCorners) {
  // A traced square: points every 2 pixels, a doubled point and collinear runs.
  frisket_shape* f = polygon_frisket({{0, 0}, {10, 0}, {20, 0}, {20.01, 0}, {40, 0}, {40, 20}, {40, 40},
                                      {20, 40}, {0, 40}, {0, 20}});
  fit_frisket_curves(f);
  EXPECT_FALSE(fit_frisket_failed);
  // The 0.01-pixel step at (20,0) and the midpoints (10,0), (40,20), (20,40) and (0,20) are
  // dropped, leaving four corners plus the closing copy.
  EXPECT_EQ(f->last_point, 4) << "close and collinear points are gone";
  ASSERT_EQ(f->control_count, 4);
  const frisket_point corners[] = {{0, 0}, {px(40), 0}, {px(40), px(40)}, {0, px(40)}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(frisket_controls(f)[i].anchor.x, corners[i].x) << i;
    EXPECT_EQ(frisket_controls(f)[i].anchor.y, corners[i].y) << i;
    EXPECT_EQ(frisket_controls(f)[i].flags, frisket_cpt_segment);
  }
  // Fitting marks the frisket a curve outline with a stale polygon and selects it.
  EXPECT_EQ(f->flags & (frisket_curve_outline | frisket_stale_polygon | frisket_selected),
            frisket_curve_outline | frisket_stale_polygon | frisket_selected);
  EXPECT_EQ(f->bounds.max.first, px(40));
  free_frisket_shape(f);
}

TEST_F(FrisketCurves, FitsACircleWithAFewCubics) {
  frisket_shape* f = circle(50, 50, 40, 96);
  fit_frisket_curves(f);
  // A 96-point circle is expected to fit in 4 to 16 records.
  EXPECT_GE(f->control_count, 4);
  EXPECT_LE(f->control_count, 16);
  // The fitted outline stays within a pixel or two of the circle.
  flatten_frisket_shape(f);
  for (int16_t i = 0; i < f->last_point; i++) {
    double dx = frisket_points(f)[i].x / 65536.0 - 50, dy = frisket_points(f)[i].y / 65536.0 - 50;
    EXPECT_NEAR(std::hypot(dx, dy), 40, 2.0) << i;
  }
  free_frisket_shape(f);
}

}  // namespace
