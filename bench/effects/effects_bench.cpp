// Resampling a 4096 x 4096 image by 2 (cubic), 0.5 and 0.1 (area), and Average Areas and
// Sharpen at radius 3 to 100 over a 128 x 128 image, each beside MagickCore doing the same
// (ResizeImage, and StatisticImage's mean over the kernel's bounding square), on one thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/effects/magick_reference.h"
#include "effects/area_filter.h"
#include "effects/resampling/cubic_weights.h"
#include "effects/resampling/resample_rows.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t resample_side = 4096;
constexpr int16_t filter_side = 128;  // small: the reference takes the whole square per pixel

uint32_t source_pixel(int32_t x, int32_t y) {
  // Opaque pixels whose colour comes from x and y times two constants, xored together. The first
  // multiplier is odd, so within one row no two pixels share a colour.
  return 0xFF000000u | ((uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u)) & 0x00FFFFFF);
}

std::vector<uint32_t> make_pixels(int32_t side) {
  std::vector<uint32_t> pixels(size_t(side) * side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) pixels[size_t(y) * side + x] = source_pixel(x, y);
  return pixels;
}

const std::vector<uint32_t>& resample_source() {
  // Built on the first call and reused by every later call. The engine and reference resamplers
  // therefore read the same pixels.
  static const std::vector<uint32_t> pixels = make_pixels(resample_side);
  return pixels;
}

// The source cursor that give_row advances, and a checksum of the rows that take_row receives.
struct rows_run {
  const uint32_t* next;
  int16_t width;
  uint32_t checksum;
};
// Hands out source rows top to bottom, one per call, by copying width pixels and moving the cursor
// on by a row.
void give_row(void* context, uint32_t* row) {
  auto* run = static_cast<rows_run*>(context);
  std::memcpy(row, run->next, size_t(run->width) * 4);
  run->next += run->width;
}
int16_t take_row(void* context, const uint32_t* row) {
  // Sums the first pixel of every output row so that the result is used.
  static_cast<rows_run*>(context)->checksum += row[0];
  return 0;
}

void resample_by(benchmark::State& state, double factor) {
  build_cubic_weights();
  // The budget is raised 256 MB above the memory in use, to make room for resampling.
  heap_budget_set(heap_bytes_in_use() + 256'000'000);
  // The result side truncates: 4096 × 2 = 8192, 4096 × 0.5 = 2048, and 4096 × 0.1 = 409.6 becomes
  // 409.
  const int16_t side = int16_t(resample_side * factor);
  for (auto _ : state) {
    // Reset in each iteration, so the cursor starts again at the source's first row.
    rows_run run{resample_source().data(), resample_side, 0};
    const int16_t result = resample_rows(resample_cubic, resample_side, resample_side, side, side, give_row, &run,
                                         take_row, &run, false);
    if (result != resample_done) state.SkipWithError("resample_rows failed");
    benchmark::DoNotOptimize(run.checksum);
  }
  // Items are output pixels, for example 409 × 409 = 167281 per iteration at 0.1.
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void magick_resize_by(benchmark::State& state, double factor) {
  start_magick();
  _Image* image = magick_image(resample_source(), resample_side, resample_side);
  // Truncates the same way as the engine, so both produce the same number of pixels.
  const int32_t side = int32_t(resample_side * factor);
  for (auto _ : state) magick_resize(image, side, side);
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

struct filter_setup {
  filter_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // Gives the tile pool room above the memory already in use, before it is started.
    heap_budget_set(heap_bytes_in_use() + 64'000'000);
    init_tile_pool();
    image = new_image(filter_side, filter_side, nullptr);
    const std::vector<uint32_t> pixels = make_pixels(filter_side);
    for (int16_t y = 0; y < filter_side; ++y)
      write_pixel_row(&image->image_grid, y, 0, filter_side, &pixels[size_t(y) * filter_side]);
  }
  ~filter_setup() {
    dispose_image_record(image);
    discard_tile_pool();
  }
  image_record* image;
};

void area_filter(benchmark::State& state, area_filter_mode mode) {
  filter_setup setup;
  progress.silent = 1;  // no progress dialog outside the program
  // The radius is the registered argument: 3, 10, 50 or 100.
  const float radius = float(state.range(0));
  for (auto _ : state)
    if (!run_area_filter(mode, setup.image, {0, 0, filter_side, filter_side}, radius, 1.0f, 1.0f, false, false))
      state.SkipWithError("run_area_filter failed");
  state.SetItemsProcessed(state.iterations() * int64_t(filter_side) * filter_side);
}

void magick_mean_filter(benchmark::State& state) {
  start_magick();
  // Built from the same pattern as the engine's image, so both filters read equal input.
  _Image* image = magick_image(make_pixels(filter_side), filter_side, filter_side);
  for (auto _ : state) magick_mean(image, int32_t(state.range(0)));
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(filter_side) * filter_side);
}

int register_benchmarks() {
  struct resize_case {
    const char* family;
    const char* variant;
    double factor;
  };
  // Each case registers the engine and the reference under one family, so the two show up side by
  // side.
  for (const resize_case& c : {resize_case{"ResampleByTwo", "cubic", 2.0}, resize_case{"ResampleByHalf", "area", 0.5},
                               resize_case{"ResampleByTenth", "area", 0.1}}) {
    const double factor = c.factor;
    benchmark::RegisterBenchmark((std::string(c.family) + "/" + c.variant).c_str(),
                                 [factor](benchmark::State& state) { resample_by(state, factor); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(c.family) + "/reference").c_str(),
                                 [factor](benchmark::State& state) { magick_resize_by(state, factor); })
        ->Unit(benchmark::kMillisecond);
  }
  // The mode is copied into a plain variable for the lambda to capture, since structured bindings
  // cannot be captured before C++20.
  for (auto [family, mode] : {std::pair{"AverageAreas", area_average}, std::pair{"Sharpen", area_sharpen}}) {
    const area_filter_mode chosen = mode;
    benchmark::RegisterBenchmark((std::string(family) + "/engine").c_str(),
                                 [chosen](benchmark::State& state) { area_filter(state, chosen); })
        ->Arg(3)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
    // Both families use the same mean filter as their reference, at the same radii.
    benchmark::RegisterBenchmark((std::string(family) + "/reference").c_str(), magick_mean_filter)
        ->Arg(3)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
  }
  return 0;
}
// Registration runs during static initialisation, before the benchmark runner lists or runs
// anything.
const int registered = register_benchmarks();

}  // namespace
