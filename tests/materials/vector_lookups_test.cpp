// Vector lengths by table look-up.
#include <gtest/gtest.h>

#include <cmath>

#include "materials/vector_lookups.h"

namespace {

constexpr Fixed one = 0x10000;

TEST(VectorLookups, LengthsAlongTheAxesAreExactAndSignsDoNotMatter) {
  EXPECT_EQ(fixed_hypot(0, 0), 0);
  for (int16_t n : {1, 7, 128, 32767}) {
    EXPECT_EQ(fixed_hypot(n, 0), n * one) << n;
    EXPECT_EQ(fixed_hypot(0, int16_t(-n)), n * one) << n;
  }
  EXPECT_EQ(fixed_hypot(-3, 4), fixed_hypot(4, 3));
  EXPECT_EQ(fixed_hypot(3, -4), fixed_hypot(-4, -3));
}

// The ratio is truncated to 4096ths, the angle to 65536ths of a turn and its secant to 16.16,
// so lengths are within about 1/2000 of the true ones: (4, 3) is 639.97 times 128, not 640.
TEST(VectorLookups, LengthsFollowTheTablesWithinTheirPrecision) {
  EXPECT_NEAR(fixed_hypot(3, 4), 5 * one, 8);
  EXPECT_LE(fixed_hypot(3, 4), 5 * one);
  EXPECT_EQ(fixed_hypot(4, 3) >> 9, 639);
  EXPECT_EQ(fixed_hypot(128, 128) >> 9, 23170);
  for (int16_t x = -40; x <= 40; x += 3)
    for (int16_t y = -40; y <= 40; y += 5) {
      const double exact = std::hypot(double(x), double(y)) * one;
      EXPECT_NEAR(fixed_hypot(x, y), exact, exact * 5e-4 + 2) << x << "," << y;
    }
}

TEST(VectorLookups, LengthsBeyondTheFixedRangeSaturate) {
  EXPECT_EQ(fixed_hypot(-32768, -32768), 0x7FFFFFFF);
  EXPECT_EQ(fixed_hypot(-32768, 0), 0x7FFFFFFF);
  EXPECT_GT(fixed_hypot(20000, 20000), 28000 * one);
}

}  // namespace
