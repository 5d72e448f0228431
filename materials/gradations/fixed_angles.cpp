/*
 * Builds two tables once, on the first call to tables(), through a function-local static. The
 * arctangent table is indexed by the ratio small / larger in 4096ths. The secant table is indexed
 * by angles up to an eighth of a turn in 65536ths. fixed_atan2 brings each octant down to a ratio
 * no greater than 1, looks up that angle and shifts it by the octant's offset. fixed_hypot finds
 * the angle whose tangent is small / big, then multiplies the larger component by that angle's
 * secant.
 */
#include "materials/gradations/fixed_angles.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "toolbox/fixmath.h"

namespace {

constexpr Fixed full_turn = 411776;     // 2 pi in 16.16, the toolbox's pi
constexpr int32_t ratio_steps = 4096;   // the arctangent table's step: ratio i / 4096
constexpr int32_t eighth_turn = 8192;   // atan(1) in 65536ths of a turn

struct angle_tables {
  std::array<uint16_t, ratio_steps + 1> arctangent{};   // atan(i / 4096) in 65536ths of a turn
  std::array<uint16_t, eighth_turn + 1> secant_less_one{};  // sec(j / 65536 turn) - 1 in 16.16
};

const angle_tables& tables() {
  static const angle_tables made = [] {
    angle_tables t;
    for (int32_t i = 0; i <= ratio_steps; ++i)
      t.arctangent[size_t(i)] = uint16_t(FixDiv(FixATan2(0x10000, i << 4), full_turn));
    for (int32_t j = 0; j <= eighth_turn; ++j) {
      const Fixed angle = (51472 * j) >> 13;
      // FracCos returns a Fract, whose one is 0x40000000, so this FixDiv gives the secant in
      // 16.16. Subtracting one keeps the value small enough for a uint16, since the secant is at
      // most about 1.414 up to an eighth turn.
      t.secant_less_one[size_t(j)] = uint16_t(FixDiv(0x40000000, FracCos(angle)) - 0x10000);
    }
    return t;
  }();
  return made;
}

// atan(small / larger) in 65536ths of a turn, for 0 <= small <= larger, larger > 0.
int32_t arctangent_of(int32_t small, int32_t larger) {
  // Because small <= larger, the index stays within 0..4096. The 64-bit product avoids overflow
  // for large components.
  return tables().arctangent[size_t(int64_t(small) * ratio_steps / larger)];
}

}  // namespace

int16_t fixed_atan2(int32_t dy, int32_t dx) {
  int32_t turn;
  if (dy == 0) {
    // With dy zero, a negative dx gives a half turn and anything else gives 0, including the zero
    // vector.
    turn = dx < 0 ? -32768 : 0;
  } else if (dy > 0) {
    if (dx > 0)
      turn = dx < dy ? 16384 - arctangent_of(dx, dy) : arctangent_of(dy, dx);
    else if (dx == 0)
      turn = 16384;
    else
      turn = -dx < dy ? arctangent_of(-dx, dy) + 16384 : 32768 - arctangent_of(dy, -dx);
  } else {
    const int32_t up = -dy;
    if (dx > 0)
      turn = dx < up ? arctangent_of(dx, up) + 49152 : -arctangent_of(up, dx);
    else if (dx == 0)
      turn = -16384;
    else
      turn = -dx < up ? 49152 - arctangent_of(-dx, up) : arctangent_of(up, -dx) + 32768;
  }
  // Offsets such as 49152 go beyond int16, so the value wraps through uint16. For example, 49152 +
  // a becomes -16384 + a.
  return int16_t(uint16_t(uint32_t(turn)));
}

Fixed fixed_hypot(int32_t dx, int32_t dy) {
  const int64_t a = std::llabs(dx), b = std::llabs(dy);
  const int64_t big = std::max(a, b), small = std::min(a, b);
  // The zero vector has length 0 and no table look-up.
  if (big == 0) return 0;
  const uint16_t alpha = tables().arctangent[size_t(small * ratio_steps / big)];
  // big is the length times cos(alpha), so multiplying by sec(alpha) restores the length. For (3,
  // 4), big is 4 and sec is 1.25, giving 5 in 16.16 (327680).
  const int64_t length = big * (int64_t(tables().secant_less_one[alpha]) + 0x10000);
  return Fixed(std::min<int64_t>(length, 0x7FFFFFFF));
}
