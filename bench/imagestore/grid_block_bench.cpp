// The display grid's block over a 4096 x 4096 rectangle, at full size and reduced by 4, beside
// pixman filling the same background and line rectangles.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "imagestore/rulers/grid.h"

namespace {

constexpr int16_t grid_side = 4096;
constexpr int grid_step = 12;

void count_pixels(benchmark::State& state, int64_t side) {
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void grid_block(benchmark::State& state, int16_t n) {
  const int32_t side = grid_side / n;
  std::vector<uint32_t> block(size_t(side) * side);
  const Rect rect = {0, 0, grid_side, grid_side};
  for (auto _ : state) {
    render_grid_block_reduced(default_grid, block.data(), rect, n, side);
    benchmark::DoNotOptimize(block.data());
  }
  count_pixels(state, side);
}

// The same pixels as fills: the background, then one rectangle a line each way.
void pixman_fills(benchmark::State& state, int n) {
  const int side = grid_side / n;
  std::vector<uint32_t> block(size_t(side) * side);
  const int stride = side;  // in 32-bit words
  for (auto _ : state) {
    pixman_fill(block.data(), stride, 32, 0, 0, side, side, default_grid.background_colour);
    for (int at = grid_step - 1; at < grid_side; at += grid_step) {
      const int line = at / n;
      pixman_fill(block.data(), stride, 32, line, 0, 1, side, default_grid.line_colour);
      pixman_fill(block.data(), stride, 32, 0, line, side, 1, default_grid.line_colour);
    }
    benchmark::DoNotOptimize(block.data());
  }
  count_pixels(state, side);
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("GridBlock/reference", [](benchmark::State& s) { pixman_fills(s, 1); });
  benchmark::RegisterBenchmark("GridBlock/full_size", [](benchmark::State& s) { grid_block(s, 1); });
  benchmark::RegisterBenchmark("GridBlockReduced4/reference", [](benchmark::State& s) { pixman_fills(s, 4); });
  benchmark::RegisterBenchmark("GridBlockReduced4/reduced_by_4", [](benchmark::State& s) { grid_block(s, 4); });
  return true;
}();

}  // namespace
