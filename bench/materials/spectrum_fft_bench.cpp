// The random pattern's two-dimensional transform of a 2,048 x 2,048 grid, beside FFTW's single-
// precision plan of the same size (estimated, not measured, as a program that plans once would).
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <cmath>
#include <vector>

#include "materials/libraries/spectrum_transform.h"

namespace {

constexpr int32_t fft_side = 2048;

std::vector<complex_f32> fft_bench_grid() {
  std::vector<complex_f32> grid(size_t(fft_side) * fft_side);
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = {float(std::sin(double(i) * 0.001)), float(i % 97) / 97.0f};
  return grid;
}

void BM_fft_2d(benchmark::State& state) {
  std::vector<complex_f32> grid = fft_bench_grid();
  for (auto _ : state) {
    fft_2d(grid.data(), fft_side, 0, true);
    benchmark::DoNotOptimize(grid.data());
  }
}
BENCHMARK(BM_fft_2d)->Unit(benchmark::kMillisecond);

void BM_fft_2d_reference(benchmark::State& state) {
  std::vector<complex_f32> grid = fft_bench_grid();
  auto* data = reinterpret_cast<fftwf_complex*>(grid.data());
  fftwf_plan plan = fftwf_plan_dft_2d(fft_side, fft_side, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(grid.data());
  }
  fftwf_destroy_plan(plan);
}
BENCHMARK(BM_fft_2d_reference)->Unit(benchmark::kMillisecond);

}  // namespace
