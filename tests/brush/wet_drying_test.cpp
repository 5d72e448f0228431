// Drying the wet layer into the canvas: plain, with its own undo step that brings the canvas
// and the wet paint back, and with no paint to dry.
#include "brush/wet_drying.h"

#include <vector>

#include "brush/brush_settings.h"
#include "brush/stroke_state.h"
#include "brush/wet_diffusion.h"

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/pixels/row_blends.h"
#include "imagestore/undo/undo_store.h"
#include "pen_test_support.h"

namespace {

constexpr uint32_t wet_grey = 0x41404040;

class WetDryingTest : public PenTest {
 protected:
  void SetUp() override {
    PenTest::SetUp();
    install_undo_store();
    image = new_image(130, 20, nullptr);
    ASSERT_NE(image, nullptr);
    current_document = image;
    const std::vector<uint32_t> paper(20, 0xFFFFFFFF);
    for (int16_t y = 0; y < 130; ++y) write_pixel_row(&image->image_grid, y, 0, 20, paper.data());
    ASSERT_TRUE(make_tile_grid(&image->wet_grid, image, 20, 130, tiles_none));
    image->wet_on = 1;
    ASSERT_NE(build_blend_curve(), nullptr);
  }
  void TearDown() override {
    current_document = nullptr;
    dispose_image_record(image);
    discard_undo_pool();
    PenTest::TearDown();
  }
  static uint32_t pixel(tile_grid* grid, int y, int x) {
    uint32_t p;
    read_pixel_row(grid, int16_t(y), int16_t(x), 1, &p);
    return p;
  }
  void paint(int y, int x) {
    const uint32_t p = wet_grey;
    write_pixel_row(&image->wet_grid, int16_t(y), int16_t(x), 1, &p);
    image->wet_shown = 1;
  }
  image_record* image = nullptr;
};

TEST_F(WetDryingTest, DryingPutsThePaintIntoTheCanvasAndEmptiesTheLayer) {
  const uint32_t canvas_before = pixel(&image->image_grid, 125, 5);
  paint(125, 5);
  ASSERT_TRUE(dry_wet_layer(image, wet_dry_plain));
  const uint32_t canvas_after = pixel(&image->image_grid, 125, 5);
  EXPECT_LE(canvas_after & 0xFF, 0x40u);  // the grey paint's density added to the canvas's
  EXPECT_EQ(canvas_after & 0xFFFFFF, (canvas_after & 0xFF) * 0x010101u);
  EXPECT_EQ(canvas_after >> 24, canvas_before >> 24);  // the canvas keeps its mask byte
  EXPECT_EQ(pixel(&image->wet_grid, 125, 5), 0u);
  EXPECT_EQ(image->wet_shown, 0);
}

TEST_F(WetDryingTest, UndoOfDryingBringsBackTheCanvasAndTheWetPaint) {
  const uint32_t canvas_before = pixel(&image->image_grid, 3, 4);
  paint(3, 4);
  ASSERT_TRUE(dry_wet_layer(image, wet_dry_own_undo));
  EXPECT_NE(pixel(&image->image_grid, 3, 4), canvas_before);
  EXPECT_EQ(pixel(&image->wet_grid, 3, 4), 0u);
  undo_last(false);
  EXPECT_EQ(pixel(&image->image_grid, 3, 4), canvas_before);
  EXPECT_EQ(pixel(&image->wet_grid, 3, 4), wet_grey);
  EXPECT_EQ(image->wet_shown, 1);
}

TEST_F(WetDryingTest, NoPaintNoChange) {
  const uint32_t canvas_before = pixel(&image->image_grid, 3, 4);
  ASSERT_TRUE(dry_wet_layer(image, wet_dry_own_undo));
  EXPECT_EQ(newest_undo_record(image), nullptr);
  EXPECT_EQ(pixel(&image->image_grid, 3, 4), canvas_before);
  EXPECT_EQ(image->wet_on, 1);
  EXPECT_EQ(image->wet_shown, 0);
}

// Loading a wet brush sets the curve through which its paint is laid on the canvas: thin paint
// (a low mask byte) dries fainter under an exponent of 1 than under 0, where every strength is
// full. A dry brush leaves the curve as it was.
TEST_F(WetDryingTest, AWetBrushSetsTheCurveItsThinPaintDriesThrough) {
  const stroke_neighbours_record saved_neighbours = stroke_neighbours;
  install_wet_layer();
  const auto dried_thin_paint = [this](Fixed exponent, uint8_t wet) {
    current_pen_method.wet_method = wet;
    current_pen_method.wet_exponent = exponent;
    refresh_brush_globals();
    const uint32_t thin = 0x10404040;
    write_pixel_row(&image->wet_grid, 7, 3, 1, &thin);
    image->wet_shown = 1;
    const uint32_t paper = 0xFFFFFFFF;
    write_pixel_row(&image->image_grid, 7, 3, 1, &paper);
    EXPECT_TRUE(dry_wet_layer(image, wet_dry_plain));
    return pixel(&image->image_grid, 7, 3) & 0xFF;
  };
  const uint32_t full = dried_thin_paint(0, 1);
  const uint32_t faint = dried_thin_paint(one, 1);
  EXPECT_GT(faint, full);  // less paint density: lighter
  EXPECT_EQ(dried_thin_paint(0, 0), faint) << "a dry brush keeps the wet curve";
  stroke_neighbours = saved_neighbours;
  curve_setting = 0;
}

}  // namespace
