// Warp: the falloff weights, the composition of influences, the letterboxed frame and the apply.
#include "effects/warp/warp_dialog.h"
#include "effects/warp/warp_influences.h"

#include <cmath>
#include <vector>

#include "imagestore/layers/layer_items.h"
#include "tests/effects/effects_fixture.h"

namespace {

TEST(WarpInfluences, WeightsAtHalfTheRadiusByFalloff) {
  const struct {
    int16_t falloff;
    double weight;
  } cases[] = {{warp_linear, 0.5}, {warp_smooth, 0.5}, {warp_dome, std::sqrt(0.75)}};
  for (const auto& c : cases) {
    clear_warp_influences();
    ASSERT_NE(add_warp_influence(0.5, 0.5, 0.2, 0.04, -0.02, c.falloff), nullptr);
    double du = 0, dv = 0;
    // The list head's next is the influence just added, cast to its record type.
    ASSERT_TRUE(influence_offset(*reinterpret_cast<warp_influence*>(warp_influences.next), 0.6, 0.5, &du, &dv));
    EXPECT_NEAR(du, 0.04 * c.weight, 1e-12) << c.falloff;
    EXPECT_NEAR(dv, -0.02 * c.weight, 1e-12) << c.falloff;
  }
  clear_warp_influences();
}

TEST(WarpInfluences, FullStrengthShowsTheDragStartAtItsEndAndNothingMovesAtItsLength) {
  clear_warp_influences();
  // A drag from (0.25, 0.5) to (0.5, 0.5) at strength 1: radius 0.25, offset back to the start.
  add_warp_influence(0.5, 0.5, 0.25, -0.25, 0, warp_smooth);
  double u = 0, v = 0;
  // At the drag's end the full offset applies: 0.5 - 0.25 = 0.25. At 0.75, a full radius away, the
  // influence has no effect, so the call returns false and leaves u at the point.
  ASSERT_TRUE(apply_influences(0.5, 0.5, &u, &v));
  EXPECT_NEAR(u, 0.25, 1e-12);
  EXPECT_NEAR(v, 0.5, 1e-12);
  EXPECT_FALSE(apply_influences(0.75, 0.5, &u, &v));
  EXPECT_EQ(u, 0.75);
  // A second influence is evaluated where the first left the point.
  add_warp_influence(0.25, 0.5, 0.125, 0, 0.01, warp_linear);
  // The first influence moves (0.5, 0.5) to (0.25, 0.5), which is the second influence's centre,
  // so the second adds its whole 0.01 to v.
  ASSERT_TRUE(apply_influences(0.5, 0.5, &u, &v));
  EXPECT_NEAR(v, 0.51, 1e-12);
  clear_warp_influences();
}

TEST(WarpFrame, AWideTargetIsLetterboxedAndASquareOneFillsThePreview) {
  // Fitting 400 x 100 into 200 x 200 keeps u across the full width and squeezes v to a quarter,
  // centred between 0.375 and 0.625. The tall case mirrors this, and a square target fills 0 to 1.
  const warp_frame wide = fit_warp_frame(200, 200, 400, 100);
  EXPECT_DOUBLE_EQ(wide.umin, 0);
  EXPECT_DOUBLE_EQ(wide.ku, 1);
  EXPECT_NEAR(wide.kv, 0.25, 1e-12);
  EXPECT_NEAR(wide.vmin, 0.375, 1e-12);
  EXPECT_NEAR(wide.vmax, 0.625, 1e-12);
  const warp_frame tall = fit_warp_frame(200, 200, 100, 400);
  EXPECT_NEAR(tall.umin, 0.375, 1e-12);
  EXPECT_NEAR(tall.umax, 0.625, 1e-12);
  EXPECT_DOUBLE_EQ(tall.kv, 1);
  const warp_frame square = fit_warp_frame(200, 200, 30, 30);
  EXPECT_DOUBLE_EQ(square.umin, 0);
  EXPECT_DOUBLE_EQ(square.vmax, 1);
}

class WarpTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    document = make_flat_document(20, 20);
    clear_warp_influences();
  }
  void TearDown() override {
    clear_warp_influences();
    EffectsTest::TearDown();
  }
  image_record* document = nullptr;
  // A 20 x 20 target in a 100 x 100 preview fills the frame, so 0.1 of the frame is two pixels.
  const warp_frame frame = fit_warp_frame(100, 100, 20, 20);
};

TEST_F(WarpTest, WithoutInfluencesThePixelsStayAndAPushIsOneUndoStep) {
  const std::vector<uint32_t> before = all_pixels(document);
  const effect_target target{document, document, {0, 0, 20, 20}, 1, 0, false};
  // With no influences the warp still succeeds and every pixel comes back the same.
  ASSERT_TRUE(warp_target(target, frame));
  EXPECT_EQ(all_pixels(document), before);
  // Content from 0.1 to the left shows at the centre.
  add_warp_influence(0.5, 0.5, 0.2, -0.1, 0, warp_smooth);
  tick();
  ASSERT_TRUE(warp_target(target, frame));
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, warp_undo_name);
  // The pixel at the centre takes the one two pixels (0.1 of the frame) to its left.
  EXPECT_EQ(pixel(document, 10, 10) & 0x00FFFFFFu, before[10 * 20 + 8] & 0x00FFFFFFu);
  EXPECT_EQ(pixel(document, 0, 0), before[0]) << "out of reach";
  EXPECT_TRUE(document->changed);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(WarpTest, BeyondTheFormerEdgeADocumentShowsWhiteWithItsMaskAndAFloaterShowsAllOnes) {
  // An edge pushed inward: the left column shows what lay left of the image.
  add_warp_influence(0.0, 0.5, 0.3, -0.2, 0, warp_linear);
  // The mask byte is read before the warp, because the document fills the outside with white under
  // that same byte.
  const uint32_t mask = pixel(document, 0, 10) & 0xFF000000u;
  ASSERT_TRUE(warp_target({document, document, {0, 0, 20, 20}, 1, 0, false}, frame));
  EXPECT_EQ(pixel(document, 0, 10), mask | 0x00FFFFFFu);

  image_record* floater = add_floater(&document->header, {0, 0, 20, 20}, 4);
  document->header.selected = 1;
  floating_of(document) = 1;
  document->current_item = &floater->header;
  // A rectangular frisket is added to the floater. After the warp its ring points back to itself,
  // which is an empty ring.
  add_rect_frisket(&floater->frisket_ring, 1, 1, 5, 5, true);
  tick();
  ASSERT_TRUE(warp_target({document, floater, {0, 0, 20, 20}, 1, 1, false}, frame));
  // A floater's outside reads as all ones, mask byte included.
  EXPECT_EQ(pixel(floater, 0, 10), 0xFFFFFFFFu);
  EXPECT_TRUE(floater->frisket_ring.next == &floater->frisket_ring) << "the floater's friskets give way";
}

TEST_F(WarpTest, UndoSwitchedOffGivesMessage249AndNoChange) {
  const std::vector<uint32_t> before = all_pixels(document);
  add_warp_influence(0.5, 0.5, 0.2, -0.1, 0, warp_smooth);
  // With undo switched off the warp refuses, shows message 249 once, and leaves the pixels;
  // undo_off is restored before the checks.
  document->undo_off = 1;
  EXPECT_FALSE(warp_target({document, document, {0, 0, 20, 20}, 1, 0, false}, frame));
  document->undo_off = 0;
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(messages_shown, std::vector<int16_t>{249});
}

}  // namespace
