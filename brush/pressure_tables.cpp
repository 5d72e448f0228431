/*
 * Builds, from the tablet's status block, a table of the 16.16 pressure for each raw pressure,
 * shaped by the scale and exponent in tracking_parameters. For pens that report x and y tilt, it
 * also builds a 31 x 31 grid of tilt magnitude and direction, plus index tables that split a raw
 * tilt into a grid cell and a fraction. tilt_from_xy interpolates in that grid, and
 * tilt_from_angles converts degrees directly. init_pressure_tables must run first, because it
 * allocates the pressure block that build_pressure_tables skips without.
 */
#include "brush/pressure_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "brush/pen_tablet.h"
#include "brush/tracking_parameters.h"
#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

pressure_tables_record pressure_tables = {};

namespace {

constexpr Fixed unit = 0x10000;

void build_tilt_tables() {
  // Cell (i, j) holds a y tilt of (i - 15) x 5 degrees and an x tilt of (j - 15) x 5 degrees in
  // radians, so cell (15, 15) is upright.
  for (int i = 0; i < 31; ++i) {
    for (int j = 0; j < 31; ++j) {
      const double b = (i - 15) * M_PI / 36, a = (j - 15) * M_PI / 36;
      const int magnitude = std::clamp(int(std::sqrt(a * a + b * b) * 3060 / (5 * M_PI)), 0, 255);
      double direction = std::atan2(b, a);
      // atan2 answers in (-pi, pi]; the full turn added here makes every direction land in 0..2 pi
      // before it is scaled to a byte.
      if (direction < 0) direction += 2 * M_PI;
      if (direction >= 2 * M_PI) direction -= 2 * M_PI;
      const int direction_byte = std::clamp(int(direction * 255 / (2 * M_PI)), 0, 255);
      pressure_tables.tilt_grid[i * 31 + j] = uint16_t(magnitude * 256 + direction_byte);
    }
  }
  for (int i = -100; i <= 100; ++i) {
    // A raw tilt splits as 7q + r with 0 <= r < 7, even for negatives: -10 gives r 4 and q -2.
    int remainder = ((i % 7) + 7) % 7;
    int q = (i - remainder) / 7;
    if (q < -15 || q > 15) {
      q = std::clamp(q, -15, 15);
      remainder = 0;
    }
    pressure_tables.row_offset[i + 100] = uint16_t((q + 15) * 31);
    pressure_tables.column[i + 100] = uint16_t(q + 15);
    pressure_tables.fraction[i + 100] = FixRatio(int16_t(remainder), 7);
  }
  pressure_tables.tilt_built = true;
}

// part / whole in 16.16, rounded to nearest as FixRatio rounds, for 0 < part <= whole. Drivers may report more levels than FixRatio's 16-bit arguments hold.
Fixed pressure_fraction(int32_t part, int32_t whole) {
  if (whole <= INT16_MAX) return FixRatio(int16_t(part), int16_t(whole));
  // (part x 2^17 + whole) / (2 x whole) is part / whole x 65536 rounded: 1 / 40000 gives 171072 /
  // 80000 = 2, for an exact 1.64.
  return Fixed(((int64_t(part) << 17) + whole) / (int64_t(whole) * 2));
}

// Magnitude and direction of a grid entry, in 16.16 whole units.
int32_t magnitude_of(uint16_t e) { return e >> 8; }
int32_t direction_of(uint16_t e) { return e & 0xFF; }

// Between an entry and the one a row further, the direction taking the short way past 255.
void across_rows(uint16_t e0, uint16_t e2, Fixed fy, Fixed* tilt, Fixed* bearing) {
  const int32_t m0 = magnitude_of(e0), d0 = direction_of(e0);
  int32_t d2 = direction_of(e2);
  // Treating direction 0 as 256 after a large one makes, say, 200 step up toward 256 instead of
  // sweeping back down to 0.
  if (d2 == 0 && d0 > 128) d2 = 256;
  *tilt = (magnitude_of(e2) - m0) * fy + (m0 << 16);
  *bearing = (d2 - d0) * fy + (d0 << 16);
}

}  // namespace

