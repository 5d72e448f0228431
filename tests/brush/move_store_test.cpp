// The move store of the smears: nothing on a stroke's first dab, pixels pulled from behind the
// dab along the stroke, every sample read from the image as it was before the dab, and the
// frisket's mask keeping shut pixels.
#include <gtest/gtest.h>

#include "brush/dab_placement.h"
#include "pen_store_fixture.h"

namespace {

// Image pixel (v, h): red = 4 h.
constexpr uint32_t ramp_pixel(int32_t h) { return uint32_t((4 * h) & 255) << 16; }

class MoveStoreTest : public PenStoreTest {
 protected:
  void SetUp() override {
    PenStoreTest::SetUp();
    paint_ramp();
    saved_scratch = dab_scratch;
    saved_max = {max_dab_height, max_dab_width};
    max_dab_height = max_dab_width = 5;
    scratch_pixels.assign(25, 0);
    dab_scratch = {scratch_pixels.data(), nullptr, nullptr};
    dab_values.size = 2 * one;
    set_dab_amounts(one, 0);  // the full pull, no dab colour
  }
  void TearDown() override {
    dab_scratch = saved_scratch;
    max_dab_height = saved_max.first;
    max_dab_width = saved_max.second;
    PenStoreTest::TearDown();
  }
  void paint_ramp(uint8_t mask = 0) {
    std::vector<uint32_t> row(image_side);
    for (int16_t h = 0; h < image_side; ++h) row[size_t(h)] = ramp_pixel(h) | uint32_t(mask) << 24;
    for (int16_t v = 0; v < image_side; ++v) write_pixel_row(&image->image_grid, v, 0, image_side, row.data());
  }
  uint32_t at(int16_t v, int16_t h) { return pixel_at(&image->image_grid, v, h); }

  std::vector<uint32_t> scratch_pixels;
  dab_scratch_blocks saved_scratch{};
  std::pair<int16_t, int16_t> saved_max;
};

TEST_F(MoveStoreTest, TheFirstDabOfAStrokeChangesNothing) {
  use_method(17);
  dab_values.direction = no_stroke_direction;
  store_dab(dab, {50, 60}, image, nullptr);
  EXPECT_EQ(at(50, 60), ramp_pixel(60));
  EXPECT_TRUE(saves.empty());
}

TEST_F(MoveStoreTest, FullCoveragePullsFromOneDabSizeBehindReadingTheImageBeforeTheDab) {
  for (int16_t method : {17, 26}) {  // bilinear at pixel centres, nearest pixel
    paint_ramp();
    use_method(method);
    dab_values.direction = 0;  // moving right: pixels come from the left
    saves.clear();
    ASSERT_TRUE(store_dab(dab, {50, 60}, image, nullptr)) << method;
    for (int16_t h = 58; h <= 62; ++h) EXPECT_EQ(at(50, h), ramp_pixel(h - 2)) << method << " " << h;
    EXPECT_EQ(at(50, 63), ramp_pixel(63)) << method;
    EXPECT_EQ(saves.size(), 1u) << method;
  }
}

TEST_F(MoveStoreTest, AShutMaskPixelKeepsItsColour) {
  use_method(17);
  image->frisket_bytes[0] = 1;  // mode 1: the mask byte opens the pixel
  image->frisket_bytes[1] = 0;
  paint_ramp(255);
  uint32_t shut = ramp_pixel(60);  // mask 0
  write_pixel_row(&image->image_grid, 50, 60, 1, &shut);
  dab_values.direction = 0;
  store_dab(dab, {50, 60}, image, nullptr);
  EXPECT_EQ(at(50, 60), shut);
  EXPECT_EQ(at(50, 61), ramp_pixel(59) | 0xFF000000u);  // open: pulled, its mask byte kept
  image->frisket_bytes[0] = 0;
}

TEST_F(MoveStoreTest, ADabAtTheEdgeSmearsOnlyInsideTheImage) {
  use_method(26);
  dab_values.direction = 0;
  store_dab(dab, {0, 0}, image, nullptr);
  // Columns 0..2 of rows 0..2: pulled from the left, held at the image's edge.
  EXPECT_EQ(at(0, 0), ramp_pixel(0));
  EXPECT_EQ(at(2, 2), ramp_pixel(0));
  EXPECT_EQ(at(0, 3), ramp_pixel(3));
}

}  // namespace
