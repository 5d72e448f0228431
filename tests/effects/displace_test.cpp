// Displace: the offsets of the three modes over known fields, the steps, the smoothing passes,
// and the command's undo, failure and cancel paths.
#include "effects/displace/displace_command.h"
#include "effects/displace/displace_rows.h"

#include <vector>

#include "effects/box_filter_line.h"
#include "tests/effects/effects_fixture.h"
#include "toolbox/memory.h"

namespace {

// Every document here is 10 rows of 24 columns.
constexpr int16_t displace_width = 24, displace_height = 10;

class DisplaceTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The displace settings and the previewed mean are shared state, kept here and restored in
    // TearDown.
    kept = displace;
    document = make_flat_document(displace_height, displace_width);
    // Colours that tell the column; every mask byte the same (the field of the mask source).
    for (int16_t y = 0; y < displace_height; ++y)
      for (int16_t x = 0; x < displace_width; ++x) {
        // Red and blue are ten times the column and green twenty times the row, over a mask byte
        // of 0x40 everywhere: x = 3, y = 2 gives 0x401E281E.
        const uint32_t value = 0x40000000u | uint32_t(x * 10) << 16 | uint32_t(y * 20) << 8 | uint32_t(x * 10);
        write_pixel_row(&document->image_grid, y, x, 1, &value);
      }
    // Each test starts from the fixed-direction mode, bilinear sampling and amount 1; a previewed
    // mean of 0 leaves the scale to the amount alone, as displace_scale(2, 0) giving 4 shows.
    displace = {1.0f, 1, 2, 0, displace_fixed_direction, 0, sample_bilinear, 0};
    displace_previewed_mean = 0;
  }
  void TearDown() override {
    displace = kept;
    displace_previewed_mean = 0;
    EffectsTest::TearDown();
  }
  // The whole document as both source and destination.
  effect_target whole() const { return {document, document, {0, 0, displace_height, displace_width}, 1, 0, false}; }
  // The colour of column x of row y as it was, the last column repeating beyond the edge.
  static uint32_t colour_at(int32_t x, int32_t y) {
    // Only the right edge is clamped, since the offsets in these tests all point right.
    x = std::min<int32_t>(x, displace_width - 1);
    return uint32_t(x * 10) << 16 | uint32_t(y * 20) << 8 | uint32_t(x * 10);
  }

  displace_settings kept{};
  image_record* document = nullptr;
};

TEST_F(DisplaceTest, OneDirectionOnAUniformFieldMovesByAmountSquared) {
  // With amount 2 each pixel takes column x + 4, so columns 20 to 23 all read column 23.
  displace.amount = 2.0f;  // 4 pixels to the right
  displace.sampling = sample_nearest;
  ASSERT_TRUE(displace_target(whole(), false));
  for (int16_t y = 0; y < displace_height; ++y)
    for (int16_t x = 0; x < displace_width; ++x)
      ASSERT_EQ(pixel(document, x, y), 0x40000000u | colour_at(x + 4, y)) << x << "," << y;
  // One undo step of the command's own name, and undoing it brings back the original colour at (3,
  // 3).
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, displace_undo_name);
  EXPECT_TRUE(document->changed);
  undo_last(false);
  EXPECT_EQ(pixel(document, 3, 3), 0x40000000u | colour_at(3, 3));
}

TEST_F(DisplaceTest, TheSlopeOfAFlatFieldMovesNothing) {
  // A second document holds a copy of the original pixels, so pixels_of can compare the same
  // rectangle on both.
  image_record* image_before = make_other_document(displace_height, displace_width);
  const std::vector<uint32_t> before = all_pixels(document);
  for (int16_t y = 0; y < displace_height; ++y)
    write_pixel_row(&image_before->image_grid, y, 0, displace_width, &before[size_t(y) * displace_width]);
  displace.mode = displace_slope;
  displace.amount = 4.0f;
  // Bilinear samples at the pixels' centres; the sampler holds the last row and column a step
  // inside, so only they may differ by one.
  const Rect inside{0, 0, displace_height - 1, displace_width - 1};
  // Both samplings run one after the other on the same document, which is why two undo steps are
  // counted afterwards.
  for (int16_t sampling : {sample_nearest, sample_bilinear}) {
    displace.sampling = sampling;
    tick();
    ASSERT_TRUE(displace_target(whole(), false));
    EXPECT_EQ(pixels_of(document, inside), pixels_of(image_before, inside)) << sampling;
  }
  EXPECT_EQ(undo_count(document), 2);
}

TEST_F(DisplaceTest, ThreeStepsAverageOneTwoAndThreeTimesTheOffset) {
  displace.steps = 3;
  displace.sampling = sample_nearest;
  ASSERT_TRUE(displace_target(whole(), false));
  // Columns x + 1, x + 2, x + 3: their mean is column x + 2.
  EXPECT_EQ(pixel(document, 5, 4), 0x40000000u | colour_at(7, 4));
  // At x = 22 the three columns 23, 24 and 25 are all clamped to 23.
  EXPECT_EQ(pixel(document, 22, 4), 0x40000000u | colour_at(23, 4)) << "the edge repeats without wrap";
}

