#include "materials/vector_lookups.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "toolbox/fixmath.h"

namespace {

constexpr int32_t ratio_steps = 4096;         // the ratio smaller / larger in 4096ths
constexpr int32_t eighth_turn = 8192;         // in 65536ths of a turn
constexpr Fixed full_turn_radians = 411776;   // 2 pi in the toolbox's 16.16
constexpr Fixed eighth_turn_radians = 51472;  // pi / 4

struct length_tables {
  // Entry i: the angle whose tangent is i / 4096, in 65536ths of a turn (0 to 8192).
  std::array<uint16_t, ratio_steps + 1> arctangent;
  // Entry j: sec - 1 of the angle j / 65536 turn, in 16.16 (0 to about 0.4142).
  std::array<uint16_t, eighth_turn + 1> secant;
};

const length_tables& tables() {
  static const length_tables built = [] {
    length_tables t;
    for (int32_t i = 0; i <= ratio_steps; ++i)
      t.arctangent[size_t(i)] = uint16_t(FixDiv(FixATan2(0x10000, i << 4), full_turn_radians));
    for (int32_t j = 0; j <= eighth_turn; ++j) {
      const Fixed radians = Fixed((int64_t(eighth_turn_radians) * j) >> 13);
      t.secant[size_t(j)] = uint16_t(FixDiv(0x40000000, FracCos(radians)) - 0x10000);
    }
    return t;
  }();
  return built;
}

}  // namespace

Fixed fixed_hypot(int16_t dx, int16_t dy) {
  const int32_t a = std::abs(int32_t(dx)), b = std::abs(int32_t(dy));
  const int32_t big = std::max(a, b), small = std::min(a, b);
  if (big == 0) return 0;
  const length_tables& t = tables();
  const uint16_t angle = t.arctangent[size_t(small * ratio_steps / big)];
  const int64_t length = int64_t(big) * (int64_t(t.secant[angle]) + 0x10000);
  return Fixed(std::min<int64_t>(length, INT32_MAX));
}
