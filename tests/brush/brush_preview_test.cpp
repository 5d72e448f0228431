// The brush palette's preview of the current brush at a document's zoom, and the angle dial's
// angle and marker.
#include <vector>

#include "brush/brush_preview.h"
#include "imagestore/view/view_transform.h"
#include "tests/brush/brush_test_support.h"
#include "toolbox/fixmath.h"

namespace {

constexpr Fixed preview_one = 1 << 16;
constexpr int preview_side = 40;

class BrushPreview : public BrushTest {
 protected:
  void SetUp() override {
    BrushTest::SetUp();
    preview_shows_dab = 0;
    current_pen.squeeze = preview_one;
    current_pen.dab_flags = 0;
  }
  void TearDown() override {
    preview_shows_dab = 0;
    BrushTest::TearDown();
  }
  // The block drawn at the scale; pixels start as a colour the preview never writes.
  void draw(Fixed scale = preview_one) {
    block.assign(preview_side * preview_side, 0x123456);
    draw_brush_preview(block.data(), preview_side, preview_side, preview_side * 4, scale);
  }
  // The pixel at (x, y) from the centre.
  uint32_t at(int x, int y) const { return block[(preview_side / 2 + y) * preview_side + preview_side / 2 + x]; }
  std::vector<uint32_t> block;
};

TEST_F(BrushPreview, TheScaleIsTheZoomsWindowPixelsPerImagePixel) {
  const std::pair<int16_t, Fixed> cases[] = {
      {0, preview_one},     {1, 2 * preview_one},           {4, 5 * preview_one}, {8, 12 * preview_one},
      {-1, preview_one / 2}, {-8, FixRatio(1, 12)}, {-4, FixRatio(1, 5)},
  };
  for (const auto& [index, scale] : cases) EXPECT_EQ(preview_scale_of_zoom(index), scale) << index;
  EXPECT_EQ(current_preview_scale(), preview_one) << "no document";
}

// A round brush: black inside the minimum, mid-grey up to the maximum, a ramp at each edge.
TEST_F(BrushPreview, ARoundBrushShowsTheOutlinesOfItsTwoSizes) {
  current_pen.min_size = 4 * preview_one;
  current_pen.max_size = 10 * preview_one;
  draw();
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(3, 0), 0u) << "inside the minimum";
  EXPECT_EQ(at(0, 7), 0x808080u) << "between the two";
  EXPECT_EQ(at(-7, 0), 0x808080u);
  EXPECT_EQ(at(12, 0), 0xFFFFFFu) << "beyond the maximum";
  EXPECT_EQ(at(-20, -20), 0xFFFFFFu) << "every pixel is drawn";
  const uint32_t outer = at(6, 8);  // exactly on the maximum: the outer ramp
  EXPECT_GT(outer & 0xFF, 0x80u);
  EXPECT_LT(outer & 0xFF, 0xFFu);
  EXPECT_EQ(outer, (outer & 0xFF) * 0x010101u);
  // Twice the zoom: the maximum reaches 20 pixels.
  draw(2 * preview_one);
  EXPECT_EQ(at(7, 0), 0u);
  EXPECT_EQ(at(15, 0), 0x808080u);
}

TEST_F(BrushPreview, OneSizeRampsFromBlackToWhiteAtItsEdge) {
  current_pen.min_size = current_pen.max_size = 6 * preview_one;
  draw();
  EXPECT_EQ(at(5, 0), 0u);
  EXPECT_EQ(at(0, -5), 0u);
  EXPECT_EQ(at(7, 0), 0xFFFFFFu);
  const uint32_t edge = at(6, 0);  // d2 36 between (5.5)^2 and (6.5)^2
  EXPECT_LT(edge & 0xFF, 0x80u);
  EXPECT_GT(edge & 0xFF, 0u);
  for (int x = 0; x < 20; ++x) EXPECT_NE(at(x, 0), 0x808080u) << x;
}

TEST_F(BrushPreview, ASqueezedBrushIsShorterAcrossItsAngle) {
  current_pen.min_size = 2 * preview_one;
  current_pen.max_size = 8 * preview_one;
  current_pen.squeeze = preview_one / 2;
  dab_inverse_transform(current_pen, 0, current_pen.inverse_transform);
  draw();
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(6, 0), 0x808080u) << "along the angle the maximum is 8";
  EXPECT_EQ(at(0, 6), 0xFFFFFFu) << "across it 4";
  EXPECT_EQ(at(0, 2), 0x808080u);
}

TEST_F(BrushPreview, AOnePixelDabIsItsCentrePixel) {
  current_pen.dab_flags = dab_one_pixel;
  current_pen.min_size = current_pen.max_size = 6 * preview_one;
  draw();
  for (int y = -20; y < 20; ++y)
    for (int x = -20; x < 20; ++x) ASSERT_EQ(at(x, y), x == 0 && y == 0 ? 0u : 0xFFFFFFu) << x << " " << y;
}

TEST_F(BrushPreview, AMinimumBeyondTheBlockBlackensItAll) {
  current_pen.min_size = current_pen.max_size = 61 * preview_one;  // 60.5 > 1.5 x 40
  draw();
  EXPECT_EQ(at(-20, -20), 0u);
  EXPECT_EQ(at(19, 19), 0u);
}

TEST_F(BrushPreview, TheFlagShowsTheDabItself) {
  current_pen.profile = 3;  // linear: full at the centre, nothing at the edge
  current_pen.min_size = 4 * preview_one;
  current_pen.max_size = 9 * preview_one;  // mean size 6
  refresh_brush_globals();
  preview_shows_dab = 1;
  draw();
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(4, 0) & 0xFF, at(0, 4) & 0xFF) << "a round dab";
  EXPECT_GT(at(4, 0) & 0xFF, 0u);
  EXPECT_EQ(at(7, 0), 0xFFFFFFu) << "no outline beyond the mean size";
  EXPECT_EQ(at(-20, -20), 0xFFFFFFu);
}

// The dial: 0 to the right of its centre, a quarter turn straight up, never negative.
TEST_F(BrushPreview, TheDialAngleAndItsMarker) {
  const Rect dial = {0, 0, 64, 64};  // centre (31, 31)
  const Fixed quarter = full_turn / 4;
  EXPECT_EQ(angle_dial_angle(dial, {31, 60}), 0);
  EXPECT_NEAR(angle_dial_angle(dial, {0, 31}), quarter, 2);
  EXPECT_NEAR(angle_dial_angle(dial, {31, 2}), 2 * quarter, 2);
  EXPECT_NEAR(angle_dial_angle(dial, {60, 31}), 3 * quarter, 2) << "below: three quarters, not minus one";
  // The marker 11 pixels inside the edge: 21 from the centre.
  const Point right = angle_marker_centre(dial, 0), up = angle_marker_centre(dial, quarter);
  EXPECT_EQ(right.v, 31);
  EXPECT_EQ(right.h, 52);
  EXPECT_EQ(up.v, 10);
  EXPECT_EQ(up.h, 31);
}

}  // namespace
