// The mask blur streamed through rows gives the grid passes' pixels, byte for byte, over random
// masks and colours: small and large radii, rectangles inside, across and beyond the edges.
#include "effects/streamed_mask_blur.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "effects/box_blur.h"
#include "tests/effects/effects_fixture.h"

namespace {

// Uses the effects fixture as it stands. Only the test below adds anything.
class StreamedMaskBlurTest : public EffectsTest {};

TEST_F(StreamedMaskBlurTest, GivesTheGridPassesPixelsOnRandomMasks) {
  // The document has 130 rows of 170. The fixed seed 85 makes the cases and the noise the same on
  // every run.
  image_record* image = make_flat_document(130, 170);
  std::mt19937 random(85);
  std::vector<uint32_t> noise(size_t(image->width));
  // Re-seeding with the same value before each method gives both the grid passes and the streamed
  // blur identical starting pixels.
  auto fill_noise = [&](uint32_t seed) {
    std::mt19937 rows(seed);
    for (int16_t y = 0; y < image->height; ++y) {
      for (uint32_t& p : noise) p = uint32_t(rows());
      write_pixel_row(&image->image_grid, y, 0, image->width, noise.data());
    }
  };
  struct Case {
    Fixed radius;
    Rect r;
  };
  // The fixed cases cover radii 1, 2, 3, 8, 25 and 60, and 0x48000, which is 4.5. Their rectangles
  // lie inside the image, cover it whole, start at −10, or run past column 170.
  std::vector<Case> cases = {{1 << 16, {60, 60, 70, 90}},      {2 << 16, {0, 0, 130, 170}},
                             {3 << 16, {-10, -10, 5, 8}},       {8 << 16, {40, 150, 90, 200}},
                             {0x0004'8000, {100, 20, 129, 40}}, {25 << 16, {50, 50, 60, 60}},
                             {60 << 16, {0, 0, 10, 170}}};
  for (int i = 0; i < 12; ++i) {  // and random ones
    // Random tops run from −10 to 139 and lefts from −10 to 179. Heights and widths run from 1 to
    // 60, and radii below 20.0 may be 0.
    const int16_t top = int16_t(random() % 150) - 10, left = int16_t(random() % 190) - 10;
    cases.push_back({Fixed(random() % (20 << 16)),
                     {top, left, int16_t(top + 1 + random() % 60), int16_t(left + 1 + random() % 60)}});
  }
  for (const Case& c : cases) {
    const uint32_t seed = uint32_t(random());
    fill_noise(seed);
    Rect grid_rect = c.r;
    run_box_passes(&grid_rect, c.radius, image, {blur_image_grid, false, 0xFF00'0000u, false});
    const std::vector<uint32_t> by_grid = all_pixels(image);
    fill_noise(seed);
    Rect streamed_rect = c.r;
    ASSERT_TRUE(blur_mask_streamed(&streamed_rect, c.radius, image, blur_image_grid, false));
    EXPECT_EQ(all_pixels(image), by_grid) << c.radius << " " << c.r.top << " " << c.r.left;
    // Both methods must also leave the same rectangle behind, whatever they do to it.
    EXPECT_EQ(streamed_rect, grid_rect);
  }
  // No case may raise a message, for example one about memory.
  EXPECT_TRUE(messages_shown.empty());
}

}  // namespace
