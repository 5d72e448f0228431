// Point-pattern dabs: the torus wrap, the sub-pixel mark, overlapping marks, the spacing
// exponent, reproducible masks, and the "Mark25" pattern of the program's resources.
#include "brush/point_pattern.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brush_test_support.h"
#include "shell/random_numbers.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/fixmath.h"
#include "toolbox/resources.h"

namespace {

class PointPatternTest : public BrushTest {
 protected:
  void TearDown() override {
    free_mark_pattern_float();
    BrushTest::TearDown();
  }
  // A pattern of the given points (x, y in tile units) with the given mean radius.
  static void use_points(std::initializer_list<std::pair<double, double>> points, double mean) {
    free_mark_pattern_float();
    auto* block = reinterpret_cast<pattern_point*>(NewPtrClear(Size(points.size() * sizeof(pattern_point))));
    int k = 0;
    for (auto [x, y] : points) {
      block[k].x = x;
      block[k].y = y;
      ++k;
    }
    point_pattern = {int16_t(k), block, mean, std::sqrt(double(k))};
  }
  // A render with no jitter, full mark size, centred at (0.5, 0.5).
  static pattern_render_inputs inputs(double size, double span) {
    return {size, 0, 0, span, 1.0, 0.5, 0.5, true, 0.0, point_pattern.mean_radius, point_pattern_seed};
  }
  static std::vector<uint8_t> grid_of(const pattern_render_inputs& in, int16_t* rows, int16_t* columns,
                                      int16_t* origin_row, int16_t* origin_column) {
    Ptr grid = point_pattern_grid_float(in, rows, columns, origin_row, origin_column);
    EXPECT_NE(grid, nullptr);
    std::vector<uint8_t> out(reinterpret_cast<uint8_t*>(grid),
                             reinterpret_cast<uint8_t*>(grid) + size_t(*rows) * size_t(*columns));
    DisposePtr(grid);
    return out;
  }
  static uint8_t at(const std::vector<uint8_t>& grid, int16_t columns, int16_t origin_row,
                    int16_t origin_column, int dy, int dx) {
    return grid[size_t(origin_row + dy) * size_t(columns) + size_t(origin_column + dx)];
  }
};

TEST_F(PointPatternTest, MarkRadiusBelowOnePixelDrawsOnePixelAtReducedIntensity) {
  // Tile span 100 pixels: a mark of radius 0.005 tile units is half a pixel.
  use_points({{0.5, 0.5}}, 0.005);
  int16_t rows, columns, origin_row, origin_column;
  auto grid = grid_of(inputs(10, 100), &rows, &columns, &origin_row, &origin_column);
  EXPECT_EQ(rows, 22);
  EXPECT_EQ(origin_row, 11);
  // Full coverage at the centre pixel, at half intensity.
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 0, 0), 127);
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 0, 1), 0);
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 1, 0), 0);
}

TEST_F(PointPatternTest, PointsAreWrappedOnTheTileTorus) {
  // The dab's centre at tile x 1/16 with a radius of 1/4 tile (4 pixels of a 16-pixel tile):
  // the point at 15/16 is 1/8 to its left across the tile's edge and is drawn 2 pixels left of
  // the centre; the point at 1/2 is outside the envelope.
  use_points({{0.9375, 0.5}, {0.5, 0.5}}, 0.0625);
  pattern_render_inputs in = inputs(4, 16);
  in.centre_u = 0.0625;
  int16_t rows, columns, origin_row, origin_column;
  auto grid = grid_of(in, &rows, &columns, &origin_row, &origin_column);
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 0, -2), 255);
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 0, 0), 0);
  int covered = 0;
  for (uint8_t v : grid) covered += v != 0;
  EXPECT_EQ(covered, 1);
}

TEST_F(PointPatternTest, OverlappingMarksKeepTheLargerCoverage) {
  // Two marks of radius 2 pixels one pixel apart, without anti-aliasing: the pixel below the
  // first is 1 from it (coverage 0.5) and 1.41 from the second (0.29); it keeps 127, not 201.
  use_points({{0.5, 0.5}, {0.55, 0.5}}, 0.1);
  pattern_render_inputs in = inputs(10, 20);
  in.anti_alias = false;
  int16_t rows, columns, origin_row, origin_column;
  auto grid = grid_of(in, &rows, &columns, &origin_row, &origin_column);
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 1, 0), 127);
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 1, 1), 127);
  EXPECT_EQ(at(grid, columns, origin_row, origin_column, 0, 0), 255);
}

