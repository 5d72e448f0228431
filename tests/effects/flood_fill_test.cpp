// The flood fill engine over small pictures: what it marks, the bounds it keeps, the limits it
// never leaves, the match modes, and a region too ragged for its work stack.
#include "effects/fill/flood_fill.h"

#include <string>
#include <vector>

#include "tests/effects/effects_fixture.h"
#include "toolbox/memory.h"

namespace {

class FloodFillTest : public EffectsTest {
 protected:
  // One row a string: '.' and '#' are two colours with mask 0; 'm' is '.'s colour with mask 255,
  // 'n' '#'s colour with mask 255, 'h' a third colour with mask 255.
  image_record* picture(const std::vector<std::string>& rows) {
    image_record* document = make_flat_document(int16_t(rows.size()), int16_t(rows[0].size()));
    for (int16_t y = 0; y < document->height; ++y) {
      std::vector<uint32_t> row;
      for (char c : rows[size_t(y)]) row.push_back(value_of(c));
      write_pixel_row(&document->image_grid, y, 0, document->width, row.data());
    }
    fill_state.image = fill_state.document = document;
    fill_state.limits = {0, 0, document->height, document->width};
    return document;
  }
  static uint32_t value_of(char c) {
    switch (c) {
      case '#': return 0x00102030u;
      case 'm': return 0xFF808080u;
      case 'n': return 0xFF102030u;
      case 'h': return 0xFF00FF00u;
      default: return 0x00808080u;
    }
  }
  // The map as rows of 'x' (marked) and '.'.
  static std::vector<std::string> marks(const image_record* image) {
    std::vector<std::string> out;
    for (int16_t y = 0; y < image->height; ++y) {
      std::string row;
      for (int16_t x = 0; x < image->width; ++x) row += fill_map_test(fill_map_row(y), x) ? 'x' : '.';
      out.push_back(row);
    }
    return out;
  }
  void TearDown() override {
    free_fill_maps();
    fill_match_mode = match_colour_range;
    EffectsTest::TearDown();
  }
};

TEST_F(FloodFillTest, OnePixelHoleMarksJustItself) {
  picture({"....", "..#.", "...."});
  fill_match_mode = match_exact_colour;
  ASSERT_TRUE(alloc_fill_maps());
  flood_fill(2, 1);
  EXPECT_EQ(marks(fill_state.image), (std::vector<std::string>{"....", "..x.", "...."}));
  EXPECT_TRUE(fill_state.bounds == (Rect{1, 2, 2, 3}));
  EXPECT_EQ(fill_state.overflow, 0);
}

TEST_F(FloodFillTest, FollowsFourConnectedPixelsAroundCornersAndNotDiagonally) {
  picture({"..#...",
           ".##.#.",
           "....#.",
           "####..",
           "#....."});
  fill_match_mode = match_exact_colour;
  ASSERT_TRUE(alloc_fill_maps());
  flood_fill(0, 0);
  EXPECT_EQ(marks(fill_state.image), (std::vector<std::string>{"xx.xxx", "x..x.x", "xxxx.x", "....xx", ".xxxxx"}));
  EXPECT_TRUE(fill_state.bounds == (Rect{0, 0, 5, 6}));
}

TEST_F(FloodFillTest, StopsAtTheRegionLimits) {
  picture({"......", "......", "......", "......"});
  fill_state.limits = {1, 1, 3, 4};
  fill_match_mode = match_exact_colour;
  ASSERT_TRUE(alloc_fill_maps());
  flood_fill(2, 2);
  EXPECT_EQ(marks(fill_state.image), (std::vector<std::string>{"......", ".xxx..", ".xxx..", "......"}));
  EXPECT_TRUE(fill_state.bounds == (Rect{1, 1, 3, 4}));
}

TEST_F(FloodFillTest, MaskModesFollowTheMaskByte) {
  struct mask_case {
    int16_t mode;
    std::vector<std::string> rows;
    std::vector<std::string> marked;
  };
  const mask_case cases[] = {
      // Exact mask: the same mask byte whatever the colour.
      {match_exact_mask, {"mnh.", "..m.", "hhh."}, {"xxx.", "..x.", "xxx."}},
      // Above the threshold: every mask byte above 0, connected.
      {match_mask_above, {"mn..", ".h..", ".hh.", "...n"}, {"xx..", ".x..", ".xx.", "...."}},
  };
  for (const mask_case& c : cases) {
    picture(c.rows);
    fill_match_mode = c.mode;
    ASSERT_TRUE(alloc_fill_maps());
    flood_fill(0, 0);
    EXPECT_EQ(marks(fill_state.image), c.marked) << c.mode;
    free_fill_maps();
    dispose_image_record(document_);
    document_ = nullptr;
  }
}

TEST_F(FloodFillTest, ASeedThatDoesNotMatchStillSearchesAboveAndBelowItsColumn) {
  picture({"..m.", "....", "..m."});
  fill_match_mode = match_mask_above;
  ASSERT_TRUE(alloc_fill_maps());
  flood_fill(2, 1);
  EXPECT_EQ(marks(fill_state.image), (std::vector<std::string>{"..x.", "....", "..x."}));
}

TEST_F(FloodFillTest, MoreWaitingSpansThanTheStackHoldsFillPartlyAndFlagTheOverflow) {
  // A comb: a full top row and every other column down, so that the second row leaves one
  // waiting span a tooth.
  const int16_t width = 2 * (fill_stack_entries + 500);
  std::vector<std::string> rows = {std::string(size_t(width), '.'), std::string(), std::string()};
  for (int16_t x = 0; x < width; ++x) rows[1] += (x % 2) ? '#' : '.';
  rows[2] = rows[1];
  picture(rows);
  // The map and the stack want their head room beyond the small heap of the tile store's tests.
  heap_budget_set(heap_bytes_in_use() + fill_stack_bytes + fill_head_room + 100'000);
  fill_match_mode = match_exact_colour;
  ASSERT_TRUE(alloc_fill_maps());
  flood_fill(0, 0);
  EXPECT_EQ(fill_state.overflow, 1);
  const std::vector<std::string> marked = marks(fill_state.image);
  EXPECT_EQ(marked[0], std::string(size_t(width), 'x'));
  for (int16_t x = 0; x < width; x += 2) ASSERT_EQ(marked[1][size_t(x)], 'x') << x;
  int16_t teeth_done = 0;
  for (int16_t x = 0; x < width; x += 2) teeth_done += marked[2][size_t(x)] == 'x';
  EXPECT_GT(teeth_done, 0);
  EXPECT_LT(teeth_done, width / 2) << "some teeth were never searched";
}

TEST_F(FloodFillTest, MarkedPixelsLoseTheirMaskByteWhenTheMapIsApplied) {
  picture({"nnn", "n.n", "nnn"});
  fill_match_mode = match_exact_colour;
  ASSERT_TRUE(alloc_fill_maps());
  flood_fill(0, 0);
  ASSERT_TRUE(apply_fill_map_mask());
  EXPECT_EQ(pixel(fill_state.image, 0, 0), 0x00102030u);
  EXPECT_EQ(pixel(fill_state.image, 1, 1), value_of('.')) << "a colour that matched nothing";
}

}  // namespace
