// The oversampling factor of an anti-aliased render: 4, lowered while a side of the oversampled
// render would pass 8191 pixels; below 2 the size cannot be anti-aliased.
#include "scene3d/menus/render_model_to_image.h"

#include <gtest/gtest.h>

namespace {

TEST(OversamplingFactor, EachSideStaysBelow8192) {
  const struct {
    int16_t width, height, factor;
  } cases[] = {
      {500, 500, 4}, {2047, 10, 4}, {2048, 10, 3}, {2731, 10, 2}, {4000, 10, 2},
      {10, 4000, 2}, {4095, 10, 2}, {4096, 10, 1}, {10, 4096, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(oversampling_factor(c.width, c.height), c.factor) << c.width << " x " << c.height;
}

}  // namespace
