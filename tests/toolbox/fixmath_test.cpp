#include "toolbox/fixmath.h"

#include <gtest/gtest.h>

#include "toolbox/random.h"

namespace {

constexpr Fixed kOne = 0x10000;
constexpr Fract kFractOne = 0x40000000;
constexpr int32_t kMax = 0x7FFFFFFF;
constexpr int32_t kMin = INT32_MIN;

struct BinaryCase {
  int32_t a, b, expected;
};

TEST(FixMath, FixMulRoundsToNearestAndSaturates) {
  const BinaryCase cases[] = {
      {kOne, kOne, kOne},
      {0x18000, 0x20000, 0x30000},        // 1.5 x 2
      {1, 0x8000, 1},                     // half of the last bit rounds away from zero
      {-1, 0x8000, -1},
      {1, 0x7FFF, 0},
      {0x7FFF0000, 0x20000, kMax},        // overflow keeps the sign
      {0x7FFF0000, -0x20000, kMin},
      {-0x10000, kMin, kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(FixMul(c.a, c.b), c.expected) << c.a << " x " << c.b;
}

TEST(FixMath, FixDivRoundsSaturatesAndAnswersDivisionByZero) {
  const BinaryCase cases[] = {
      {kOne, 3 * kOne, 21845},  // 21845.33
      {2 * kOne, 3 * kOne, 43691},
      {-2 * kOne, 3 * kOne, -43691},
      {0x7FFF0000, 0x8000, kMax},
      {-0x7FFF0000, 0x8000, kMin},
      {5, 0, kMax},
      {-5, 0, kMin},
      {0, 0, kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(FixDiv(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(FixMath, RatiosAndConversions) {
  EXPECT_EQ(FixRatio(1, 10), 6554);
  EXPECT_EQ(FixRatio(128, 255), 32897);
  EXPECT_EQ(FixRatio(-1, 0), kMin);
  EXPECT_EQ(FixRatio(1, 0), kMax);

  EXPECT_EQ(FixRound(0x48000), 5);     // 4.5
  EXPECT_EQ(FixRound(-0x38000), -3);   // -3.5 rounds up
  EXPECT_EQ(FixRound(-0x39999), -4);   // -3.6
  EXPECT_EQ(Fix2Long(0x48000), 5);
  EXPECT_EQ(Fix2Long(-0x38000), -4);   // away from zero
  EXPECT_EQ(Long2Fix(-32768), kMin);
  EXPECT_EQ(Long2Fix(40000), kMax);
  EXPECT_EQ(Long2Fix(-40000), kMin);

  EXPECT_EQ(Fix2Frac(kOne), kFractOne);
  EXPECT_EQ(Fix2Frac(2 * kOne), kMax);
  EXPECT_EQ(Fix2Frac(-2 * kOne), kMin);
  EXPECT_EQ(Frac2Fix(kFractOne), kOne);
  EXPECT_EQ(Frac2Fix(0x2000), 1);      // half of a Fixed unit rounds away from zero

  EXPECT_DOUBLE_EQ(Fix2X(0x18000), 1.5);
  EXPECT_EQ(X2Fix(1.5), 0x18000);
  EXPECT_EQ(X2Fix(1e6), kMax);
  EXPECT_EQ(X2Fix(-1e6), kMin);
  EXPECT_DOUBLE_EQ(Frac2X(kFractOne), 1.0);
  EXPECT_EQ(X2Frac(0.5), 0x20000000);
  EXPECT_EQ(X2Frac(-2.5), kMin);
}

TEST(FixMath, FractProductsQuotientsAndRoots) {
  EXPECT_EQ(FracMul(kFractOne, kFractOne), kFractOne);
  EXPECT_EQ(FracMul(3 * kOne, kFractOne / 2), 0x18000);  // a Fixed times a Fract is Fixed
  EXPECT_EQ(FracMul(kMax, kMax), kMax);
  EXPECT_EQ(FracDiv(kOne, 2 * kOne), kFractOne / 2);
  EXPECT_EQ(FracDiv(-1, 0), kMin);

  EXPECT_EQ(FracSqrt(kFractOne), kFractOne);
  EXPECT_EQ(FracSqrt(kFractOne / 4), kFractOne / 2);
  EXPECT_EQ(FracSqrt(Fract(0x80000000u)), 1518500250);       // the argument is unsigned: sqrt(2)
  EXPECT_EQ(uint32_t(FracSqrt(Fract(0xFFFFFFFFu))), 0x80000000u);  // just under 4 gives 2
  EXPECT_EQ(FracSqrt(0), 0);
}

TEST(FixMath, AnglesUseTheToolboxPi) {
  constexpr Fixed kQuarterTurn = 102944, kHalfTurn = 205888;
  EXPECT_EQ(FracSin(0), 0);
  EXPECT_EQ(FracSin(kQuarterTurn), kFractOne);
  EXPECT_EQ(FracSin(-kQuarterTurn), -kFractOne);
  EXPECT_EQ(FracSin(kHalfTurn), 0);
  EXPECT_EQ(FracCos(0), kFractOne);
  EXPECT_EQ(FracCos(kHalfTurn), -kFractOne);
  EXPECT_EQ(FracCos(kHalfTurn / 4), 759250125);  // cos(pi/4)

  EXPECT_EQ(FixATan2(1, 1), 0xC910);
  EXPECT_EQ(FixATan2(kOne, kOne), 0xC910);
  EXPECT_EQ(FixATan2(0, 1), kQuarterTurn);
  EXPECT_EQ(FixATan2(-1, 0), kHalfTurn);
  EXPECT_EQ(FixATan2(0, -1), -kQuarterTurn);
  EXPECT_EQ(FixATan2(kOne, 0), 0);
  EXPECT_EQ(FixATan2(0, 0), 0);
}

// The gradient fills build their arctangent and secant tables from these calls and rely on
// the end points landing exactly on an eighth of a turn.
TEST(FixMath, GradientTableEndPoints) {
  constexpr Fixed kFullTurn = 411776;
  EXPECT_EQ(FixDiv(FixATan2(kOne, 4096 << 4), kFullTurn), 8192);
  EXPECT_EQ(FixDiv(FixATan2(kOne, 0), kFullTurn), 0);
  EXPECT_EQ(FixDiv(0x40000000, FracCos((51472 * 8192) >> 13)) - kOne, 27146);  // sec(pi/4) - 1
  EXPECT_EQ(FixDiv(0x40000000, FracCos(0)) - kOne, 0);
}

TEST(FixMath, BitStringsCountFromTheHighBitOfTheFirstByte) {
  uint8_t bits[2] = {0x80, 0x01};
  EXPECT_TRUE(BitTst(bits, 0));
  EXPECT_FALSE(BitTst(bits, 7));
  EXPECT_TRUE(BitTst(bits, 15));
  BitSet(bits, 9);
  EXPECT_EQ(bits[1], 0x41);
  BitClr(bits, 0);
  BitClr(bits, 15);
  EXPECT_EQ(bits[0], 0x00);
  EXPECT_EQ(bits[1], 0x40);
}

TEST(QuickDrawRandom, FollowsTheMultiplicativeGeneratorFromSeedOne) {
  randSeed = 1;
  EXPECT_EQ(Random(), 16807);
  EXPECT_EQ(randSeed, 16807);
  EXPECT_EQ(Random(), 15089);  // low half of 282475249
  EXPECT_EQ(randSeed, 282475249);
  EXPECT_EQ(Random(), -21287);  // low half of 1622650073
  EXPECT_EQ(randSeed, 1622650073);

  randSeed = 958682087;  // the next seed is 0x8000, whose low half would be -32768
  EXPECT_EQ(Random(), 0);
  EXPECT_EQ(randSeed, 0x8000);
}

}  // namespace
