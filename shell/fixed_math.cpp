#include "shell/fixed_math.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "toolbox/fixmath.h"

int16_t round_float(float value) {
  double rounded = std::trunc(value >= 0 ? double(value) + 0.5 : double(value) - 0.5);
  if (std::isnan(rounded)) return 0;
  if (rounded > 32767.0) return INT16_MAX;
  if (rounded < -32768.0) return INT16_MIN;
  return int16_t(rounded);
}

void swap_bytes2(void* value) {
  auto* b = static_cast<uint8_t*>(value);
  std::swap(b[0], b[1]);
}

void swap_bytes4(void* value) {
  auto* b = static_cast<uint8_t*>(value);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

Fixed fixed_mul(Fixed a, Fixed b) { return FixMul(a, b); }
Fixed fixed_div(Fixed a, Fixed b) { return FixDiv(a, b); }
Fract fract_mul(Fract a, Fract b) { return FracMul(a, b); }
Fract fract_div(Fract a, Fract b) { return FracDiv(a, b); }
Fract fract_sqrt(Fract x) { return FracSqrt(x); }

namespace {

// A 16.16 argument enters the runtime's mathematics through a single-precision float.
double fixed_to_double(Fixed x) { return double(float(x)) / 65536.0; }

Fixed double_to_fixed(double v) {
  if (v > 32767.9999847) return INT32_MAX;
  if (v < -32768.0) return INT32_MIN;
  return Fixed(std::trunc(v * 65536.0 + 0.5));
}

}  // namespace

Fixed fixed_pow(Fixed x, Fixed y) {
  if (x < 21) return 0;
  return double_to_fixed(std::pow(fixed_to_double(x), fixed_to_double(y)));
}

Fixed fixed_exp(Fixed x) { return double_to_fixed(std::exp(fixed_to_double(x))); }

Fixed fixed_log(Fixed x) {
  if (x <= 0) return INT32_MIN;
  return double_to_fixed(std::log(fixed_to_double(x)));
}

Fixed fract_hypot(Fixed dx, Fixed dy) {
  auto magnitude = [](Fixed v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); };
  Fixed a = magnitude(dx), b = magnitude(dy);
  if (a > b) std::swap(a, b);
  if (b == 0) return 0;
  Fract q = FracDiv(a, b);
  Fract q2 = FracMul(q, q);
  return FracMul(b, FracSqrt(Fract(uint32_t(q2) + 0x40000000u)));
}

namespace {

// Square-root starts for a 7-bit normalised mantissa m: floor(16 x sqrt(m + 0.5) + 0.02).
// The high table covers m = 128 to 255 (181 to 255), the low one m = 64 to 127 (128 to 180).
struct isqrt_tables {
  std::array<uint8_t, 128> high;
  std::array<uint8_t, 64> low;
};

const isqrt_tables& square_root_starts() {
  static const isqrt_tables tables = [] {
    auto start = [](int m) { return uint8_t(std::floor(16.0 * std::sqrt(m + 0.5) + 0.02)); };
    isqrt_tables t{};
    for (int j = 0; j < 128; ++j) t.high[size_t(j)] = start(128 + j);
    for (int i = 0; i < 64; ++i) t.low[size_t(i)] = start(64 + i);
    return t;
  }();
  return tables;
}

}  // namespace

int16_t isqrt_fixed(int32_t n) {
  if (n < 1) return 0;
  const isqrt_tables& tables = square_root_starts();
  // Normalise n by pairs of bits (k pairs) until its top set bit is bit 31 or 30 of a 32-bit
  // word; the seven bits below the top one pick the start t, about 16 x sqrt of the top byte.
  uint32_t v = uint32_t(n);
  int k = 0;
  uint32_t t;
  if (v & 0x40000000u) {
    t = tables.low[((v << 1) >> 25) - 64];
  } else {
    for (;;) {
      uint32_t shifted = v << 2;
      ++k;
      if (shifted & 0x80000000u) {
        t = tables.high[(v >> 22) & 0x7F];
        break;
      }
      if (shifted & 0x40000000u) {
        t = tables.low[((v << 3) >> 25) - 64];
        break;
      }
      v = shifted;
    }
  }
  int64_t s = int64_t(t * 256) >> k;
  return int16_t(s - (((s * s - n) >> 1) / s));
}
