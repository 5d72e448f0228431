// Rasterising a 2048 x 2048 frisket of 1,000 outline points into a document's mask, hard and
// feathered (scratch grid, box blur and merge), beside one pass of reading and writing every
// pixel row of the same image.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "effects/box_blur.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t side = 2048;
constexpr int outline_points = 1000;

struct bench_document {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-friskren-bench";
  image_record* image;
  ring_node ring;

  explicit bench_document(uint32_t feather) {
    std::filesystem::create_directories(folder);
    init_file_manager(folder.string(), folder.string());
    init_tile_pool();
    frisk_ren_effects.box_blur = box_blur;
    progress.silent = 1;  // no progress dialog without a screen
    image = new_image(side, side, nullptr);
    ring_init(&ring);
    // A wavy closed outline filling most of the image.
    frisket_shape* f = new_frisket_shape();
    f->flags = frisket_active;
    f->feather = feather;
    f->last_point = outline_points;
    f->points = NewHandle(Size(8) * (outline_points + 1));
    for (int i = 0; i <= outline_points; i++) {
      double a = 2 * M_PI * (i % outline_points) / outline_points;
      double r = 850 + 120 * std::sin(9 * a);
      frisket_points(f)[i] = {Fixed((1024 + r * std::cos(a)) * 65536), Fixed((1024 + r * std::sin(a)) * 65536)};
    }
    frisket_shape_bounds(f);
    ring_insert_after(&ring, &f->links);
  }
  ~bench_document() {
    free_frisket_ring(&ring);
    dispose_image_record(image);
    discard_tile_pool();
    std::filesystem::remove_all(folder);
  }
};

void BM_render(benchmark::State& state, uint32_t feather) {
  bench_document document(feather);
  // The first render grows the tile pool by the scratch grid's tiles; the rest reuse them.
  Rect warm_up;
  render_friskets(document.image, &document.ring, &warm_up);
  for (auto _ : state) {
    Rect changed;
    render_friskets(document.image, &document.ring, &changed);
    benchmark::DoNotOptimize(changed);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void BM_reference(benchmark::State& state) {
  bench_document document(0);
  std::vector<uint32_t> row(side);
  for (auto _ : state) {
    for (int16_t y = 0; y < side; y++) {
      read_pixel_row(&document.image->image_grid, y, 0, side, row.data());
      write_pixel_row(&document.image->image_grid, y, 0, side, row.data());
    }
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

BENCHMARK(BM_reference)->Name("frisket_2048/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_render, hard, 0u)->Name("frisket_2048/hard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_render, feathered, uint32_t(8 << 16))->Name("frisket_2048/feathered")->Unit(benchmark::kMillisecond);

}  // namespace
