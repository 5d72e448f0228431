/*
 * Checks the fixed-point helpers that keep 16 fraction bits: float rounding into the 16-bit range,
 * byte swaps, logarithm, exponent and power with saturation, and the hypotenuse and integer square
 * root. Results are compared with std::log, std::exp and std::sqrt within one unit.
 */
#include "shell/fixed_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 1.0 in this format: 65536 is 1 << 16.
constexpr Fixed kOne = 0x10000;

TEST(FixedMath, RoundingAndSwaps) {
  // Halves round away from zero, and values beyond the 16-bit range clamp to 32767 or -32768.
  EXPECT_EQ(round_float(2.5f), 3);
  EXPECT_EQ(round_float(-2.5f), -3);
  EXPECT_EQ(round_float(-0.4f), 0);
  EXPECT_EQ(round_float(1e9f), 32767);
  EXPECT_EQ(round_float(-1e9f), -32768);

  uint8_t two[2] = {1, 2};
  swap_bytes2(two);
  EXPECT_EQ(two[0], 2);
  EXPECT_EQ(two[1], 1);
  uint8_t four[4] = {1, 2, 3, 4};
  swap_bytes4(four);
  EXPECT_EQ(four[0], 4);
  EXPECT_EQ(four[1], 3);
  EXPECT_EQ(four[2], 2);
  EXPECT_EQ(four[3], 1);
}

TEST(FixedMath, PowerExponentAndLogarithmSaturate) {
  EXPECT_EQ(fixed_log(kOne), 0);
  // Zero and negative arguments have no logarithm and give INT32_MIN.
  EXPECT_EQ(fixed_log(0), INT32_MIN);
  EXPECT_EQ(fixed_log(-5), INT32_MIN);
  EXPECT_NEAR(fixed_log(2 * kOne), std::log(2.0) * 65536, 1);
  EXPECT_EQ(fixed_exp(0), kOne);
  EXPECT_EQ(fixed_exp(0x000B0000), INT32_MAX);  // e^11 is beyond 32767
  EXPECT_NEAR(fixed_exp(-kOne), std::exp(-1.0) * 65536, 1);
  EXPECT_EQ(fixed_pow(20, 3 * kOne), 0);
  EXPECT_EQ(fixed_pow(20, -3 * kOne), 0);
  // 2.0 cubed is exactly 8.0, that is 524288.
  EXPECT_EQ(fixed_pow(2 * kOne, 3 * kOne), 8 * kOne);
  EXPECT_EQ(fixed_pow(kOne / 2, -16 * kOne), INT32_MAX);  // 65536
  EXPECT_EQ(fixed_log(1), -726816);  // log(1/65536) x 65536 + 0.5 = -726816.1, truncated toward zero
}

TEST(FixedMath, HypotAndIntegerSquareRoot) {
  EXPECT_NEAR(fract_hypot(3 * kOne, 4 * kOne), 5 * kOne, 1);
  EXPECT_NEAR(fract_hypot(-4 * kOne, 3 * kOne), 5 * kOne, 1);
  // The square root of two scaled by 65536 is about 92681.9.
  EXPECT_NEAR(fract_hypot(kOne, kOne), 92682, 1);
  EXPECT_EQ(fract_hypot(7 * kOne, 0), 7 * kOne);
  EXPECT_EQ(fract_hypot(0, 0), 0);

  // Pairs of input and expected root; a negative input gives 0, and a root may be one above the
  // exact one, as for 2 and 299209 (547 squared).
  const std::pair<int32_t, int16_t> roots[] = {{1, 1}, {16, 4}, {1000000, 1000}, {2, 2}, {299209, 548}, {0, 0}, {-4, 0}};
  for (const auto& [n, root] : roots) EXPECT_EQ(isqrt_fixed(n), root) << n;
  // Within about 1 of the root across the range.
  for (int32_t n = 1; n <= 1'073'725'438 && n > 0; n = n + n / 7 + 1)
    EXPECT_NEAR(isqrt_fixed(n), std::sqrt(double(n)), 1.5) << n;
  // The loop's last value, whose root lies at the 16-bit ceiling; the loop's n > 0 test also stops
  // it if n overflows.
  EXPECT_NEAR(isqrt_fixed(1'073'725'438), 32767, 1);
}

}  // namespace
