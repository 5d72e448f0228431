/*
 * Keeps one set of lookup tables for the NTSC (YIQ) or PAL (YUV) constants and uses it to bring
 * each pixel's luminance and chroma within limits. build_video_colour_tables allocates the tables
 * once and refills them only when the mode changes. limit_video_colours reads the tables and uses
 * chroma_isqrt for the chroma amplitude, so a build must come first; free_video_colour_tables ends
 * their use.
 */
#include "effects/video_colours.h"

#include <algorithm>
#include <cmath>

#include "shell/fixed_math.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

// 8192 stands for 1.0, 100 units of the signal above its set-up level.
struct video_tables {
  int16_t table[9][256];  // Y, then the two chroma components, from R, G and B each
  Fixed gamma;
  int32_t chroma_limit;
  int32_t chroma_limit_squared;
  int32_t ceiling;  // 120 units, the composite peak
  int16_t mode;
};

struct video_standard {
  double matrix[9];
  double gamma;
  double setup;  // black level
};
constexpr video_standard standards[2] = {
    {{0.2989, 0.5866, 0.1144, 0.5959, -0.2741, -0.3218, 0.2113, -0.5227, 0.3113}, 2.2, 7.5},    // YIQ
    {{0.2989, 0.5866, 0.1144, -0.1473, -0.2891, 0.4364, 0.6149, -0.5145, -0.1004}, 2.8, 0.0},  // YUV
};

video_tables* tables = nullptr;
int32_t builds = 0;

void fill_tables(const video_standard& standard) {
  for (int k = 0; k < 9; ++k)
    for (int i = 0; i < 256; ++i)
      tables->table[k][i] = int16_t(standard.matrix[k] * std::pow(i / 255.0, 1.0 / standard.gamma) * 8192.0);
  tables->gamma = Fixed(standard.gamma * 65536.0 + 0.5);
  tables->chroma_limit = int32_t(409600.0 / (100.0 - standard.setup));
  tables->chroma_limit_squared = tables->chroma_limit * tables->chroma_limit;
  // For YIQ's set-up of 7.5 the ceiling is 112.5 x 8192 / 92.5 = 9963 and the chroma limit 4428;
  // for YUV they are 9830 and 4096.
  tables->ceiling = int32_t((120.0 - standard.setup) * 8192.0 / (100.0 - standard.setup));
}

// 16 sqrt(t + 0.5) for a top byte t from 64 to 255.
struct root_estimates {
  uint8_t entry[192];
  root_estimates() {
    for (int t = 64; t < 256; ++t) entry[t - 64] = uint8_t(std::min(255.0, 16.0 * std::sqrt(t + 0.5)));
  }
};

}  // namespace

bool build_video_colour_tables(int16_t mode) {
  if (mode != video_ntsc && mode != video_pal) return false;
  if (tables == nullptr) {
    tables = reinterpret_cast<video_tables*>(NewPtr(sizeof(video_tables)));
    if (tables == nullptr) return false;
    tables->mode = -1;
  }
  if (tables->mode == mode) return true;
  // Mode 1 takes the first standard, mode 2 the second.
  fill_tables(standards[mode - 1]);
  tables->mode = mode;
  // Counted only when the tables were actually filled.
  ++builds;
  return true;
}

void free_video_colour_tables() {
  if (tables != nullptr) DisposePtr(reinterpret_cast<Ptr>(tables));
  tables = nullptr;
}

int32_t video_table_builds() { return builds; }

int32_t chroma_isqrt(int32_t x) {
  if (x < 1) return 0;
  static const root_estimates estimates;
  uint32_t scaled = uint32_t(x);
  int k = 0;
  // Shifts x two bits at a time until its top byte is at least 64, so scaled is x x 4^k and its
  // root is the table estimate shifted back by k.
  for (; (scaled >> 24) < 64; ++k) scaled <<= 2;
  int64_t e = (int64_t(estimates.entry[(scaled >> 24) - 64]) << 8) >> k;
  // One Newton step. Example: x = 100 needs k = 12 and has top byte 100; entry 160, shifted left
  // by 8 and then right by 12, gives 10, which the step keeps.
  e -= ((e * e - x) / 2) / e;
  return int32_t(e);
}

void limit_video_colours(const uint32_t* source, uint32_t* destination, int16_t count) {
  const video_tables& t = *tables;
  const int32_t ceiling = t.ceiling, limit = t.chroma_limit, limit_squared = t.chroma_limit_squared;
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t pixel = source[i];
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    const int32_t y = t.table[0][r] + t.table[1][g] + t.table[2][b];
    const int32_t c1 = t.table[3][r] + t.table[4][g] + t.table[5][b];
    const int32_t c2 = t.table[6][r] + t.table[7][g] + t.table[8][b];
    const int32_t chroma_squared = c1 * c1 + c2 * c2;
    const int32_t headroom_squared = (ceiling - y) * (ceiling - y);
    Fixed ratio = 0;
    // When the headroom above the luminance is smaller than the chroma limit, the pixel is judged
    // by its composite peak, y plus chroma, against the ceiling; otherwise by its chroma against
    // the limit.
    if (headroom_squared < limit_squared) {
      // Little headroom above the luminance: the composite peak is what goes too high.
      if (chroma_squared > headroom_squared) {
        const int32_t peak = y + chroma_isqrt(chroma_squared);
        if (peak > ceiling) ratio = FixRatio(int16_t(ceiling), int16_t(peak));
      }
    } else if (chroma_squared > limit_squared) {
      const int32_t chroma = chroma_isqrt(chroma_squared);
      if (chroma > limit) ratio = FixRatio(int16_t(limit), int16_t(chroma));
    }
    // A ratio of 0 means the pixel is within both limits and is copied as it is.
    if (ratio == 0) {
      destination[i] = pixel;
      continue;
    }
    // The tables raise bytes to 1 / gamma, so scaling every byte by ratio^gamma scales Y and both
    // chroma components by ratio. Example: YUV chroma 5000 against limit 4096 gives a ratio of
    // 0.819 and bytes multiplied by about 0.572.
    const int64_t f = fixed_pow(ratio, t.gamma);
    auto darken = [f](int byte) { return uint32_t((byte * f + 32768) >> 16); };
    destination[i] = (pixel & 0xFF000000) | darken(r) << 16 | darken(g) << 8 | darken(b);
  }
}
