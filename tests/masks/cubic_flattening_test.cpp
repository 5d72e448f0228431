/*
 * Tests for flatten_cubic, which turns a cubic Bézier given in 16.16 fixed-point coordinates into
 * a polyline within a tolerance. The flatten helper converts pixel pairs with px, calls
 * flatten_cubic for a count and a pointer to its points, and copies them into a vector.
 * distance_from_curve then measures each returned point against the exact curve. The cases cover a
 * straight segment, several curves including a loop and near-limit coordinates, and the depth
 * limit.
 */
#include "masks/shape_geometry/cubic_flattening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frisket_fixtures.h"

namespace {

// The caller must pass exactly four pairs, since b has room for four and is filled in order. The
// points behind out are copied into the returned vector straight away.
std::vector<frisket_point> flatten(std::initializer_list<std::pair<double, double>> points, double tolerance) {
  frisket_point b[4];
  int i = 0;
  for (auto [x, y] : points) b[i++] = {px(x), px(y)};
  const frisket_point* out = nullptr;
  const int16_t count = flatten_cubic(b, px(tolerance), &out);
  return std::vector<frisket_point>(out, out + count);
}

// The distance (pixels) of p from the cubic: the nearest of many samples, then refined.
double distance_from_curve(std::initializer_list<std::pair<double, double>> points, frisket_point p) {
  std::vector<std::pair<double, double>> b(points);
  // Evaluates the Bernstein form at t and measures to p, converted from 16.16 fixed to pixels by
  // dividing by 65536; at t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8.
  auto distance_at = [&](double t) {
    const double u = 1 - t;
    const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    double x = 0, y = 0;
    for (int i = 0; i < 4; i++) x += w[i] * b[i].first, y += w[i] * b[i].second;
    return std::hypot(x - p.x / 65536.0, y - p.y / 65536.0);
  };
  constexpr int samples = 4000;
  int best = 0;
  // A strict comparison, so on a tie the earliest sample is kept.
  for (int k = 1; k <= samples; k++)
    if (distance_at(double(k) / samples) < distance_at(double(best) / samples)) best = k;
  // Brackets the best sample by one sample step on each side, clamped to [0, 1].
  double lo = std::max(0.0, (best - 1.0) / samples), hi = std::min(1.0, (best + 1.0) / samples);
  // A ternary search that keeps two thirds of the bracket per round. After 100 rounds the 1/2000
  // bracket is negligible, provided the distance has a single minimum inside it.
  for (int i = 0; i < 100; i++) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (distance_at(m1) < distance_at(m2))
      hi = m2;
    else
      lo = m1;
  }
  return distance_at((lo + hi) / 2);
}

TEST(CubicFlattening, StraightSegmentsGiveTheirTwoEnds) {
  // The inner control points sit on the ends, so the curve is the chord itself.
  const auto p = flatten({{3, 4}, {3, 4}, {90, -7}, {90, -7}}, 0.25);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].x, px(3));
  EXPECT_EQ(p[1].y, px(-7));
}

TEST(CubicFlattening, CurvesRunFromStartToEndOnTheCurve) {
  struct Case {
    std::initializer_list<std::pair<double, double>> bezier;
    double tolerance;
  };
  // The third case starts and ends at (10, 10). The fourth reaches ±32000 pixels.
  for (const Case& c : {Case{{{0, 0}, {0, -8}, {12, -8}, {12, 0}}, 0.25},
                        Case{{{0, 0}, {0, -8}, {12, -8}, {12, 0}}, 100},  // still split once
                        Case{{{10, 10}, {400, 10}, {-300, 300}, {10, 10}}, 0.25},  // a loop: no chord
                        Case{{{-32000, -32000}, {32000, -32000}, {-32000, 32000}, {32000, 32000}}, 1}}) {
    const auto p = flatten(c.bezier, c.tolerance);
    ASSERT_GE(p.size(), 5u);
    EXPECT_EQ(p.size() % 2, 1u) << "the start, then two points a piece";
    EXPECT_EQ(p.front().x, px(c.bezier.begin()->first));
    EXPECT_EQ(p.back().y, px((c.bezier.end() - 1)->second));
    // A limit of 0.01 pixel means every emitted point must lie on the curve, not merely near it.
    for (const frisket_point& q : p) EXPECT_LT(distance_from_curve(c.bezier, q), 0.01);
  }
}

TEST(CubicFlattening, FinerToleranceGivesMorePointsUpToTheDepthLimit) {
  const auto coarse = flatten({{0, 0}, {0, -80}, {120, -80}, {120, 0}}, 1);
  const auto fine = flatten({{0, 0}, {0, -80}, {120, -80}, {120, 0}}, 0.25);
  EXPECT_GT(fine.size(), coarse.size());
  // A curve that never gets flat enough stops at the ninth level: 256 pieces.
  const auto limit = flatten({{0, 0}, {0, -8000}, {12000, -8000}, {12000, 0}}, 1.0 / 65536);
  // 1 start point plus 2 points for each of the 256 pieces gives 513.
  EXPECT_EQ(limit.size(), 513u);
}

}  // namespace
