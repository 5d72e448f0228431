/*
 * Performs in-place radix-2 Fourier transforms of complex float data, both one-dimensional and
 * over an n x n grid, rows first and then columns. A cached cosine table supplies both cosines and
 * sines; it is rebuilt only when n changes and is freed by release_fft_table. n must be a power of
 * two, since table indices wrap with & (n - 1).
 */
#include "materials/libraries/spectrum_transform.h"

#include <cmath>
#include <utility>

#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

enum : int16_t { no_memory_message = 11, no_column_memory_message = 1 };
enum : int16_t { inverse_progress_message = 399, forward_progress_message = 400 };
constexpr int16_t message_list = 1;

// cos(2 pi k / n) for k = 0 .. n - 1; the sines are read a quarter of a period away.
float* cosine_table = nullptr;
int32_t cosine_table_size = 0;

// A table of the same size is reused. Any other size frees the old table first, so a failed
// allocation leaves no table and size 0.
bool ensure_cosine_table(int32_t n) {
  if (cosine_table != nullptr && cosine_table_size == n) return true;
  release_fft_table();
  cosine_table = reinterpret_cast<float*>(NewPtr(Size(n) * Size(sizeof(float))));
  if (cosine_table == nullptr) return false;
  cosine_table_size = n;
  for (int32_t k = 0; k < n; ++k) cosine_table[k] = float(std::cos(2.0 * M_PI * double(k) / double(n)));
  return true;
}

// Swaps each index with its bit-reversed partner exactly once (only when i < j), so the
// butterflies can then run in place in order of span.
void bit_reverse(complex_f32* data, int32_t n) {
  for (int32_t i = 1, j = 0; i < n; ++i) {
    int32_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
}

void begin_transform_progress(int16_t flag) {
  Str255 text;
  GetIndString(text, message_list, flag == 0 ? forward_progress_message : inverse_progress_message);
  begin_progress(text);
}

// The transform does not stop for a cancel: the marker only moves.
void report_fraction(int32_t done, int32_t total) {
  progress.no_cancel_check = 1;
  update_progress(uint16_t(int64_t(done) * progress_complete / total));
  progress.no_cancel_check = 0;
}

}  // namespace

void release_fft_table() {
  if (cosine_table != nullptr) DisposePtr(reinterpret_cast<Ptr>(cosine_table));
  cosine_table = nullptr;
  cosine_table_size = 0;
}

bool fft_1d(complex_f32* data, int32_t n, int16_t flag) {
  if (!ensure_cosine_table(n)) {
    SysBeep(1);
    return false;
  }
  bit_reverse(data, n);
  // The sine is the cosine three quarters of a period on (the + sign) or a quarter on (the - sign).
  const int32_t sine_shift = flag == 0 ? 3 * n / 4 : n / 4;
  for (int32_t span = 2; span <= n; span <<= 1) {
    const int32_t half = span >> 1, stride = n / span;
    for (int32_t j = 0; j < half; ++j) {
      const int32_t t = j * stride;
      // Example: n 8, t 1. k = cos(π/4); with flag 0, s = table[7] = sin(π/4), and with any other
      // flag, s = table[3] = -sin(π/4). So flag 0 multiplies by e^(iθ) and the other flags by
      // e^(-iθ).
      const float k = cosine_table[t], s = cosine_table[(t + sine_shift) & (n - 1)];
      for (int32_t i = j; i < n; i += span) {
        complex_f32& a = data[i];
        complex_f32& b = data[i + half];
        const float x = b.re, y = b.im;
        // w b with three multiplications.
        const float shared = (s + k) * y;
        // Expanded, re = xk - ys and im = xs + yk, the product of b with k + is.
        const float re = (y + x) * k - shared, im = (x - y) * s + shared;
        b = {a.re - re, a.im - im};
        a = {a.re + re, a.im + im};
      }
    }
  }
  // Scaling by 1/√n in each direction makes the two transforms inverses with no further factor;
  // for example, n 4 scales by 0.5.
  const float scale = float(1.0 / std::sqrt(double(n)));
  for (int32_t i = 0; i < n; ++i) data[i] = {data[i].re * scale, data[i].im * scale};
  return true;
}

bool fft_2d(complex_f32* grid, int32_t n, int16_t flag, bool quiet) {
  if (!quiet) begin_transform_progress(flag);
  bool done = true;
  for (int32_t row = 0; row < n && done; ++row) {
    done = fft_1d(grid + int64_t(row) * n, n, flag);
    // Rows fill the first half of the progress marker and columns the second half.
    if (!quiet) report_fraction(row, 2 * n);
  }
  if (!done) {
    if (!quiet) end_progress();
    report_error(no_memory_message);
    return false;
  }
  auto* column = reinterpret_cast<complex_f32*>(NewPtr(Size(n) * Size(sizeof(complex_f32))));
  if (column == nullptr) {
    if (!quiet) end_progress();
    report_error(no_column_memory_message);
    return false;
  }
  for (int32_t x = 0; x < n; ++x) {
    for (int32_t y = 0; y < n; ++y) column[y] = grid[int64_t(y) * n + x];
    // The row pass already built the table for this n, so this call cannot fail and its result
    // goes unchecked.
    fft_1d(column, n, flag);
    for (int32_t y = 0; y < n; ++y) grid[int64_t(y) * n + x] = column[y];
    if (!quiet) report_fraction(n + x, 2 * n);
  }
  DisposePtr(reinterpret_cast<Ptr>(column));
  if (!quiet) end_progress();
  return true;
}
