// Rows of a 40-tile image written and read through the tile store, with every tile in memory
// and while paging through twelve buffers, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t wide = 8 * 120, high = 5 * 120;

// A pool of `buffers` buffers (free memory beyond them is the reserve) and a grid of the image.
struct store_setup {
  explicit store_setup(int32_t buffers) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + Size(buffers) * tile_buffer_bytes + 204'096);
    init_tile_pool();  // makes at most 30 at once: room is left for the rest to grow into
    heap_budget_set(heap_bytes_in_use() + Size(buffers - tile_pool_state().buffer_count) * tile_buffer_bytes + 204'096);
    make_tile_grid(&grid, nullptr, wide, high, tiles_cleared);
    // Every tile written once, so that a paged-out tile has a copy to read back.
    std::vector<uint32_t> row(wide, 0x0010'2030);
    for (int16_t y = 0; y < high; ++y) write_pixel_row(&grid, y, 0, wide, row.data());
  }
  ~store_setup() {
    free_tile_grid(&grid);
    discard_tile_pool();
  }
  tile_grid grid;
};

void count_rows(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * high);
  state.SetBytesProcessed(state.iterations() * high * wide * 4);
}

void copy_rows(benchmark::State& state) {
  std::vector<uint32_t> image(size_t(wide) * high, 1), row(wide);
  for (auto _ : state) {
    for (int32_t y = 0; y < high; ++y) std::memcpy(&image[size_t(y) * wide], row.data(), size_t(wide) * 4);
    benchmark::DoNotOptimize(image.data());
  }
  count_rows(state);
}

template <bool write>
void store_rows(benchmark::State& state, int32_t buffers) {
  store_setup store(buffers);
  std::vector<uint32_t> row(wide, 0x00FF'8040);
  for (auto _ : state) {
    for (int16_t y = 0; y < high; ++y) {
      if (write)
        write_pixel_row(&store.grid, y, 0, wide, row.data());
      else
        read_pixel_row(&store.grid, y, 0, wide, row.data());
    }
    benchmark::DoNotOptimize(row.data());
  }
  count_rows(state);
  state.counters["buffers"] = tile_pool_state().buffer_count;
  state.counters["paging"] = tile_pool_state().paging;
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("TileRows/reference", copy_rows);
  benchmark::RegisterBenchmark("TileRows/write_resident", [](benchmark::State& s) { store_rows<true>(s, 60); });
  benchmark::RegisterBenchmark("TileRows/read_resident", [](benchmark::State& s) { store_rows<false>(s, 60); });
  benchmark::RegisterBenchmark("TileRows/write_paging", [](benchmark::State& s) { store_rows<true>(s, 12); });
  benchmark::RegisterBenchmark("TileRows/read_paging", [](benchmark::State& s) { store_rows<false>(s, 12); });
  return true;
}();

}  // namespace
