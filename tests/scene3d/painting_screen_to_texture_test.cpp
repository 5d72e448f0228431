// From view points to texture points: the channel and background answers, rounding and
// clamping to the image, and the interpolation with its edge clamping, background stand-ins and
// seam unwrapping.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imagestore/image/image_record.h"
#include "scene3d/painting/screen_to_texture.h"
#include "scene_fixture.h"
#include "tests/scene3d/fixed_units.h"

namespace {

// A 4 x 3 view of object 1, textured on channel 0 from slot 2 through UV set 1 with a 100 x 50
// image; each pixel's texture point is set by the test.
class ScreenToTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<scene_record>();
    scene_->pixel_width = 4;
    scene_->pixel_height = 3;
    pixels_.assign(12, view_pixel_record{});
    scene_->view_pixels = pixels_.data();
    image_ = std::make_unique<image_record>();
    image_->width = 100;
    image_->height = 50;
    scene_->texture_slots[2].image = image_.get();
    texture_on_channel(scene_->objects[1], 0, 2, 1);
    saved_channel_ = current_map_channel;
    current_map_channel = 0;
  }
  void TearDown() override { current_map_channel = saved_channel_; }

  // Object 1 at (row, column) showing the 16.16 texture point (u, v).
  void set(int row, int column, int32_t u, int32_t v) {
    view_pixel_record& pixel = pixels_[size_t(row * 4 + column)];
    pixel.object = 1;
    pixel.uv[1][0] = u;
    pixel.uv[1][1] = v;
  }
  void fill(int32_t u, int32_t v) {
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 4; ++column) set(row, column, u + column * one, v + row * one);
  }
  std::vector<int32_t> subpixel(int32_t x, int32_t y) {
    const int32_t point[2] = {x, y};
    int32_t out[2] = {};
    image_record* image = nullptr;
    int16_t slot = -1;
    if (!screen_to_texture_subpixel(scene_.get(), point, out, &image, &slot)) return {};
    EXPECT_EQ(image, image_.get());
    EXPECT_EQ(slot, 2);
    return {out[0], out[1]};
  }

  std::unique_ptr<scene_record> scene_;
  std::unique_ptr<image_record> image_;
  std::vector<view_pixel_record> pixels_;
  int16_t saved_channel_ = -1;
};

TEST_F(ScreenToTextureTest, NoMapChannelAnswersFalseAndLeavesTheOuts) {
  fill(10 * one, 10 * one);
  current_map_channel = -1;
  image_record* image = image_.get() + 1;
  int16_t slot = 7;
  Point texel{3, 4};
  int32_t point[2] = {5, 6};
  EXPECT_FALSE(screen_to_texture(scene_.get(), {1, 1}, &texel, &image, &slot));
  EXPECT_FALSE(screen_to_texture_nearest(scene_.get(), {1, 1}, point, &image, &slot));
  EXPECT_FALSE(screen_to_texture_subpixel(scene_.get(), point, point, &image, &slot));
  EXPECT_EQ(image, image_.get() + 1);
  EXPECT_EQ(slot, 7);
  EXPECT_EQ(texel.v, 3);
  EXPECT_EQ(point[0], 5);
  EXPECT_EQ(point[1], 6);
}