TEST_F(PointPatternTest, SpacingExponentScalesTheTileWithTheDab) {
  use_points({{0.5, 0.5}}, 0.1);
  pen_record pen = current_pen;
  pen.pattern_params[0] = 1 << 16;
  pen.pattern_params[1] = 0;
  pen.pattern_params[2] = 10 << 16;
  auto mask_width_of_mark = [&](Fixed exponent, Fixed scale) {
    pen.pattern_params[3] = exponent;
    Handle mask = make_pattern_dab_float(20 << 16, 0, 0, pen, scale);
    EXPECT_NE(mask, nullptr);
    auto* dab = reinterpret_cast<dab_record*>(*mask);
    EXPECT_EQ(dab->profile, 6);
    const uint32_t covered = dab->coverage_bytes;
    DisposeHandle(mask);
    return covered;
  };
  // Exponent 0: the mark is the same whatever the scale; 1: twice the scale, twice the radius.
  EXPECT_EQ(mask_width_of_mark(0, 1 << 16), mask_width_of_mark(0, 2 << 16));
  const uint32_t small = mask_width_of_mark(1 << 16, 1 << 16), large = mask_width_of_mark(1 << 16, 2 << 16);
  EXPECT_GT(large, 3 * small);
}

TEST_F(PointPatternTest, TheSameMaskIsBuiltTwiceAndTheGeneratorIsLeftAlike) {
  use_points({{0.1, 0.2}, {0.3, 0.7}, {0.5, 0.5}, {0.8, 0.1}, {0.9, 0.9}}, 0.08);
  pen_record pen = current_pen;
  pen.pattern_params[0] = X2Fix(0.25);
  pen.pattern_params[1] = X2Fix(0.5);
  pen.pattern_params[2] = 5 << 16;
  pen.pattern_params[3] = 0;
  auto build = [&] {
    random_generator.seed = 99;
    Handle mask = make_pattern_dab_float(X2Fix(12.5), X2Fix(0.25), X2Fix(0.75), pen, 1 << 16);
    std::string bytes(*mask, size_t(GetHandleSize(mask)));
    DisposeHandle(mask);
    return std::make_pair(bytes, random_generator.seed);
  };
  auto first = build(), second = build();
  EXPECT_EQ(first, second);
  auto* dab = reinterpret_cast<const dab_record*>(first.first.data());
  EXPECT_GT(dab->coverage_bytes, 0u);
  EXPECT_EQ(dab->x_phase, -X2Fix(0.25) + 1);  // the negated phase, truncated toward zero
}

TEST_F(PointPatternTest, AnEmptyPatternGivesEmptyMasks) {
  pen_record pen = current_pen;
  Handle mask = make_pattern_dab_float(8 << 16, 0, 0, pen, 1 << 16);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(reinterpret_cast<dab_record*>(*mask)->coverage_bytes, 0u);
  DisposeHandle(mask);
}

class MarkPatternResourceTest : public ResourceFolder {
 protected:
  void TearDown() override {
    free_mark_pattern_float();
    ResourceFolder::TearDown();
  }
};

TEST_F(MarkPatternResourceTest, TheProgramsPatternLoads) {
  const char* home = std::getenv("TARNWICK_HOME");
  short file = open_resource_file_at(std::string(home ? home : TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
  ASSERT_GT(file, 0);
  EXPECT_TRUE(load_mark_pattern_float());
  CloseResFile(file);
  EXPECT_EQ(point_pattern.count, 25);
  EXPECT_DOUBLE_EQ(point_pattern.root_count, 5.0);
  EXPECT_GT(point_pattern.mean_radius, 0.05);
  EXPECT_LT(point_pattern.mean_radius, 0.15);
  for (int k = 0; k < point_pattern.count; ++k) {
    EXPECT_GE(point_pattern.points[k].x, 0.0);
    EXPECT_LT(point_pattern.points[k].y, 1.0);
  }
}

TEST_F(MarkPatternResourceTest, AMissingOrShortPatternLeavesItEmpty) {
  // Two points: x, y and size as fractions of 2^32.
  const std::string two_points("\x00\x02" "\x40\x00\x00\x00" "\x40\x00\x00\x00" "\x01\x00\x00\x00"
                               "\xC0\x00\x00\x00" "\x80\x00\x00\x00" "\x04\x00\x00\x00", 26);
  make_file("short.rsrc", {{four_cc("PST2"), 128, "Mark25", 0, two_points.substr(0, 20)}});
  make_file("good.rsrc", {{four_cc("PST2"), 128, "Mark25", 0, two_points}});
  make_file("none.rsrc", {});
  for (const char* name : {"short.rsrc", "none.rsrc"}) {
    short file = open(name);
    EXPECT_FALSE(load_mark_pattern_float()) << name;
    EXPECT_EQ(point_pattern.count, 0) << name;
    close(file);
  }
  short file = open("good.rsrc");
  ASSERT_TRUE(load_mark_pattern_float());
  close(file);
  ASSERT_EQ(point_pattern.count, 2);
  EXPECT_DOUBLE_EQ(point_pattern.points[1].x, 0.75);
  EXPECT_DOUBLE_EQ(point_pattern.points[1].y, 0.5);
  // sqrt(1/256) and sqrt(1/64) averaged.
  EXPECT_DOUBLE_EQ(point_pattern.mean_radius, (0.0625 + 0.125) / 2);
}

}  // namespace
