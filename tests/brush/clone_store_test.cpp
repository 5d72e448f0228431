// The clone store and its walkers: where the source pixels come from, the offset kept across
// strokes, the cut at an unwrapped source's edge, the scatter, the random source and the
// displaced clone.
#include <gtest/gtest.h>

#include <set>

#include "brush/clone_source.h"
#include "brush/dab_placement.h"
#include "pen_store_fixture.h"

namespace {

// Source pixel (v, h): red = h, green = v, so that a painted pixel names its source.
constexpr uint32_t source_pixel(int32_t v, int32_t h) { return uint32_t((h & 255) << 16 | (v & 255) << 8); }

class CloneStoreTest : public PenStoreTest {
 protected:
  void SetUp() override {
    PenStoreTest::SetUp();
    source = new_image(image_side, image_side, nullptr);
    ASSERT_NE(source, nullptr);
    std::vector<uint32_t> row(image_side);
    for (int16_t v = 0; v < image_side; ++v) {
      for (int16_t h = 0; h < image_side; ++h) row[size_t(h)] = source_pixel(v, h);
      write_pixel_row(&source->image_grid, v, 0, image_side, row.data());
    }
    saved_scratch = dab_scratch;
    saved_max = {max_dab_height, max_dab_width};
    max_dab_height = max_dab_width = 5;
    scratch_pixels.assign(25, 0);
    scratch_row.assign(5, 0);
    dab_scratch = {scratch_pixels.data(), scratch_row.data(), nullptr};
    // The source's own pixels at the row and column plus the offset; nothing outside it.
    pen_store_neighbours.fetch_clone_row = [](int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
      read_pixel_row(&clone_source_image->image_grid, int16_t(row + clone_offset.v),
                     int16_t(column + clone_offset.h), count, buffer);
    };
    clone_source_image = source;
    clone_source_point = {10, 20};
    clone_offset_pending = 1;
    clone_offset_zero = 0;
    last_scatter_tick = 0;
    current_pen_method.clone_scatter = 0;
    current_pen_method.stroke_flags = 0;
    use_method(13);  // flat clone
  }
  void TearDown() override {
    dab_scratch = saved_scratch;
    max_dab_height = saved_max.first;
    max_dab_width = saved_max.second;
    clone_source_image = nullptr;
    clone_offset = clone_offset_base = {0, 0};
    clone_offset_pending = 0;
    current_pen_method.stroke_flags = 0;
    current_pen_method.clone_scatter = 0;
    dispose_image_record(source);
    PenStoreTest::TearDown();
  }

  uint32_t at(int16_t v, int16_t h) { return pixel_at(&image->image_grid, v, h); }

