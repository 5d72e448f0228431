// Apply Lighting with 1, 5 and 10 spotlights and Surface Texture (the relief measured and
// shaded through the environment map) over a 4096 x 4096 image, each beside MagickCore's
// ShadeImage shading the same image as a relief.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/effects/magick_reference.h"
#include "effects/lighting/lighting_shading.h"
#include "effects/lighting/spot_lights.h"
#include "effects/surface_texture/emap.h"
#include "effects/surface_texture/relief_rows.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t lit_side = 4096;

// Each channel takes a different byte pattern of x and y. At (2, 1) the channels are red 7, green
// 7 and blue 2, giving 0xFF070702.
uint32_t relief_pixel(int32_t x, int32_t y) {
  const uint32_t r = uint32_t(x * 3 + y) % 256, g = uint32_t(x + y * 5) % 256, b = uint32_t(x * y) % 256;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

struct lighting_setup {
  lighting_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // The budget is 1300 tile buffers plus 16,000,000 bytes above current use.
    heap_budget_set(heap_bytes_in_use() + Size(1300) * tile_buffer_bytes + 16'000'000);
    init_tile_pool();
    progress.silent = 1;
    image = new_image(lit_side, lit_side, nullptr);
    reset();
  }
  // Rewrites every row from relief_pixel, bringing the image back after an effect has written into
  // it.
  void reset() {
    std::vector<uint32_t> row(static_cast<size_t>(lit_side));
    for (int16_t y = 0; y < lit_side; ++y) {
      for (int16_t x = 0; x < lit_side; ++x) row[size_t(x)] = relief_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, lit_side, row.data());
    }
  }
  image_record* image;
};
// A function-local static: one image for the whole program, made on first use and never disposed.
lighting_setup& lit_setup() {
  static lighting_setup s;
  return s;
}

// The same pixels as a flat row-major vector, for MagickCore.
std::vector<uint32_t> relief_pixels() {
  std::vector<uint32_t> pixels(size_t(lit_side) * lit_side);
  for (int32_t y = 0; y < lit_side; ++y)
    for (int32_t x = 0; x < lit_side; ++x) pixels[size_t(y) * lit_side + x] = relief_pixel(x, y);
  return pixels;
}

void BM_apply_lighting(benchmark::State& state) {
  lighting_setup& s = lit_setup();
  init_lighting();
  // Light i sits at (i + 1) / (n + 1), so 5 lights fall evenly from 1/6 to 5/6. The term float(i %
  // 3) - 1 cycles through -1, 0 and 1.
  for (int64_t i = 0; i < state.range(0); ++i)
    new_light(float(i + 1) / float(state.range(0) + 1), 0.5f, 1.5f, 1, float(i % 3) - 1, 1, 1.0f, 0.8f, 0x00FFE0C0);
  for (auto _ : state)
    if (!shade_target_rows(s.image, {0, 0, lit_side, lit_side}, false)) state.SkipWithError("rows failed");
  // Disposed after timing, so these lights do not outlive the benchmark.
  dispose_lights();
  state.SetItemsProcessed(state.iterations() * int64_t(lit_side) * lit_side);
}
BENCHMARK(BM_apply_lighting)->Name("ApplyLighting/engine")->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_surface_texture(benchmark::State& state) {
  lighting_setup& s = lit_setup();
  // The light count is zeroed before init_emap_lighting and build_emap. A failed build skips the
  // run before the loop starts.
  emap.light_count = 0;
  init_emap_lighting();
  if (!build_emap()) state.SkipWithError("no table");
  const relief_run run{s.image, {0, 0, lit_side, lit_side}, 100, relief_source::image_luminance, false, false, false,
                       0, 0, {1638, 4096, 0}};
  for (auto _ : state) {
    if (surface_texture_rows(run).status != relief_status::done) state.SkipWithError("rows failed");
    // Rewriting the image is left out of the timing, so each pass starts from the same relief and
    // only the effect is measured.
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(lit_side) * lit_side);
}
BENCHMARK(BM_surface_texture)->Name("SurfaceTexture/engine")->Unit(benchmark::kMillisecond);

void BM_surface_texture_reference(benchmark::State& state) {
  start_magick();
  _Image* image = magick_image(relief_pixels(), lit_side, lit_side);
  // ShadeImage answers a new image, so the input is unchanged between passes and needs no reset.
  for (auto _ : state) magick_shade(image);
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(lit_side) * lit_side);
}
BENCHMARK(BM_surface_texture_reference)->Name("SurfaceTexture/reference")->Unit(benchmark::kMillisecond);
// Apply Lighting is measured beside the same shading: a reference for each count of lights.
BENCHMARK(BM_surface_texture_reference)
    ->Name("ApplyLighting/reference")
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
