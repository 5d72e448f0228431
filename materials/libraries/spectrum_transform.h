// The fast Fourier transform of the random pattern generator: in place over complex single-
// precision pairs, radix 2, each result scaled by 1 / sqrt(n) so that both directions keep the
// energy. Flag 0 sums with e^(+2 pi i m k / n), flag 1 with e^(-2 pi i m k / n).
#pragma once

#include <cstdint>

struct complex_f32 {
  float re;
  float im;
};

// n a power of two. False, with the data untransformed, when the table of cosines cannot be had
// (it is kept between calls while n stays the same).
bool fft_1d(complex_f32* data, int32_t n, int16_t flag);
// Every row, then every column of the n x n grid. Unless quiet, progress with message 400 (flag
// 0) or 399 (flag 1). False when a row fails (message 11) or there is no memory for the column
// buffer (message 1): the grid is then not the transform.
bool fft_2d(complex_f32* grid, int32_t n, int16_t flag, bool quiet);

// Frees the kept table of cosines.
void release_fft_table();
