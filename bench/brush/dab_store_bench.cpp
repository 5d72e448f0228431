// Dabs per second stored into a 2048 x 2048 image with every tile in memory, for a few methods,
// beside copying the same rows of pixels into a flat image with memcpy.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "brush/brush_methods.h"
#include "brush/dab_placement.h"
#include "brush/dab_tables.h"
#include "brush/dab_values.h"
#include "bench_image.h"

namespace {

constexpr int16_t side = 2048;
constexpr int16_t dab_side = 21;  // a disc of radius 10

// The dab's positions: a walk over the image in steps of 37 pixels, wrapping at its edges.
Point dab_position(int64_t k) {
  return {int16_t((k * 37 / side * 29) % side), int16_t((k * 37) % side)};
}

std::vector<uint8_t> disc_coverage() {
  std::vector<uint8_t> grid(size_t(dab_side) * dab_side);
  for (int v = 0; v < dab_side; ++v)
    for (int h = 0; h < dab_side; ++h) {
      const int d2 = (v - 10) * (v - 10) + (h - 10) * (h - 10);
      grid[size_t(v * dab_side + h)] = d2 > 100 ? 0 : uint8_t(255 - d2 * 2);
    }
  return grid;
}

struct image_setup : bench_image {
  image_setup() : bench_image(side) {
    const std::vector<uint8_t> grid = disc_coverage();
    dab = pack_dab_grid(grid.data(), dab_side, dab_side, dab_side, 10, 10, 10 << 16, 0, 0, 1);
    dab_values.colour = 0x00804020;
    set_dab_amounts(0x8000, 0xC000);
  }
  ~image_setup() { DisposeHandle(dab); }
  Handle dab = nullptr;
};

template <int16_t method>
void BM_store_dabs(benchmark::State& state) {
  image_setup setup;
  current_pen_method.version = 1;
  current_pen_method.method = method;
  select_span_procs();
  int64_t k = 0;
  for (auto _ : state) {
    Rect damage;
    benchmark::DoNotOptimize(store_dab(setup.dab, dab_position(k++), setup.image, &damage));
  }
  state.SetItemsProcessed(state.iterations());
}

// The yardstick: the dab's rows of pixels copied into a flat image.
void BM_copy_dab_rows(benchmark::State& state) {
  std::vector<uint32_t> image(size_t(side) * side, 0x00FFFFFF);
  std::array<uint32_t, dab_side> row{};
  row.fill(0x00804020);
  int64_t k = 0;
  for (auto _ : state) {
    const Point p = dab_position(k++);
    const int top = std::min(p.v, int16_t(side - dab_side)), left = std::min(p.h, int16_t(side - dab_side));
    for (int v = 0; v < dab_side; ++v)
      std::memcpy(&image[size_t(top + v) * side + size_t(left)], row.data(), sizeof(row));
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_copy_dab_rows)->Name("dab_store_r10/reference");
BENCHMARK(BM_store_dabs<2>)->Name("dab_store_r10/soft_cover");
BENCHMARK(BM_store_dabs<3>)->Name("dab_store_r10/build_up");
BENCHMARK(BM_store_dabs<8>)->Name("dab_store_r10/grain_threshold");
BENCHMARK(BM_store_dabs<28>)->Name("dab_store_r10/soft_mask");

}  // namespace
