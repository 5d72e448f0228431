/*
 * Running-sum box means along one line, reading from a copy so that new means never feed the sums,
 * and the split of a smoothing radius into a half-width and a pass count.
 */
#include "effects/box_filter_line.h"

#include <algorithm>

namespace {

int32_t value_at(const int32_t* line, int32_t count, int32_t at, bool wrap) {
  if (at >= 0 && at < count) return line[at];
  if (wrap) return line[((at % count) + count) % count];
  return line[at < 0 ? 0 : count - 1];
}

}  // namespace

void box_filter_line(int32_t* line, int32_t* scratch, int32_t count, int32_t k, bool wrap) {
  std::copy_n(line, count, scratch);
  int64_t sum = 0;
  for (int32_t i = -k; i <= k; ++i) sum += value_at(scratch, count, i, wrap);
  const int64_t n = 2 * k + 1;
  for (int32_t i = 0; i < count; ++i) {
    line[i] = int32_t(sum / n);
    // The window slides one step: with k = 1 and no wrap, {3, 6, 9} becomes 4, 6, 8.
    sum += value_at(scratch, count, i + k + 1, wrap) - value_at(scratch, count, i - k, wrap);
  }
}

box_passes box_passes_of(Fixed smoothing) {
  const int32_t r = smoothing >> 16;
  if (r < 3) return {r, 1};
  // For example, radius 10 gives two passes of half-width 7.
  return {71 * r / 100, 2};
}