TEST_F(ScreenToTextureTest, ThePixelsTexelIsRoundedAndClampedToTheImage) {
  struct texel_case {
    int32_t u, v;
    int16_t h, v_out;
  };
  const texel_case cases[] = {
      {-26214, 694682, 0, 11},      // (-0.4, 10.6)
      {100 * one, 3 * one, 99, 3},  // one beyond the last column
      {one / 2, 49 * one + one / 2, 1, 49},  // halves go up, then the last row
  };
  for (const texel_case& c : cases) {
    set(1, 2, c.u, c.v);
    Point texel{};
    image_record* image = nullptr;
    int16_t slot = -1;
    ASSERT_TRUE(screen_to_texture(scene_.get(), {1, 2}, &texel, &image, &slot));
    EXPECT_EQ(texel.h, c.h) << c.u;
    EXPECT_EQ(texel.v, c.v_out) << c.v;
    EXPECT_EQ(slot, 2);
    int32_t exact[2] = {};
    ASSERT_TRUE(screen_to_texture_nearest(scene_.get(), {1, 2}, exact, &image, &slot));
    EXPECT_EQ(exact[0], c.u);
    EXPECT_EQ(exact[1], c.v);
  }
  // A point outside the view is clamped to its edge pixel.
  Point texel{};
  image_record* image = nullptr;
  int16_t slot = -1;
  set(2, 3, 7 * one, 8 * one);
  ASSERT_TRUE(screen_to_texture(scene_.get(), {40, 90}, &texel, &image, &slot));
  EXPECT_EQ(texel.h, 7);
  EXPECT_EQ(texel.v, 8);
}

TEST_F(ScreenToTextureTest, TheBackgroundAndAnObjectWithoutTextureAnswerNoImage) {
  Point texel{};
  image_record* image = image_.get();
  int16_t slot = 2;
  EXPECT_FALSE(screen_to_texture(scene_.get(), {1, 1}, &texel, &image, &slot));
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(slot, -1);
  set(1, 1, one, one);
  scene_->texture_slots[2].image = nullptr;
  EXPECT_FALSE(screen_to_texture(scene_.get(), {1, 1}, &texel, &image, &slot));
  EXPECT_TRUE(subpixel(one, one).empty());
}

TEST_F(ScreenToTextureTest, SubpixelPointsInterpolateTheFourPixels) {
  fill(10 * one, 20 * one);
  set(1, 2, 90 * one, 90 * one);  // a neighbour that only a fraction would reach
  // Exactly on a pixel: that pixel's point, whatever its neighbours hold.
  EXPECT_EQ(subpixel(1 * one, 1 * one), (std::vector<int32_t>{11 * one, 21 * one}));
  // Halfway between four pixels of a regular grid.
  EXPECT_EQ(subpixel(one / 2, one / 2), (std::vector<int32_t>{10 * one + one / 2, 20 * one + one / 2}));
  // Beyond the right edge: column 2 with a whole fraction, so column 3 is not read.
  set(0, 3, 90 * one, 90 * one);
  EXPECT_EQ(subpixel(9 * one, 0), (std::vector<int32_t>{12 * one, 20 * one}));
  // Before the left and top edges: pixel (0, 0).
  EXPECT_EQ(subpixel(-3 * one, -one / 2), (std::vector<int32_t>{10 * one, 20 * one}));
}

TEST_F(ScreenToTextureTest, ABackgroundCornerTakesTheNearestObjectPixelsValue) {
  // P00 is background: P01 gives the texture and stands in for it.
  set(0, 1, 30 * one, 5 * one);
  set(1, 0, 30 * one, 6 * one);
  set(1, 1, 30 * one, 6 * one);
  EXPECT_EQ(subpixel(one / 2, 0), (std::vector<int32_t>{30 * one, 5 * one}));
  EXPECT_EQ(subpixel(one / 2, one / 2), (std::vector<int32_t>{30 * one, 5 * one + one / 2}));
  EXPECT_TRUE(subpixel(3 * one, 2 * one).empty());  // all four background
}

TEST_F(ScreenToTextureTest, ANeighbourAcrossTheSeamIsUnwrapped) {
  // u = 1 texel beside u = width - 1: the neighbour counts as -1, so halfway is u = 0.
  set(0, 0, 1 * one, 5 * one);
  set(0, 1, 99 * one, 5 * one);
  EXPECT_EQ(subpixel(one / 2, 0), (std::vector<int32_t>{0, 5 * one}));
  // And the other way round, with v across the top and bottom edge.
  set(0, 0, 99 * one, 1 * one);
  set(0, 1, 1 * one, 49 * one);
  EXPECT_EQ(subpixel(one / 2, 0), (std::vector<int32_t>{100 * one, 0}));
}

}  // namespace
