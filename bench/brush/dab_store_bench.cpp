// Dabs per second stored into a 2048 x 2048 image with every tile in memory, for a few methods,
// beside copying the same rows of pixels into a flat image with memcpy.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#include "brush/brush_methods.h"
#include "brush/dab_placement.h"
#include "brush/dab_tables.h"
#include "brush/dab_values.h"
#include "imagestore/density_tables.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t side = 2048;
constexpr int16_t dab_side = 21;  // a disc of radius 10
constexpr int32_t image_tiles = ((side + tile_side - 1) / tile_side) * ((side + tile_side - 1) / tile_side);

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

struct image_setup {
  image_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + Size(image_tiles + 40) * tile_buffer_bytes + 4'000'000);
    init_tile_pool();
    density.resize(256);
    inverse.resize(size_t(generated_inverse_count()));
    make_density_table(density.data());
    make_inverse_density_table(inverse.data(), generated_inverse_count());
    set_density_tables(density.data(), inverse.data(), generated_inverse_count());
    image = new_image(side, side, nullptr);
    fill_image_rect(image, {0, 0, side, side}, 0x00FFFFFF, true, false);
    current_document = image;
    const std::vector<uint8_t> grid = disc_coverage();
    dab = pack_dab_grid(grid.data(), dab_side, dab_side, dab_side, 10, 10, 10 << 16, 0, 0, 1);
    dab_values.colour = 0x00804020;
    set_dab_amounts(0x8000, 0xC000);
  }
  ~image_setup() {
    DisposeHandle(dab);
    current_document = nullptr;
    dispose_image_record(image);
    discard_tile_pool();
  }
  std::vector<int16_t> density;
  std::vector<uint8_t> inverse;
  image_record* image = nullptr;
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
