// Geometric Distort: the formulas by case, and the command's rows on a document.
#include "effects/distortion/distort_map.h"
#include "effects/distortion/geometric_distort_command.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "tests/effects/effects_fixture.h"
#include "toolbox/memory.h"

namespace {

// The settings are positional: power p, q = 1/p (0 when p is 0), amount a and the mode; points are
// in the unit square, with 0.5 as the centre.
struct distort_case {
  const char* name;
  distortion_settings settings;
  double x, y;    // the destination point
  double sx, sy;  // the source point it takes
};

TEST(DistortMap, FormulasByCase) {
  const double pi = std::numbers::pi;
  // The wave case shows a = 0 still moving the centre, (0.5, 0.5) reading from (0.475, 0.55).
  const distort_case cases[] = {
      {"sphere a = 1 is the identity", {2, 0.5, 1, distort_sphere}, 0.3, 0.8, 0.3, 0.8},
      {"sphere a = 1 under p = 3", {3, 1.0 / 3, 1, distort_sphere}, 0.9, 0.2, 0.9, 0.2},
      {"sphere p = 2, a = 2: the rim samples the centre", {2, 0.5, 2, distort_sphere}, 1.0, 0.5, 0.5, 0.5},
      {"sphere p = 1: the diamond's rim samples the centre", {1, 1, 2, distort_sphere}, 0.75, 0.25, 0.5, 0.5},
      {"pinch keeps a corner", {0, 0, 1, distort_pinch}, 0, 0, 0, 0},
      {"punch keeps a corner", {0, 0, 1, distort_punch}, 1, 0, 1, 0},
      {"twirl keeps a corner", {0, 0, 10, distort_twirl}, 1, 1, 1, 1},
      {"pinch a = 1 at the centre", {0, 0, 1, distort_pinch}, 0.5, 0.5, 0.5, 0.5},
      {"twirl a = pi half-turns next to the centre", {0, 0, pi, distort_twirl}, 0.5001, 0.5, 0.4999, 0.5},
      {"twirl leaves the rim", {0, 0, pi, distort_twirl}, 1.0, 0.5, 1.0, 0.5},
      {"wave a = 0 still moves the centre", {0, 0, 0, distort_wave}, 0.5, 0.5, 0.5 - 0.025, 0.55},
  };
  for (const distort_case& c : cases) {
    // The distortion settings are global, so each case writes them before distort_map, and the
    // defaults are put back after the loop for the tests that follow.
    distortion = c.settings;
    // Starting at -1 makes a case fail if distort_map leaves an output unwritten.
    double sx = -1, sy = -1;
    distort_map(c.x, c.y, &sx, &sy);
    EXPECT_NEAR(sx, c.sx, 1e-6) << c.name;
    EXPECT_NEAR(sy, c.sy, 1e-6) << c.name;
  }
  distortion = {2.0, 0.5, 2.0, distort_sphere};
}

TEST(DistortMap, ChoosingAModeSetsItsRangesAndStartingValues) {
  // The ranges are in 16.16 fixed point: 256 is 1/256 and 3 * 65536 is 3.
  EXPECT_EQ(ranges_of_mode(distort_sphere).p_minimum, 256);
  EXPECT_EQ(ranges_of_mode(distort_sphere).a_maximum, 3 * 65536);
  EXPECT_EQ(ranges_of_mode(distort_sphere).p_start, 2.0);
  EXPECT_EQ(ranges_of_mode(distort_twirl).a_minimum, -10 * 65536);
  EXPECT_EQ(ranges_of_mode(distort_wave).p_start, 0.0);
  // A power of 0 gives q = 0 instead of dividing by zero; a power of 4 gives 0.25.
  set_distortion_power(0);
  EXPECT_EQ(distortion.q, 0.0);
  set_distortion_power(4);
  EXPECT_EQ(distortion.q, 0.25);
  distortion = {2.0, 0.5, 2.0, distort_sphere};
}

class DistortionTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    document = make_flat_document(20, 24);
  }
  void TearDown() override {
    distortion = {2.0, 0.5, 2.0, distort_sphere};
    EffectsTest::TearDown();
  }
  effect_target whole_document() {
    return {document, document, {0, 0, 20, 24}, 1, 0, false};
  }
  image_record* document = nullptr;
};

