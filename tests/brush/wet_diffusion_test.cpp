// Wet paint diffusion on small grids: the grain bonus and its colour threshold, the choice
// between axial and diagonal moves, settled pixels, the image's edge, the frisket weights, and
// marking the settled bit over whole tiles.
#include "brush/wet_diffusion.h"

#include <array>

#include "imagestore/pixels/pixel_rows.h"
#include "pen_test_support.h"

namespace {

constexpr int16_t side = 12;

class WetDiffusionTest : public PenTest {
 protected:
  void SetUp() override {
    PenTest::SetUp();
    image = new_image(side, side, nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(make_tile_grid(&image->wet_grid, image, side, side, tiles_none));
    image->wet_on = 1;
    image->wet_shown = 1;
    grain_bytes.fill(100);
  }
  void TearDown() override {
    dispose_image_record(image);
    PenTest::TearDown();
  }
  void set_wet(int y, int x, uint32_t pixel) { write_pixel_row(&image->wet_grid, int16_t(y), int16_t(x), 1, &pixel); }
  uint32_t wet(int y, int x) {
    uint32_t pixel;
    read_pixel_row(&image->wet_grid, int16_t(y), int16_t(x), 1, &pixel);
    return pixel;
  }
  void set_grain(int y, int x, uint8_t g) { grain_bytes[size_t(y * side + x)] = g; }
  void diffuse(int weight_mode = 0) {
    const wet_grain grain = {grain_bytes.data(), side, side, side, {0, 0}};
    ASSERT_TRUE(diffuse_wet_rect(image, Rect{0, 0, side, side}, 1, weight_mode, grain, false));
  }
  // Which of the pixels two away from (5, 5), and the knight's moves, took paint.
  int changed_around_centre() {
    int changed = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if ((y != 5 || x != 5) && wet(y, x) != 0) ++changed;
    return changed;
  }

  image_record* image = nullptr;
  std::array<uint8_t, side * side> grain_bytes{};
};

constexpr uint32_t grey_paint = 0x00404040;

TEST_F(WetDiffusionTest, PaintMovesTowardHigherGrainAndLighterPaint) {
  set_wet(5, 5, grey_paint);
  set_grain(5, 7, 110);  // east: a bonus of 5
  diffuse();
  const uint32_t partner = wet(5, 7), centre = wet(5, 5);
  EXPECT_EQ(partner >> 24, 0x41u);
  EXPECT_EQ(centre >> 24, 0x41u);
  EXPECT_LT(partner & 0xFF, 255u);
  EXPECT_GT(centre & 0xFF, 0x40u);
  EXPECT_EQ(changed_around_centre(), 1);
}

TEST_F(WetDiffusionTest, RulesThatStopAMove) {
  struct stop_case {
    const char* why;
    int y, x;
    uint32_t centre;
    uint32_t east;  // the paint at two to the east
    bool moves;
  } cases[] = {
      {"a score of 5 at a grain step of 10", 5, 5, grey_paint, 0, true},
      {"only 4 lighter: no grain bonus", 5, 5, 0x00808080, 0x00848484, false},
      {"5 lighter: the bonus counts", 5, 5, 0x00808080, 0x00858585, true},
      {"a settled centre never gives", 5, 5, grey_paint | wet_settled_bit, 0, false},
      {"within 2 of the image's edge", 1, 5, grey_paint, 0, false},
  };
  for (const auto& c : cases) {
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) set_wet(y, x, 0);
    grain_bytes.fill(100);
    set_wet(c.y, c.x, c.centre);
    if (c.east) set_wet(c.y, c.x + 2, c.east);
    set_grain(c.y, c.x + 2, 110);
    diffuse();
    EXPECT_EQ(wet(c.y, c.x) != c.centre, c.moves) << c.why;
  }
}

TEST_F(WetDiffusionTest, ADiagonalMustBeatTheAxialByAQuarter) {
  struct choice_case {
    uint8_t north_grain, north_east_grain;  // scores (g - 100) / 2
    int y, x;                               // the pixel that takes the paint
  } cases[] = {
      {116, 120, 3, 5},  // axial 8, diagonal 10: 40 is not below 40, north
      {116, 122, 4, 7},  // diagonal 11 wins: north-east, its partner (-1, +2) on equal grain
      {100, 110, 4, 7},  // no axial score: the diagonal
  };
  for (const auto& c : cases) {
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) set_wet(y, x, 0);
    grain_bytes.fill(100);
    set_wet(5, 5, grey_paint);
    set_grain(3, 5, c.north_grain);
    set_grain(3, 7, c.north_east_grain);
    diffuse();
    EXPECT_NE(wet(c.y, c.x), 0u) << int(c.north_east_grain);
    EXPECT_EQ(changed_around_centre(), 1) << int(c.north_east_grain);
  }
  // The knight's partner with the higher grain takes it.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) set_wet(y, x, 0);
  grain_bytes.fill(100);
  set_wet(5, 5, grey_paint);
  set_grain(3, 7, 110);
  set_grain(3, 6, 104);
  diffuse();
  EXPECT_NE(wet(3, 6), 0u);
}

TEST_F(WetDiffusionTest, FrisketWeightsStopOrInvertTheMoves) {
  // Canvas mask byte 0 under everything: mode 1 moves nothing, mode 2 moves freely.
  const std::array<uint32_t, side> unmasked_row = [] {
    std::array<uint32_t, side> row;
    row.fill(0x00FFFFFF);
    return row;
  }();
  for (int y = 0; y < side; ++y) write_pixel_row(&image->image_grid, int16_t(y), 0, side, unmasked_row.data());
  set_wet(5, 5, grey_paint);
  set_grain(5, 7, 110);
  diffuse(1);
  EXPECT_EQ(wet(5, 5), grey_paint);
  diffuse(2);
  EXPECT_NE(wet(5, 7), 0u);
}

TEST_F(WetDiffusionTest, MarkingSetsAndClearsTheSettledBitOfPaintOnly) {
  set_wet(5, 5, grey_paint);
  mark_wet_pixels(image, Rect{0, 0, 1, 1});
  EXPECT_EQ(wet(5, 5), grey_paint | wet_settled_bit);
  EXPECT_EQ(wet(6, 6), 0u);
  unmark_wet_pixels(image, Rect{0, 0, 1, 1});
  EXPECT_EQ(wet(5, 5), grey_paint);
  // An image whose wet layer holds no paint is left alone.
  image->wet_shown = 0;
  mark_wet_pixels(image, Rect{0, 0, 1, 1});
  EXPECT_EQ(wet(5, 5), grey_paint);
}

}  // namespace