TEST_F(DisplaceTest, TheCommandScalesByThePreviewedMean) {
  // A previewed mean of 256 against this field's mask byte of 64 scales the offset from 4 pixels
  // down to 1, so pixel 5 takes column 6.
  displace_previewed_mean = 64.0f * 4;  // a field four times as strong as this one
  displace.amount = 2.0f;               // 4 pixels over the target's mean, 1 over the previewed one
  ASSERT_TRUE(displace_target(whole(), false));
  EXPECT_EQ(pixel(document, 5, 4), 0x40000000u | colour_at(6, 4));
}

TEST_F(DisplaceTest, SmoothingOfAUniformFieldChangesNothingInTheOffset) {
  // Smoothing is in 16.16 fixed point (3.0); a uniform field stays uniform, so the offset stays 4
  // and pixel 5 takes column 9.
  displace.smoothing = 3 * 65536;
  displace.amount = 2.0f;
  ASSERT_TRUE(displace_target(whole(), false));
  EXPECT_EQ(pixel(document, 5, 4), 0x40000000u | colour_at(9, 4));
  EXPECT_EQ(document->third_on, 0) << "the scratch grid is given back";
}

TEST(DisplaceSmoothing, TwoPointNineFiltersOnceAndThreeTwiceWithHalfWidthTwo) {
  // 2.9 gives half-width 2 with one pass, 3.0 the same half-width with two, and 10 gives
  // half-width 7.
  EXPECT_EQ(box_passes_of(Fixed(2.9 * 65536)).half_width, 2);
  EXPECT_EQ(box_passes_of(Fixed(2.9 * 65536)).passes, 1);
  EXPECT_EQ(box_passes_of(3 * 65536).half_width, 2);
  EXPECT_EQ(box_passes_of(3 * 65536).passes, 2);
  EXPECT_EQ(box_passes_of(10 * 65536).half_width, 7);
  int32_t line[5] = {0, 0, 50, 0, 0}, scratch[5];
  // With half-width 1 the spike of 50 spreads over three values, 50 / 3 truncating to 16, while
  // the end value stays 0.
  box_filter_line(line, scratch, 5, 1, false);
  EXPECT_EQ(line[1], 16);
  EXPECT_EQ(line[2], 16);
  EXPECT_EQ(line[0], 0);
  int32_t ring[4] = {30, 0, 0, 0};
  // With wrap, ring[3] averages ring[2], ring[3] and ring[0]: 30 / 3 = 10.
  box_filter_line(ring, scratch, 4, 1, true);
  EXPECT_EQ(ring[3], 10) << "with wrap the first value comes round to the last";
}

TEST(DisplaceStatistic, MeanPartsByMode) {
  const int16_t field[4] = {10, 20, 20, 20}, above[4] = {10, 20, 20, 20};
  // Over the first three values {10, 20, 20}, the fixed direction gives their sum, 50; the row
  // above is identical to this one.
  EXPECT_DOUBLE_EQ(field_row_statistic(field, above, 3, displace_fixed_direction), 50);
  EXPECT_DOUBLE_EQ(field_row_statistic(field, above, 3, displace_slope), 10);
  EXPECT_DOUBLE_EQ(field_row_statistic(field, above, 3, displace_by_value), 0);
  EXPECT_EQ(displace_scale(2.0f, 0), 4 * 65536);
  EXPECT_EQ(displace_scale(2.0f, 2.0f), 2 * 65536);
}

TEST_F(DisplaceTest, UndoSwitchedOffGives249AndNoChange) {
  const std::vector<uint32_t> before = all_pixels(document);
  // With undo switched off the command refuses, records message 249 and writes nothing; the flag
  // is cleared before the checks so the document goes back to normal.
  document->undo_off = 1;
  EXPECT_FALSE(displace_target(whole(), false));
  document->undo_off = 0;
  EXPECT_EQ(messages_shown, std::vector<int16_t>{249});
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(DisplaceTest, WithoutRowsTheKernelChangesNothingAndACancelLeavesNoStep) {
  const std::vector<uint32_t> before = all_pixels(document);
  // A step is opened first, then the heap is left only 64 bytes of room, so displace_rows cannot
  // get its rows; the budget is restored before checking, and undo_last(true) drops the empty
  // step.
  save_rect_for_undo(document, {0, 0, displace_height, displace_width}, displace_undo_name);
  const Size budget = heap_budget();
  heap_budget_set(heap_bytes_in_use() + 64);
  const displace_run run{document, document, {0, 0, displace_height, displace_width}, 1.0f, 2, false, false, 1,
                         displace_fixed_direction, false, 0, 0, sample_bilinear, 0};
  EXPECT_EQ(displace_rows(run).status, displace_status::no_memory);
  heap_budget_set(budget);
  EXPECT_EQ(all_pixels(document), before);
  undo_last(true);

  // Command-period is queued to cancel the run: no step is left, the progress flag is cleared and
  // the document is not marked changed.
  headless_push_key('.', 47, cmdKey);
  EXPECT_FALSE(displace_target(whole(), false));
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(progress.cancelled);
  EXPECT_FALSE(document->changed);
}

}  // namespace
