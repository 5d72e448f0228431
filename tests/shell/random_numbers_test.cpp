/*
 * Checks the Park-Miller generator: its first values from seed 1, seeding on first use, the range
 * of its values, and random_mean3's lean toward small results.
 */
#include "shell/random_numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomNumbers, ParkMillerFromSeedOne) {
  random_generator = {1, true};
  EXPECT_EQ(random_seed(), 1);
  // Each step multiplies by 16807 modulo 2^31 − 1, so the second value is 16807 × 16807 =
  // 282475249.
  EXPECT_EQ(random_next(), 16807);
  EXPECT_EQ(random_next(), 282475249);
  EXPECT_EQ(random_next(), 1622650073);

  random_generator = {1, true};
  EXPECT_EQ(random16(), 0);  // 16807 >> 15
  EXPECT_EQ(random16(), 282475249 >> 15);
}

TEST(RandomNumbers, SeedIsSetOnFirstUseAndStaysInRange) {
  random_generator = {0, false};
  int32_t first = random_seed();  // without a host the tick count is 0
  EXPECT_TRUE(random_generator.seeded);
  EXPECT_EQ(first, 0x1234567);
  EXPECT_EQ(random_seed(), first);
  for (int i = 0; i < 10000; ++i) {
    int32_t s = random_next();
    ASSERT_GE(s, 1);
    ASSERT_LE(s, 0x7FFFFFFE);
  }
}

TEST(RandomNumbers, Mean3FavoursSmallValues) {
  random_generator = {42, true};
  int small = 0, large = 0;
  for (int i = 0; i < 30000; ++i) {
    int32_t v = random_mean3();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 65536);
    // The two bounds split 0 to 65536 into thirds; the lowest third must be hit more than twice as
    // often as the highest.
    if (v < 21845) ++small;
    else if (v >= 43690) ++large;
  }
  EXPECT_GT(small, 2 * large);
}

}  // namespace
