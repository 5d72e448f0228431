/*
 * fixed_atan2 returns an angle in which a whole turn is 65536 and a quarter turn is 16384, signed
 * so that the half turn reads -32768. fixed_hypot returns a 16.16 length. Both are checked on
 * exact cases and against the floating-point library.
 */
#include "materials/gradations/fixed_angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct angle_case {
  int32_t dy, dx;
  int16_t turn;
};

TEST(FixedAngles, AtanOfTheAxesAndDiagonals) {
  const angle_case cases[] = {
      {0, 5, 0},       {5, 0, 16384},   {0, -5, -32768}, {-5, 0, -16384}, {3, 3, 8192},
      {3, -3, 24576},  {-3, -3, -24576}, {-3, 3, -8192},  {0, 0, 0},
  };
  // (0,0) gives 0, and (0,-5) gives -32768 rather than +32768.
  for (const angle_case& c : cases) EXPECT_EQ(fixed_atan2(c.dy, c.dx), c.turn) << c.dy << "," << c.dx;
}

TEST(FixedAngles, AtanFollowsTheCircle) {
  for (int degrees = 0; degrees < 360; degrees += 7) {
    const double a = degrees * M_PI / 180;
    const int32_t dx = int32_t(std::lround(1000 * std::cos(a))), dy = int32_t(std::lround(1000 * std::sin(a)));
    const double expected = std::atan2(double(dy), double(dx)) / (2 * M_PI) * 65536;
    const double got = fixed_atan2(dy, dx);
    // The difference is wrapped into [-32768, 32768) so that angles on either side of the half
    // turn still compare. For example, got -32768 against expected 32768: fmod(32768, 65536) -
    // 32768 gives 0.
    double difference = std::fmod(got - expected + 98304.0, 65536.0) - 32768.0;
    EXPECT_LT(std::abs(difference), 4.0) << degrees;
  }
}

TEST(FixedAngles, HypotOfThreeFourIsFive) {
  EXPECT_NEAR(fixed_hypot(3, 4), 5 * 65536, 4);
  EXPECT_NEAR(fixed_hypot(-4, 3), 5 * 65536, 4);
  EXPECT_EQ(fixed_hypot(0, 0), 0);
  EXPECT_EQ(fixed_hypot(0, -7), 7 * 65536);
  EXPECT_NEAR(fixed_hypot(1000, 1000), std::lround(1000 * std::sqrt(2.0) * 65536), 65536 / 100);
  // 30000 x sqrt 2 x 65536 is larger than any int32, and the result is held at the largest value.
  EXPECT_EQ(fixed_hypot(30000, 30000), 0x7FFFFFFF);  // beyond 16.16
}

}  // namespace