bool init_pressure_tables() {
  pen_tablet_status* block = tablet_status();
  if (block == nullptr) return true;
  // The block always holds at least 257 entries. It is reallocated only when it is too small, and
  // on failure the capacity drops to 0.
  const int32_t capacity = std::max<int32_t>(block->pressure_levels, 256) + 1;
  if (pressure_tables.pressure == nullptr || pressure_tables.capacity < capacity) {
    if (pressure_tables.pressure != nullptr) DisposePtr(reinterpret_cast<Ptr>(pressure_tables.pressure));
    pressure_tables.pressure = reinterpret_cast<Fixed*>(NewPtr(Size(capacity * sizeof(Fixed))));
    pressure_tables.capacity = pressure_tables.pressure != nullptr ? capacity : 0;
    if (pressure_tables.pressure == nullptr) return false;
  }
  build_pressure_tables(true);
  // Clears the top packet bit once the tables are built.
  block->packet_flags &= uint8_t(~0x80);
  return true;
}

void build_pressure_tables(bool force) {
  const pen_tablet_status* block = tablet_status();
  if (block == nullptr || pressure_tables.pressure == nullptr) return;
  const int16_t levels = block->pressure_levels;
  if (levels == pressure_tables.levels && !force) return;
  // The capacity check keeps a level count that grew since init from writing past the block.
  if (std::max<int32_t>(levels, 1) + 1 > pressure_tables.capacity) return;  // the block is too small
  pressure_tables.levels = levels;
  Fixed* table = pressure_tables.pressure;
  if (levels <= 1) {
    table[0] = table[1] = unit;
  } else {
    const int32_t t = block->pressure_threshold;
    const Fixed scale = tracking_parameters.pressure_scale;
    for (int32_t i = 0; i <= levels; ++i) {
      // A threshold at or above the level count leaves every entry 0 and never divides by a
      // non-positive whole.
      if (i <= t) {
        table[i] = 0;
        continue;
      }
      const Fixed fraction = pressure_fraction(i - t, levels - t);
      // A scale below 1 lets pressure reach full earlier: with scale 0.5, half the range already
      // reaches unit after the cap.
      const Fixed scaled = scale > 0 ? FixDiv(fraction, scale) : unit;
      table[i] = fixed_pow(std::min(scaled, unit), tracking_parameters.pressure_exponent);
    }
  }
  if ((block->capabilities & pen_reports_tilt) && !(block->capabilities & pen_tilt_as_angles))
    build_tilt_tables();
}

void tilt_from_xy(int8_t tx, int8_t ty, Fixed* tilt, Fixed* bearing) {
  const pressure_tables_record& t = pressure_tables;
  // Raw tilts are clamped to plus or minus 100 and shifted to index the 201-entry tables.
  // Neighbours one column right (+1), one row down (+31) and diagonal (+32) are held to the last
  // grid entry.
  const int x = std::clamp<int>(tx, -100, 100) + 100, y = std::clamp<int>(ty, -100, 100) + 100;
  const Fixed fx = t.fraction[x], fy = t.fraction[y];
  const int index = t.row_offset[y] + t.column[x];
  auto entry = [&](int k) { return t.tilt_grid[std::min(index + k, 31 * 31 - 1)]; };
  const uint16_t e0 = entry(0), e1 = entry(1), e2 = entry(31), e3 = entry(32);
  if (fx == 0 && fy == 0) {
    *tilt = magnitude_of(e0) << 16;
    *bearing = direction_of(e0) << 16;
  } else if (fx == 0) {
    across_rows(e0, e2, fy, tilt, bearing);
  } else if (fy == 0) {
    *tilt = (magnitude_of(e1) - magnitude_of(e0)) * fx + (magnitude_of(e0) << 16);
    *bearing = (direction_of(e1) - direction_of(e0)) * fx + (direction_of(e0) << 16);
  } else {
    Fixed left_tilt, left_bearing, right_tilt, right_bearing;
    // Bilinear: each column is interpolated down its rows with the wrap rule, then the two results
    // are blended by fx.
    across_rows(e0, e2, fy, &left_tilt, &left_bearing);
    across_rows(e1, e3, fy, &right_tilt, &right_bearing);
    *tilt = left_tilt + FixMul(right_tilt - left_tilt, fx);
    *bearing = left_bearing + FixMul(right_bearing - left_bearing, fx);
  }
}

// 16.16 fractions: altitude 90 gives tilt 0, and 15 gives 75 x 874, capped to 65535, as does any
// negative altitude. Azimuth 0 gives bearing 90 x 182 = 16380, and 180 wraps to 270 x 182 = 49140.
void tilt_from_angles(int16_t altitude, int16_t azimuth, Fixed* tilt, Fixed* bearing) {
  *tilt = altitude < 0 ? 65535 : std::clamp<int32_t>((90 - altitude) * 874, 0, 65535);
  int32_t b = 90 - azimuth;
  if (b < 0) b += 360;
  *bearing = std::clamp<int32_t>(b * 182, 0, 65535);
}
