// Fitting a freehand outline with cubic segments: the clean-up of the captured points, a circle
// within a tolerance, a straight run as one segment, closed and open loops, the splits by turn and
// the 20-pixel spacing of segment ends, degenerate captures and a point block that cannot grow.
#include "masks/drawn_path_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "imagestore/layers/layer_items.h"
#include "masks/shape_install.h"
#include "shell/messages.h"
#include "tests/masks/frisket_fixtures.h"
#include "tests/masks/shape_fixtures.h"
#include "toolbox/memory.h"

namespace {

std::vector<int16_t> fit_messages;
const message_presenter fit_presenter = {
    [](int16_t n) {
      fit_messages.push_back(n);
      return int16_t{1};
    },
    [](const char*) {}};

// A captured outline: points in pixels, every pressure 1.0.
struct capture_points {
  std::vector<frisket_point> points;
  std::vector<Fixed> pressures;
  void add(double x, double y) {
    points.push_back({px(x), px(y)});
    pressures.push_back(0x10000);
  }
  int16_t count() const { return int16_t(points.size()); }
};

capture_points circle_points(double cx, double cy, double r, int n, double first_angle, double turn) {
  capture_points c;
  for (int i = 0; i < n; ++i) {
    const double a = first_angle + turn * i / (n - 1);
    c.add(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return c;
}

// The point of a segment (anchor, leaving, arriving, next anchor) at t, in pixels.
std::pair<double, double> bezier_at(const shape_point& p, const shape_point& next, double t) {
  const double s = 1 - t;
  const double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  const frisket_point q[4] = {p.anchor, p.leaving, p.arriving, next.anchor};
  double x = 0, y = 0;
  for (int i = 0; i < 4; ++i) {
    x += w[i] * q[i].x / 65536.0;
    y += w[i] * q[i].y / 65536.0;
  }
  return {x, y};
}

class DrawnPathFit : public ::testing::Test {
 protected:
  void SetUp() override {
    install_shapes();
    fit_messages.clear();
    set_message_presenter(&fit_presenter);
    doc_ = new_image(300, 300, nullptr);
    ASSERT_NE(doc_, nullptr);
    current_document = doc_;
  }
  void TearDown() override {
    current_document = nullptr;
    dispose_image_record(doc_);
    set_message_presenter(nullptr);
    layer_neighbours = layer_item_neighbours{};
  }
  shape_item* fit(capture_points c) {
    return fit_captured_outline(c.points.data(), c.pressures.data(), c.count());
  }
  int16_t layer_count() const { return ring_count(&doc_->header.children); }

  tile_store_session tiles_{8};
  image_record* doc_ = nullptr;
};

TEST(DrawnPathCleanUp, NearPointsAndStraightRunsLeaveWithTheirPressures) {
  capture_points c;
  c.add(0, 0);         // the next lies within 1/16 pixel: goes
  c.add(1.0 / 32, 0);  // and so does this one
  c.add(1.0 / 16, 1.0 / 16);
  c.add(2, 1);  // (2, 1), (4, 2), (6, 3) lie on one line: the middle one goes
  c.add(4, 2);
  c.add(6, 3);
  c.add(6, 10);             // its successor lies within 1/16 pixel: goes
  c.add(6, 10 + 1.0 / 64);  // the last point always stays
  c.pressures = {1, 2, 3, 4, 5, 6, 7, 8};
  const int16_t n = clean_captured_points(c.points.data(), c.pressures.data(), c.count());
  const std::vector<Fixed> pressures(c.pressures.begin(), c.pressures.begin() + n);
  EXPECT_EQ(pressures, (std::vector<Fixed>{3, 4, 6, 8}));
  EXPECT_EQ(c.points[2].x, px(6));
  EXPECT_EQ(c.points[2].y, px(3));

  capture_points single;
  single.add(5, 5);
  EXPECT_EQ(clean_captured_points(single.points.data(), single.pressures.data(), 1), 1);
}

TEST_F(DrawnPathFit, ACircleIsFittedWithinAPixel) {
  // 100 points round a circle of radius 60, the last back on the first.
  capture_points c = circle_points(150, 150, 60, 101, 0, 2 * std::numbers::pi);
  shape_item* s = fit(c);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(shape_is_open(s));
  EXPECT_EQ(layer_count(), 1);
  const int16_t n = int16_t(s->point_count);
  EXPECT_GE(n, 4) << "no segment turns more than a quarter";
  EXPECT_LE(n, 12);
  const shape_point* p = shape_points(s);
  double worst = 0;
  for (int16_t i = 0; i < n; ++i) {
    EXPECT_EQ(p[i].flags, uint32_t(point_segment));
    for (double t = 0; t <= 1.0; t += 1.0 / 32) {
      const auto [x, y] = bezier_at(p[i], p[i + 1], t);
      worst = std::max(worst, std::fabs(std::hypot(x - 150, y - 150) - 60));
    }
  }
  EXPECT_LT(worst, 1.0);
  EXPECT_EQ(std::memcmp(&p[n], &p[0], sizeof(shape_point)), 0);
  EXPECT_GT(s->header.bounds.right, 205);
}

TEST_F(DrawnPathFit, AStraightRunIsOneStraightSegment) {
  capture_points c;
  for (int i = 0; i <= 40; ++i) c.add(10 + 3 * i, 20 + 2 * i);
  shape_item* s = fit(c);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(shape_is_open(s));
  ASSERT_EQ(s->point_count, 2);
  const shape_point* p = shape_points(s);
  EXPECT_EQ(p[0].anchor.x, px(10));
  EXPECT_EQ(p[1].anchor.x, px(130));
  EXPECT_EQ(p[1].anchor.y, px(100));
  EXPECT_EQ(p[1].flags & point_segment_mask, 0u) << "the final anchor ends the path";
  for (double t = 0; t <= 1.0; t += 0.125) {
    const auto [x, y] = bezier_at(p[0], p[1], t);
    EXPECT_NEAR((x - 10) * 2, (y - 20) * 3, 0.01) << t;
  }
}

TEST_F(DrawnPathFit, AnOutlineIsClosedOnlyWhenItsEndsMeetWithinFourWindowPixels) {
  struct close_case {
    int16_t zoom_index;
    double gap;  // pixels between the last point and the first
    bool closed;
  };
  // Zoom index 1 shows a pixel twice as wide: four window pixels are two image pixels.
  const close_case cases[] = {{0, 3.9, true}, {0, 4.0, false}, {1, 1.9, true}, {1, 3.0, false}};
  for (const close_case& k : cases) {
    doc_->zoom_index = k.zoom_index;
    capture_points c = circle_points(150, 150, 50, 60, 0, 1.9 * std::numbers::pi);
    c.add(200 - k.gap, 150);
    shape_item* s = fit(c);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(!shape_is_open(s), k.closed) << k.zoom_index << " " << k.gap;
  }
}

TEST_F(DrawnPathFit, DegenerateCapturesMakeNoPath) {
  capture_points one;
  one.add(10, 10);
  EXPECT_EQ(fit(one), nullptr);
  capture_points repeated;
  for (int i = 0; i < 20; ++i) repeated.add(10 + i / 1000.0, 10);
  EXPECT_EQ(fit(repeated), nullptr);
  EXPECT_EQ(layer_count(), 0);
  EXPECT_TRUE(fit_messages.empty());
}

TEST_F(DrawnPathFit, ATurnOverAQuarterIsSplitAtItsMiddleEntry) {
  // Nine entries half round a circle of radius 8: all within 20 pixels of the first, so none
  // ends a segment before the last; the half turn is split at entry 4.
  capture_points c = circle_points(50, 50, 8, 9, 0, std::numbers::pi);
  std::vector<fit_entry> table(10);
  for (int i = 0; i < 9; ++i) table[i] = {c.points[i].x / 65536.0, c.points[i].y / 65536.0, 1, 0, 0, 0, 0, 0, 0};
  shape_item* s = create_shape_item(nullptr, shape_path, 0, 0);
  ASSERT_TRUE(fit_outline_entries(table.data(), 9, false, s));
  ASSERT_GE(s->point_count, 3);
  const shape_point* p = shape_points(s);
  EXPECT_EQ(p[0].anchor.x, px(table[0].x));
  EXPECT_NEAR(p[1].anchor.x / 65536.0, table[4].x, 1e-4);
  EXPECT_NEAR(p[1].anchor.y / 65536.0, table[4].y, 1e-4);
  free_shape(s);
}

TEST_F(DrawnPathFit, EntriesNearerThanTwentyPixelsToTheLastEndNeverEndASegment) {
  // A zigzag with a peak every 8 pixels: each peak is an extremum of y, but only those 20
  // pixels or more from the last end (and the last entry) end segments.
  std::vector<fit_entry> table;
  for (int i = 0; i <= 12; ++i) table.push_back({8.0 * i, i % 2 ? 4.0 : 0.0, 1, 0, 0, 0, 0, 0, 0});
  shape_item* s = create_shape_item(nullptr, shape_path, 0, 0);
  ASSERT_TRUE(fit_outline_entries(table.data(), int16_t(table.size()), false, s));
  const shape_point* p = shape_points(s);
  for (int16_t i = 1; i < int16_t(s->point_count); ++i) {
    const double gap = (p[i].anchor.x - p[i - 1].anchor.x) / 65536.0;
    if (i + 1 < int16_t(s->point_count)) {
      EXPECT_GE(gap, 20.0) << i;
    }
  }
  EXPECT_EQ(p[s->point_count - 1].anchor.x, px(96)) << "the last entry ends the path";
  free_shape(s);
}

TEST_F(DrawnPathFit, APointBlockThatCannotGrowLeavesThePathAsItCame) {
  capture_points c = circle_points(150, 150, 60, 40, 0, std::numbers::pi);
  std::vector<fit_entry> table(41);
  for (int i = 0; i < 40; ++i) table[i] = {c.points[i].x / 65536.0, c.points[i].y / 65536.0, 1, 0, 0, 0, 0, 0, 0};
  shape_item* s = create_shape_item(nullptr, shape_path, 0, 0);
  HLock(s->points);
  EXPECT_FALSE(fit_outline_entries(table.data(), 40, false, s));
  EXPECT_EQ(s->point_count, 0);
  EXPECT_FALSE(shape_is_open(s));
  HUnlock(s->points);
  free_shape(s);
}

}  // namespace
