#include "toolbox/fixmath.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int64_t kMax = INT32_MAX;
constexpr int64_t kMin = INT32_MIN;

int32_t saturate(int64_t v) { return int32_t(v > kMax ? kMax : v < kMin ? kMin : v); }

int32_t saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(kMax)) return int32_t(kMax);
  if (v <= double(kMin)) return int32_t(kMin);
  return int32_t(std::round(v));
}

// n / d rounded to nearest, halves away from zero; d is not 0.
int64_t divide_rounded(int64_t n, int64_t d) {
  bool negative = (n < 0) != (d < 0);
  uint64_t un = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
  uint64_t ud = d < 0 ? uint64_t(0) - uint64_t(d) : uint64_t(d);
  uint64_t q = un / ud;
  if ((un % ud) * 2 >= ud) ++q;
  // q fits: callers' quotients are at most 2^62.
  return negative ? -int64_t(q) : int64_t(q);
}

// (a x b) >> shift, rounded and saturated.
int32_t multiply_shifted(int32_t a, int32_t b, int shift) {
  return saturate(divide_rounded(int64_t(a) * b, int64_t(1) << shift));
}

// (a << shift) / b, rounded and saturated; division by zero by the dividend's sign.
int32_t divide_shifted(int32_t a, int32_t b, int shift) {
  if (b == 0) return a < 0 ? int32_t(kMin) : int32_t(kMax);
  return saturate(divide_rounded(int64_t(a) * (int64_t(1) << shift), b));
}

// The toolbox's pi, 0x3.2440, against the true one: angles scale by their ratio.
constexpr double kToolboxPi = 205888.0 / 65536.0;
constexpr double kRadiansPerUnit = std::numbers::pi / 205888.0;  // true radians per Fixed unit

}  // namespace

Fixed FixMul(Fixed a, Fixed b) { return multiply_shifted(a, b, 16); }
Fixed FixDiv(Fixed a, Fixed b) { return divide_shifted(a, b, 16); }
Fixed FixRatio(int16_t numer, int16_t denom) { return divide_shifted(numer, denom, 16); }

int16_t FixRound(Fixed x) { return int16_t((int64_t(x) + 0x8000) >> 16); }

int32_t Fix2Long(Fixed x) { return int32_t(divide_rounded(x, 0x10000)); }

Fixed Long2Fix(int32_t x) { return saturate(int64_t(x) * 0x10000); }

Fract Fix2Frac(Fixed x) { return saturate(int64_t(x) * 0x4000); }
Fixed Frac2Fix(Fract x) { return int32_t(divide_rounded(x, 0x4000)); }

Fract FracMul(Fract a, Fract b) { return multiply_shifted(a, b, 30); }
Fract FracDiv(Fract a, Fract b) { return divide_shifted(a, b, 30); }

Fract FracSqrt(Fract x) {
  // sqrt(x / 2^30) x 2^30 = sqrt(x x 2^30), rounded to nearest.
  uint64_t n = uint64_t(uint32_t(x)) << 30;
  uint64_t r = uint64_t(std::sqrt(double(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  if (n - r * r > r) ++r;  // n is nearer (r + 1)^2 than r^2
  return Fract(uint32_t(r));
}

Fract FracSin(Fixed radians) { return saturate(std::sin(radians * kRadiansPerUnit) * 0x40000000); }
Fract FracCos(Fixed radians) { return saturate(std::cos(radians * kRadiansPerUnit) * 0x40000000); }

Fixed FixATan2(int32_t x, int32_t y) {
  if (x == 0 && y == 0) return 0;
  return saturate(std::atan2(double(y), double(x)) / std::numbers::pi * kToolboxPi * 65536.0);
}

double Fix2X(Fixed x) { return x / 65536.0; }
Fixed X2Fix(double x) { return saturate(x * 65536.0); }
double Frac2X(Fract x) { return x / 1073741824.0; }
Fract X2Frac(double x) { return saturate(x * 1073741824.0); }

namespace {
uint8_t* bit_byte(void* bytes, int32_t bit) { return static_cast<uint8_t*>(bytes) + (bit >> 3); }
uint8_t bit_mask(int32_t bit) { return uint8_t(0x80 >> (bit & 7)); }
}  // namespace

bool BitTst(const void* bytes, int32_t bit) {
  return (*bit_byte(const_cast<void*>(bytes), bit) & bit_mask(bit)) != 0;
}
void BitSet(void* bytes, int32_t bit) { *bit_byte(bytes, bit) |= bit_mask(bit); }
void BitClr(void* bytes, int32_t bit) { *bit_byte(bytes, bit) &= uint8_t(~bit_mask(bit)); }
