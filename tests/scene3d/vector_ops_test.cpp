/*
 * Checks the vec3 helpers against numbers worked by hand: dot and cross products, length,
 * normalize reporting the length it removed, and round_double's rule for ties.
 */
#include "scene3d/vector_ops.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorOps, DotCrossAndLength) {
  vec3 a{1, 2, 3}, b{4, -5, 6};
  EXPECT_FLOAT_EQ(vec3_dot(a, b), 12.0f);
  // Worked: (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4) = (27, 6, -13).
  vec3 c = vec3_cross(a, b);
  EXPECT_FLOAT_EQ(c.x, 27);
  EXPECT_FLOAT_EQ(c.y, 6);
  EXPECT_FLOAT_EQ(c.z, -13);
  // The result may replace an argument.
  a = vec3_cross(a, b);
  EXPECT_FLOAT_EQ(a.x, c.x);
  EXPECT_FLOAT_EQ(a.y, c.y);
  EXPECT_FLOAT_EQ(a.z, c.z);
  vec3 v{3, 4, 12};
  EXPECT_FLOAT_EQ(vec3_length(v), 13);
  EXPECT_NEAR(vec3_dot(v, v), vec3_length(v) * vec3_length(v), 1e-4);
}

TEST(VectorOps, NormalizeReportsTheLengthAndLeavesZeroAlone) {
  vec3 v{0, 3, 4};
  EXPECT_FLOAT_EQ(vec3_normalize(v), 5);
  EXPECT_FLOAT_EQ(v.y, 0.6f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);
  // A zero vector has no direction, so normalize must report length 0 and keep every component 0.
  vec3 zero{0, 0, 0};
  EXPECT_EQ(vec3_normalize(zero), 0);
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  EXPECT_EQ(zero.z, 0);
}

TEST(VectorOps, RoundDoubleTakesHalvesTowardZero) {
  const struct {
    double x;
    int32_t expected;
  } cases[] = {{2.5, 2}, {2.7, 3}, {2.2, 2}, {-2.5, -2}, {-2.7, -3}, {-2.2, -2}, {0.5, 0}, {-0.5, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(round_double(c.x), c.expected) << c.x;
}

}  // namespace