  image_record* source = nullptr;
  std::vector<uint32_t> scratch_pixels, scratch_row;
  dab_scratch_blocks saved_scratch{};
  std::pair<int16_t, int16_t> saved_max;
};

TEST_F(CloneStoreTest, TheFirstDabSetsTheOffsetAndLaterDabsKeepIt) {
  ASSERT_TRUE(store_dab(dab, {50, 60}, image, nullptr));
  EXPECT_EQ(at(50, 60), source_pixel(10, 20));
  EXPECT_EQ(at(48, 58), source_pixel(8, 18));
  EXPECT_EQ(at(52, 62), source_pixel(12, 22));
  EXPECT_EQ(at(50, 63), white);
  // A later dab, as in the next stroke elsewhere, reads at the same offset.
  ASSERT_TRUE(store_dab(dab, {130, 100}, image, nullptr));
  EXPECT_EQ(at(130, 100), source_pixel(90, 60));
  // Cloning in place, as a pattern is: the offset is (0, 0) from the next dab on.
  use_clone_source_in_place(source);
  ASSERT_TRUE(store_dab(dab, {200, 30}, image, nullptr));
  EXPECT_EQ(at(200, 30), source_pixel(200, 30));
}

TEST_F(CloneStoreTest, ADabIsCutToThePartWithASourceAndSkippedWithNone) {
  clone_source_point = {0, 0};
  ASSERT_TRUE(store_dab(dab, {50, 60}, image, nullptr));  // offset (-50, -60)
  ASSERT_EQ(painted().size(), 9u);                         // source rows and columns 0..2
  fill_image_rect(image, {0, 0, image_side, image_side}, white, true, false);
  // Centred one pixel above and left of the source's corner: two rows and two columns remain.
  store_dab(dab, {49, 59}, image, nullptr);
  EXPECT_EQ(painted().size(), 4u);
  EXPECT_EQ(at(50, 60), source_pixel(0, 0));
  // Wholly off the source: nothing painted and no tile saved.
  saves.clear();
  store_dab(dab, {30, 30}, image, nullptr);
  EXPECT_EQ(painted().size(), 4u);
  EXPECT_TRUE(saves.empty());
}

TEST_F(CloneStoreTest, ADabLargerThanTheScratchBlockIsRefusedWithItsMessage) {
  max_dab_width = 4;
  store_dab(dab, {50, 60}, image, nullptr);
  EXPECT_TRUE(painted().empty());
  EXPECT_EQ(messages, std::vector<int16_t>{24});
}

TEST_F(CloneStoreTest, WithoutASourceOrItsReaderNothingIsPainted) {
  clone_source_image = nullptr;
  store_dab(dab, {50, 60}, image, nullptr);
  clone_source_image = source;
  pen_store_neighbours.fetch_clone_row = default_table<pen_store_neighbours_record>.fetch_clone_row;
  store_dab(dab, {50, 60}, image, nullptr);
  EXPECT_TRUE(painted().empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(CloneStoreTest, ScatterMovesTheOffsetWithinItsRangeOnlyAfterItsTicks) {
  current_pen_method.clone_scatter = 10;
  current_pen_method.clone_scatter_ticks = 1000;
  clone_offset_base = {0, 0};
  std::set<int16_t> seen;
  for (int k = 0; k < 200; ++k) {
    last_scatter_tick = 0;  // never drawn: every call draws
    scatter_clone_offset();
    for (int16_t d : {clone_offset.v, clone_offset.h}) {
      EXPECT_GE(d, -5);
      EXPECT_LE(d, 4);
      seen.insert(d);
    }
  }
  EXPECT_EQ(seen.size(), 10u);
  // Within the ticks the offset stays.
  const Point kept = clone_offset;
  last_scatter_tick = TickCount() + 1;
  for (int k = 0; k < 20; ++k) scatter_clone_offset();
  EXPECT_EQ(clone_offset.v, kept.v);
  EXPECT_EQ(clone_offset.h, kept.h);
}

TEST_F(CloneStoreTest, ARandomSourceCopiesOneWholeBlockOfTheSource) {
  current_pen_method.stroke_flags = stroke_random_clone_place;
  std::set<uint32_t> corners;
  for (int k = 0; k < 4; ++k) {
    fill_image_rect(image, {0, 0, image_side, image_side}, white, true, false);
    ASSERT_TRUE(store_dab(dab, {50, 60}, image, nullptr));
    ASSERT_EQ(painted().size(), 25u);
    const uint32_t corner = at(48, 58);
    const int32_t h = int32_t(corner >> 16), v = int32_t((corner >> 8) & 255);
    // The block is the source's in the same arrangement, wherever it was taken.
    EXPECT_EQ(at(52, 62), source_pixel(v + 4, h + 4));
    corners.insert(corner);
  }
  EXPECT_GT(corners.size(), 1u);
}

TEST_F(CloneStoreTest, TheDisplacedCloneSamplesBehindThePenAngleByCoverage) {
  use_method(18);
  clone_source_point = {50, 60};  // in place
  dab_values.size = 2 * one;
  current_pen.angle = 0;
  const auto red_after = [&](Fixed grain) {
    fill_image_rect(image, {0, 0, image_side, image_side}, white, true, false);
    clone_offset_pending = 1;
    set_dab_amounts(grain, one);
    store_dab(dab, {50, 60}, image, nullptr);
    return int32_t(at(50, 60) >> 16);
  };
  // Coverage 255 with the full grain amount: two pixels against the angle, one red step each.
  EXPECT_EQ(red_after(0) - red_after(one), 2);
}

TEST_F(CloneStoreTest, ACutDabPaintsOnlyTheRowsWithASourceAcrossATileBorder) {
  // The walker keeps to the rectangle whose source the scratch block holds, on both sides of a
  // tile border.
  clone_source_point = {0, 118};
  store_dab(dab, {2, 118}, image, nullptr);  // offset (-2, 0): source rows from -2
  EXPECT_EQ(painted().size(), 15u);         // dab rows 2..4 of 5, all columns
  EXPECT_EQ(at(2, 120), source_pixel(0, 120));
  EXPECT_EQ(at(1, 118), white);
}

}  // namespace
