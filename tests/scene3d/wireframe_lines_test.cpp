// The wireframe's line drawer: coverage of anti-aliased lines by distance, caps and corners,
// fading with depth, one-pixel lines, and lines far longer than the buffer.
#include "scene3d/wireframe/depth_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t lines_width = 40, lines_height = 30;

class DepthLines : public ::testing::Test {
 protected:
  void SetUp() override { target(0, 0); }
  void TearDown() override {
    end_thick_lines();
    set_line_target(nullptr, 0, 0, 0, 0);
  }
  void target(float lo, float hi) {
    end_thick_lines();
    std::fill(pixels_.begin(), pixels_.end(), 0u);
    set_line_target(pixels_.data(), lines_height, lines_width, lo, hi);
  }
  uint32_t at(int column, int row) const { return pixels_[size_t(row) * lines_width + size_t(column)]; }
  int lit() const { return int(std::count_if(pixels_.begin(), pixels_.end(), [](uint32_t p) { return p != 0; })); }
  // A thick chain through the points, ended.
  void chain(std::initializer_list<vec3> points, float half_width = 0.65f) {
    const vec3* p = points.begin();
    for (size_t i = 0; i + 1 < points.size(); ++i) aa_line_segment(p[i], p[i + 1], half_width);
    end_thick_lines();
  }

  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(size_t(lines_width) * lines_height);
};

TEST_F(DepthLines, CoverageFallsWithTheDistanceFromTheLine) {
  // Half-width 0.65: radius 1.15; within 0.15 of the line full value, then 255 x (1.15 - d).
  chain({{5, 10.1f, 0}, {30, 10.1f, 0}});
  EXPECT_EQ(at(15, 10), thick_line_pixel(255));  // d 0.1
  EXPECT_EQ(at(15, 11), thick_line_pixel(64));   // d 0.9
  EXPECT_EQ(at(15, 9), thick_line_pixel(13));    // d 1.1
  EXPECT_EQ(at(15, 12), 0u);
  // Round caps: beyond the ends along the line, by the distance from the end point.
  EXPECT_EQ(at(31, 10), thick_line_pixel(37));  // d about 1.005
  EXPECT_EQ(at(32, 10), 0u);
  EXPECT_EQ(at(4, 10), thick_line_pixel(37));
  // A negative half-width draws with radius 0.5.
  target(0, 0);
  chain({{5, 10.1f, 0}, {30, 10.1f, 0}}, -3);
  EXPECT_EQ(at(15, 10), thick_line_pixel(102));
  EXPECT_EQ(at(15, 11), 0u);
  EXPECT_EQ(at(15, 9), 0u);
}

TEST_F(DepthLines, DepthFadesOverTheWidenedRangeAndEqualEndsFadeNothing) {
  target(2, 5);
  thin_depth_line({2, 3, 2}, {30, 3, 2});
  thin_depth_line({2, 6, 5}, {30, 6, 5});
  chain({{2, 12, 2}, {30, 12, 2}});
  chain({{2, 18, 5}, {30, 18, 5}});
  EXPECT_EQ(at(10, 3), thin_line_pixel(219));
  EXPECT_EQ(at(10, 6), thin_line_pixel(36));
  EXPECT_EQ(at(10, 12), thick_line_pixel(219));
  EXPECT_EQ(at(10, 18), thick_line_pixel(36));
  // Along a thin line the grey follows the depth; the end point's own pixel is not drawn.
  target(0, 10);
  thin_depth_line({0, 3, 0}, {20, 3, 10});
  EXPECT_EQ(at(0, 3), thin_line_pixel(219));
  EXPECT_EQ(at(8, 3), thin_line_pixel(146));
  EXPECT_EQ(at(20, 3), 0u);
  // The range (d, d): white one-pixel lines, full anti-aliased ones.
  target(4, 4);
  thin_depth_line({2, 3, 9}, {30, 3, 9});
  chain({{2, 12, -9}, {30, 12, -9}});
  EXPECT_EQ(at(10, 3), thin_line_pixel(255));
  EXPECT_EQ(at(10, 12), thick_line_pixel(255));
}

TEST_F(DepthLines, PixelsOnlyGetBrighterButWhiteOneKeepsNoMask) {
  target(0, 10);
  thin_depth_line({0, 3, 0}, {20, 3, 0});
  thin_depth_line({0, 3, 10}, {20, 3, 10});  // darker: leaves the brighter line
  EXPECT_EQ(at(5, 3), thin_line_pixel(219));
  target(0, 0);
  chain({{0, 3, 0}, {20, 3, 0}});
  thin_depth_line({0, 3, 0}, {20, 3, 0});  // white writes over the anti-aliased mask byte
  EXPECT_EQ(at(5, 3), thin_line_pixel(255));
}

TEST_F(DepthLines, ShortLinesAndLinesOutsideDrawNothing) {
  thin_depth_line({5, 5, 0}, {5.4f, 5.2f, 0});                      // n = 0
  thin_depth_line({-3, -10, 0}, {-0.5f, 50, 0});                    // both left of column 0
  thin_depth_line({5, 31, 0}, {30, 40, 0});                         // both below the last row
  aa_line_segment({5, 5, 0}, {5, 5, 3}, 0.65f);                      // no length in x and y
  end_thick_lines();
  chain({{-100, 5, 0}, {-50, 5, 0}});
  EXPECT_EQ(lit(), 0);
}

TEST_F(DepthLines, LinesMuchLongerThanAShortCountAreCutToTheBuffer) {
  // 200,000 pixels long: a 16-bit count would wrap; the visible row is drawn whole.
  thin_depth_line({-100000, 4, 0}, {100000, 4, 0});
  for (int c = 0; c < lines_width; ++c) EXPECT_EQ(at(c, 4), thin_line_pixel(255)) << c;
  // A steep line through the buffer from far above to far below: one pixel a row.
  thin_depth_line({20, -70000, 0}, {20, 70000, 0});
  for (int r = 0; r < lines_height; ++r) EXPECT_EQ(at(20, r), thin_line_pixel(255)) << r;
  EXPECT_EQ(lit(), lines_width + lines_height - 1);
  // The thick line's boxes are cut likewise.
  target(0, 0);
  chain({{-1.0e7f, 10, 0}, {1.0e7f, 10, 0}});
  for (int c = 0; c < lines_width; ++c) {
    EXPECT_EQ(at(c, 10), thick_line_pixel(255)) << c;
    EXPECT_EQ(at(c, 11), thick_line_pixel(38)) << c;
  }
  EXPECT_EQ(lit(), 3 * lines_width);
}

TEST_F(DepthLines, OuterCornersAreRoundAndZeroLengthSegmentsKeepTheChain) {
  // A wide right-angled bend: the pixel off the outer corner is covered by the corner alone.
  chain({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}}, 3);
  EXPECT_EQ(at(17, 3), thick_line_pixel(171));
  const std::vector<uint32_t> bend = pixels_;
  target(0, 0);
  chain({{5, 5, 0}, {15, 5, 0}, {15, 5, 7}, {15, 15, 0}}, 3);
  EXPECT_EQ(pixels_, bend);
}

TEST_F(DepthLines, ASegmentTurningStraightBackDrawsBothBodiesWhole) {
  chain({{5, 10.3f, 0}, {30, 10.3f, 0}});
  const std::vector<uint32_t> single = pixels_;
  target(0, 0);
  chain({{5, 10.3f, 0}, {30, 10.3f, 0}, {5, 10.3f, 0}});
  EXPECT_EQ(pixels_, single);
}

}  // namespace