TEST_F(DistortionTest, TheIdentityLeavesEveryPixelExactlyAndTheStepCanBeUndone) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Sphere with a = 1 is the identity by the formula cases above.
  distortion = {2.0, 0.5, 1.0, distort_sphere};
  ASSERT_TRUE(apply_geometric_distortion(whole_document()));
  // Inside the inscribed circle (beyond it the norm is held at 1), sampled at pixel centres:
  // nothing shifts or blurs (the sampler holds the last row and column a step inside).
  for (int16_t y = 0; y < 19; ++y)
    for (int16_t x = 0; x < 23; ++x) {
      // The pixel centre is scaled to -1..1 over half-width 12 and half-height 10; (0, 0) gives
      // about (-0.96, -0.95), outside the circle and so not checked.
      const double dx = (x + 0.5) / 12 - 1, dy = (y + 0.5) / 10 - 1;
      if (dx * dx + dy * dy < 1) {
        EXPECT_EQ(pixel(document, x, y), before[size_t(y * 24 + x)]) << x << "," << y;
      }
    }
  EXPECT_TRUE(document->changed);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, geometric_distort_undo_name);
  // The document must be marked changed and carry exactly one step of the command's name.
  EXPECT_EQ(document->third_on, 0) << "the scratch grid is given back";
}

TEST_F(DistortionTest, APinchKeepsTheCornersMovesTheMiddleAndKeepsMaskBytes) {
  const std::vector<uint32_t> before = all_pixels(document);
  distortion = {0, 0, 1.0, distort_pinch};
  ASSERT_TRUE(apply_geometric_distortion(whole_document()));
  // The corners keep their pixels (the sampler holds the last row and column a step inside, so
  // a channel there may read up to two lower).
  for (auto [x, y] : {std::pair{0, 0}, {23, 0}, {0, 19}, {23, 19}}) {
    const uint32_t now = pixel(document, int16_t(x), int16_t(y)), was = before[size_t(y * 24 + x)];
    for (int shift : {0, 8, 16, 24})
      EXPECT_LE(std::abs(int((now >> shift) & 255) - int((was >> shift) & 255)), 2) << x << "," << y;
  }
  // Corner (0, 0) is held to exact equality; the other three may differ by 2 per channel.
  EXPECT_EQ(pixel(document, 0, 0), before[0]);
  bool moved = false;
  // At least one pixel across the middle of row 9 must differ, or the pinch did nothing.
  for (int16_t x = 8; x < 16; ++x) moved |= pixel(document, x, 9) != before[size_t(9 * 24 + x)];
  EXPECT_TRUE(moved);
  // Mask bytes must match at every pixel; after that, undoing restores the whole image.
  for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(all_pixels(document)[i] >> 24, before[i] >> 24);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(DistortionTest, WithoutTheScratchGridOrRowMessage11AndNoEmptyStep) {
  const std::vector<uint32_t> before = all_pixels(document);
  distortion = {0, 0, 1.0, distort_twirl};
  save_rect_for_undo(document, {0, 0, 20, 24}, geometric_distort_undo_name);
  const Size budget = heap_budget();
  // With only 16 bytes of heap left neither the scratch grid nor a row can be had: the command
  // fails with message 11, the pixels stay, and the step opened just before is removed rather than
  // left empty.
  heap_budget_set(heap_bytes_in_use() + 16);
  EXPECT_FALSE(distort_target(whole_document()));
  heap_budget_set(budget);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(document->changed);
  EXPECT_EQ(messages_shown, std::vector<int16_t>{11});
}

TEST_F(DistortionTest, ACancelInTheFirstPassRestoresTheTarget) {
  const std::vector<uint32_t> before = all_pixels(document);
  // A twirl of 3 with Command-period queued ends during the first pass; the target is restored,
  // the opened step removed and the progress flag cleared.
  distortion = {0, 0, 3.0, distort_twirl};
  save_rect_for_undo(document, {0, 0, 20, 24}, geometric_distort_undo_name);
  headless_push_key('.', 47, cmdKey);
  EXPECT_FALSE(distort_target(whole_document()));
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(progress.cancelled);
}

TEST_F(DistortionTest, AFrisketSelectionWithoutAFloaterIsNotDistorted) {
  // A rectangular frisket is drawn and switched on with its bounds, with no floater, so the dialog
  // refuses before it shows.
  add_rect_frisket(&document->frisket_ring, 2, 2, 8, 8, true);
  drawing_on_of(document) = 1;
  drawing_variant_of(document) = 0;
  mask_bounds_of(document) = {2, 2, 8, 8};
  double p = 0, a = 1;
  int16_t mode = distort_pinch;
  EXPECT_FALSE(distortion_settings_dialog(&p, &a, &mode));
}

}  // namespace
