// Feathered friskets rendered with the image effects' box blur: a soft edge on a document
// (through the scratch grid) and on a floater (blurred once in place).
#include <gtest/gtest.h>

#include "effects/box_blur.h"
#include "frisket_fixtures.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "shell/progress.h"

namespace {

class FeatheredFrisket : public ::testing::Test {
 protected:
  void SetUp() override {
    frisk_ren_effects.box_blur = box_blur;
    progress = {};
    ring_init(&ring_);
    image_ = new_image(60, 80, nullptr);
    ASSERT_NE(image_, nullptr);
  }
  void TearDown() override {
    free_frisket_ring(&ring_);
    dispose_image_record(image_);
    frisk_ren_effects = {};
  }
  // An active square frisket from (20, 20) to (40, 40) with a 4-pixel feather.
  void add_soft_square(uint16_t flags = 0) {
    frisket_shape* f = rect_frisket(20, 20, 40, 40, uint16_t(frisket_active | flags));
    f->feather = px(4);
    append(&ring_, f);
  }
  uint32_t pixel(int16_t x, int16_t y) {
    uint32_t p;
    read_pixel_row(&image_->image_grid, y, x, 1, &p);
    return p;
  }
  uint8_t mask(int16_t x, int16_t y) { return uint8_t(pixel(x, y) >> 24); }

  tile_store_session tiles_{40};
  image_record* image_ = nullptr;
  ring_node ring_;
};

TEST_F(FeatheredFrisket, BothPathsGiveASoftEdgeAroundAHardCore) {
  add_soft_square();
  for (bool floater : {false, true}) {
    fill_image_rect(image_, {0, 0, 60, 80}, 0xFFFFFFFF, true, false);
    image_->zoom_index = floater ? floater_zoom_mark : 0;
    Rect changed;
    render_friskets(image_, &ring_, &changed);
    EXPECT_EQ(mask(30, 30), 0) << floater;
    EXPECT_EQ(mask(5, 30), 255) << floater;
    EXPECT_EQ(mask(30, 55), 255) << floater;
    // A ramp across the left edge, rising outward, half way at the edge itself.
    for (int16_t x = 12; x < 28; ++x) EXPECT_GE(mask(x, 30), mask(int16_t(x + 1), 30)) << floater << " " << x;
    EXPECT_GT(mask(17, 30), 128) << floater;
    EXPECT_LT(mask(22, 30), 128) << floater;
    EXPECT_GT(mask(20, 30), 0) << floater;
    EXPECT_LT(mask(19, 30), 255) << floater;
    EXPECT_LE(changed.left, 16) << floater;
    EXPECT_GE(changed.right, 44) << floater;
    EXPECT_EQ(pixel(30, 30) & 0xFFFFFF, 0xFFFFFFu) << "colours untouched";
  }
  EXPECT_EQ(image_->third_on, 0) << "the scratch grid is given back";
}

TEST_F(FeatheredFrisket, AnInvertedSoftFrisketRaisesTheMaskWithTheSameRamp) {
  fill_image_rect(image_, {0, 0, 60, 80}, 0x00FFFFFF, true, false);
  add_soft_square(frisket_inverted);
  Rect changed;
  render_friskets(image_, &ring_, &changed);
  EXPECT_EQ(mask(30, 30), 255);
  EXPECT_EQ(mask(5, 30), 0);
  for (int16_t x = 12; x < 28; ++x) EXPECT_LE(mask(x, 30), mask(int16_t(x + 1), 30)) << x;
}

}  // namespace
