// The grid's blocks, its snapping, and how Render Grid puts a grid row into pixels.
#include <gtest/gtest.h>

#include <vector>

#include "imagestore/rulers/grid.h"
#include "imagestore/rulers/grid_rows.h"

namespace {

constexpr uint32_t line = 0x8080FF, paper = 0xFFFFFF;

std::vector<uint32_t> block_of(const grid_record& grid, Rect rect, int16_t n = 1) {
  const int32_t width = (rect.right - rect.left + n - 1) / n, height = (rect.bottom - rect.top + n - 1) / n;
  std::vector<uint32_t> block(size_t(width * height), 0xDEADBEEF);
  render_grid_block_reduced(grid, block.data(), rect, n, width);
  return block;
}

// The columns of row y that hold the line colour.
std::vector<int> line_columns(const std::vector<uint32_t>& block, int width, int y) {
  std::vector<int> columns;
  for (int x = 0; x < width; ++x)
    if (block[size_t(y * width + x)] == line) columns.push_back(x);
  return columns;
}

}  // namespace

TEST(GridBlock, DefaultGridHasOnePixelLinesAtElevenAndTwentyThree) {
  const std::vector<uint32_t> block = block_of(default_grid, {0, 0, 30, 30});
  EXPECT_EQ(line_columns(block, 30, 0), (std::vector<int>{11, 23}));
  EXPECT_EQ(line_columns(block, 30, 11).size(), 30u);
  EXPECT_EQ(line_columns(block, 30, 23).size(), 30u);
  EXPECT_EQ(block[0], paper);
  EXPECT_EQ(block[size_t(12 * 30 + 12)], paper);
}

TEST(GridBlock, ThicknessRoundsToWholePixelsAtLeastOne) {
  struct row { float thickness; std::vector<int> columns; };
  // A line at 0 that is wider than 2 pixels reaches into column 0.
  for (const row& r : {row{0.4f, {11, 23}}, row{2.6f, {0, 10, 11, 12, 22, 23, 24}}, row{1.0f, {11, 23}}}) {
    grid_record grid = default_grid;
    grid.type = grid_vertical_lines;
    grid.thickness = r.thickness;
    EXPECT_EQ(line_columns(block_of(grid, {0, 0, 4, 30}), 30, 2), r.columns) << r.thickness;
  }
}

TEST(GridBlock, DotsFillOnlyTheCrossings) {
  grid_record grid = default_grid;
  grid.type = grid_dots;
  grid.horizontal_spacing = grid.vertical_spacing = 10;
  grid.thickness = 3;
  const std::vector<uint32_t> block = block_of(grid, {0, 0, 20, 20});
  // The crossings at 0 and 20 reach into the block too.
  for (int y : {8, 9, 10}) EXPECT_EQ(line_columns(block, 20, y), (std::vector<int>{0, 8, 9, 10, 18, 19})) << y;
  for (int y : {7, 11, 14}) EXPECT_TRUE(line_columns(block, 20, y).empty()) << y;
}

TEST(GridBlock, TransparentGridLeavesTheBlockAndReducedGridScales) {
  grid_record grid = default_grid;
  grid.transparent = 1;
  const std::vector<uint32_t> block = block_of(grid, {0, 0, 30, 30});
  EXPECT_EQ(block[0], 0xDEADBEEFu);
  // Reduced by 2 the lines at 12 and 24 fall in columns 5 and 11 of 15.
  const std::vector<uint32_t> reduced = block_of(default_grid, {0, 0, 30, 30}, 2);
  EXPECT_EQ(line_columns(reduced, 15, 0), (std::vector<int>{5, 11}));
  // An offset rectangle: the line at 12 lies in column 1 of a block that starts at 10.
  EXPECT_EQ(line_columns(block_of(default_grid, {10, 10, 11, 40}), 30, 0), (std::vector<int>{1, 13, 25}));
}

TEST(GridSnap, MovesToTheNearestLinesOfTheShownGrid) {
  const grid_record kept = display_grid;
  struct row { int16_t type; Fixed x, y; Fixed want_x, want_y; };
  const Fixed half = 0x8000;
  for (const row& r : {row{grid_vertical_lines, (18 << 16) + half, 5 << 16, 24 << 16, 5 << 16},
                       row{grid_vertical_lines, (17 << 16) + half, 5 << 16, 12 << 16, 5 << 16},
                       row{grid_horizontal_lines, 5 << 16, 7 << 16, 5 << 16, 12 << 16},
                       row{grid_lines, 5 << 16, 7 << 16, 0, 12 << 16},
                       row{grid_dots, 19 << 16, 29 << 16, 24 << 16, 24 << 16}}) {
    display_grid = default_grid;
    display_grid.shown = display_grid.snap = 1;
    display_grid.type = r.type;
    Fixed point[2] = {r.x, r.y};
    snap_to_grid(point);
    EXPECT_EQ(point[0], r.want_x) << r.type;
    EXPECT_EQ(point[1], r.want_y) << r.type;
  }
  // Hidden or without snapping nothing moves.
  display_grid.snap = 0;
  Fixed point[2] = {(17 << 16) + half, 5 << 16};
  snap_to_grid(point);
  EXPECT_EQ(point[0], (17 << 16) + half);
  display_grid = kept;
}

TEST(GridRows, MarqueeTakesTheGridAndTheMaskBlendsWithoutOne) {
  const uint32_t grid[4] = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
  uint32_t with_marquee[4] = {0xFF000000 | 0x00FF00, 0x80FF0000, 0x00123456, 0xFFFFFFFF};
  combine_grid_row(with_marquee, grid, 4, true);
  EXPECT_EQ(with_marquee[0], 0xFF0000FFu);
  EXPECT_EQ(with_marquee[1], 0x800000FFu);

  uint32_t by_mask[3] = {0x00FF0000, 0xFFFF0000, 0x80FF0000};
  combine_grid_row(by_mask, grid, 3, false);
  EXPECT_EQ(by_mask[0], 0x000000FFu);  // outside the mask: the grid
  EXPECT_EQ(by_mask[1], 0xFFFF0000u);  // inside: unchanged
  EXPECT_EQ(by_mask[2] >> 24, 0x80u);  // partly: blended, the mask byte kept
  const uint32_t red = (by_mask[2] >> 16) & 0xFF, blue = by_mask[2] & 0xFF;
  EXPECT_GT(red, 0x60u);
  EXPECT_LT(red, 0xA0u);
  EXPECT_GT(blue, 0x60u);
  EXPECT_LT(blue, 0xA0u);
}
