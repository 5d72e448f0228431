// The dither noise table: rounding offsets that the blends take one at a time, in a cycle.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// 191 offsets, each 5461..27306 (a sixth to five sixths of the blend unit 32768), read in turn
// from `current`, which wraps from `end` back to `first`. The start-up fills the table once
// (init_dither_noise, in the brush engine) and may point `first` at a block of its own; until
// then the table holds 16384, one half, so that a blend before start-up rounds to nearest.
struct dither_noise_table {
  int32_t* first;
  int32_t* current;
  int32_t* end;
};

constexpr int dither_noise_count = 191;

extern dither_noise_table dither_noise;

// The offset under the cursor; moves the cursor on by one.
inline int32_t next_dither_noise() {
  const int32_t noise = *dither_noise.current;
  if (++dither_noise.current == dither_noise.end) dither_noise.current = dither_noise.first;
  return noise;
}

// The next `count` offsets into out, as `count` calls of next_dither_noise would give them.
inline void take_dither_noise(int32_t* out, int count) {
  while (count > 0) {
    const int run = int(std::min<std::ptrdiff_t>(count, dither_noise.end - dither_noise.current));
    std::copy(dither_noise.current, dither_noise.current + run, out);
    out += run;
    count -= run;
    dither_noise.current += run;
    if (dither_noise.current == dither_noise.end) dither_noise.current = dither_noise.first;
  }
}

// Whether every offset of the table lies in 0..32767, as the start-up's do.
inline bool dither_noise_fits_15_bits() {
  uint32_t bits = 0;
  for (const int32_t* offset = dither_noise.first; offset != dither_noise.end; ++offset) bits |= uint32_t(*offset);
  return (bits & ~uint32_t(0x7FFF)) == 0;
}
