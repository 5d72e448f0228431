// The effects that move pixels: Flip Horizontal and the offset rotation of a 4096 x 4096 image
// beside MagickCore's FlopImage and RollImage; Displace, Warp and each Geometric Distort formula
// over a 1024 x 1024 image beside the MagickCore remapping nearest to each (WaveImage,
// SwirlImage, ImplodeImage), on one thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/effects/magick_reference.h"
#include "effects/displace/displace_rows.h"
#include "effects/distortion/distort_map.h"
#include "effects/distortion/geometric_distort_command.h"
#include "effects/flips/flip_rows.h"
#include "effects/flips/offset_tool.h"
#include "effects/warp/warp_dialog.h"
#include "effects/warp/warp_influences.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/undo/undo_store.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// Flip and offset use the large side, and the remapping effects the smaller one, for engine and
// reference alike.
constexpr int16_t large_side = 4096, remap_side = 1024;

// Scrambles x and y with unsigned multiplications that wrap modulo 2^32, then xor. It keeps the
// low 24 bits under a full alpha byte, so neighbouring pixels differ; (0, 0) gives 0xFF000000.
uint32_t moving_pixel(int32_t x, int32_t y) {
  return 0xFF000000u | ((uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u)) & 0x00FFFFFF);
}

// The same pixels as a flat row-major vector, for the MagickCore references.
std::vector<uint32_t> moving_pixels(int16_t side) {
  std::vector<uint32_t> pixels(size_t(side) * side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) pixels[size_t(y) * side + x] = moving_pixel(x, y);
  return pixels;
}

struct moving_setup {
  moving_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // The budget is 3600 tile buffers plus 64,000,000 bytes above current use.
    heap_budget_set(heap_bytes_in_use() + Size(3600) * tile_buffer_bytes + 64'000'000);
    init_tile_pool();
    // The undo store is installed once here because Displace and Warp save the whole image and
    // undo it afterwards.
    install_undo_store();
    progress.silent = 1;
  }
  // Each call makes a new image record that the caller owns, and finish disposes it.
  static image_record* image_of(int16_t side) {
    image_record* image = new_image(side, side, nullptr);
    std::vector<uint32_t> row(static_cast<size_t>(side), 0);
    for (int16_t y = 0; y < side; ++y) {
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = moving_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, side, row.data());
    }
    return image;
  }
};
// Built on first use and kept. Every engine benchmark calls it before making its image, so the
// pool and the undo store exist first.
moving_setup& setup() {
  static moving_setup s;
  return s;
}

// Disposes the benchmark's image and reports side² pixels per pass.
void finish(benchmark::State& state, image_record* image, int16_t side) {
  dispose_image_record(image);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

template <typename Reference>
void reference(benchmark::State& state, int16_t side, Reference operation) {
  start_magick();
  _Image* image = magick_image(moving_pixels(side), side, side);
  for (auto _ : state) operation(image);
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_flip(benchmark::State& state) {
  setup();
  image_record* image = moving_setup::image_of(large_side);
  // Every pass covers the full rectangle, and any status other than done skips the benchmark.
  for (auto _ : state)
    if (flip_rows_rgb(image, {0, 0, large_side, large_side}) != flip_status::done) state.SkipWithError("flip failed");
  finish(state, image, large_side);
}

void BM_offset(benchmark::State& state) {
  setup();
  image_record* image = moving_setup::image_of(large_side);
  // Set before offsetting. The shift of 1000 and 700 matches the RollImage reference's dx and dy.
  image->wrap_kind = 1;
  for (auto _ : state)
    if (!offset_image_wrapped(image, 1000, 700)) state.SkipWithError("offset failed");
  finish(state, image, large_side);
}

void BM_displace(benchmark::State& state) {
  setup();
  image_record* image = moving_setup::image_of(remap_side);
  // Made current while the whole rectangle is saved and later undone, then cleared again.
  current_document = image;
  const Rect whole{0, 0, remap_side, remap_side};
  // The whole image is saved for undo before timing, and undo_last after the loop brings it back.
  save_rect_for_undo(image, whole, 63);
  // Source and target are the same image, and the settings stay fixed for every pass.
  const displace_run run{image, image, whole, 2.0f, 3, false, false, 1, displace_slope, false, 0, 0,
                         sample_bilinear, 3 << 16};
  for (auto _ : state)
    if (displace_rows(run).status != displace_status::done) state.SkipWithError("displace failed");
  // Undoes, after timing, the save made before the loop.
  undo_last(true);
  current_document = nullptr;
  finish(state, image, remap_side);
}

void BM_warp(benchmark::State& state) {
  setup();
  image_record* image = moving_setup::image_of(remap_side);
  current_document = image;
  const Rect whole{0, 0, remap_side, remap_side};
  save_rect_for_undo(image, whole, warp_undo_name);
  // Influences are global, so they are cleared before and after this benchmark; none from another
  // run remain.
  clear_warp_influences();
  add_warp_influence(0.5, 0.5, 0.3, -0.1, 0.05, warp_smooth);
  add_warp_influence(0.3, 0.6, 0.2, 0.05, 0.05, warp_dome);
  const effect_target target{image, image, whole, 1, 0, false};
  // Fits a 240 x 240 frame to the 1024 x 1024 image. apply_warp takes this frame on every pass.
  const warp_frame frame = fit_warp_frame(240, 240, remap_side, remap_side);
  for (auto _ : state)
    if (!apply_warp(target, frame)) state.SkipWithError("warp failed");
  clear_warp_influences();
  undo_last(true);
  current_document = nullptr;
  finish(state, image, remap_side);
}

void BM_distort(benchmark::State& state, distortion_settings settings) {
  setup();
  image_record* image = moving_setup::image_of(remap_side);
  // The distortion is a global read by distort_target, so it is set from the captured settings
  // before the loop.
  distortion = settings;
  const effect_target target{image, image, {0, 0, remap_side, remap_side}, 1, 0, false};
  for (auto _ : state)
    if (!distort_target(target)) state.SkipWithError("distortion failed");
  finish(state, image, remap_side);
}

}  // namespace

BENCHMARK(BM_flip)->Name("FlipHorizontal/engine")->Unit(benchmark::kMillisecond);
// Name replaces the name BENCHMARK_CAPTURE would give, so each engine run and its reference appear
// under one family.
BENCHMARK_CAPTURE(reference, flop, large_side, [](_Image* i) { magick_flop(i); })
    ->Name("FlipHorizontal/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_offset)->Name("Offset/engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, roll, large_side, [](_Image* i) { magick_roll(i, 1000, 700); })
    ->Name("Offset/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_displace)->Name("Displace/engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, wave, remap_side, [](_Image* i) { magick_wave(i, 8, 64); })
    ->Name("Displace/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_warp)->Name("Warp/engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, swirl, remap_side, [](_Image* i) { magick_swirl(i, 90); })
    ->Name("Warp/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_distort, sphere, distortion_settings{2, 0.5, 2, distort_sphere})
    ->Name("DistortSphere/engine")->Unit(benchmark::kMillisecond);
// ImplodeImage pushes pixels outward for a negative amount and pulls them in for a positive one.
// Sphere and punch use -0.5, and pinch uses 0.5.
BENCHMARK_CAPTURE(reference, implode_sphere, remap_side, [](_Image* i) { magick_implode(i, -0.5); })
    ->Name("DistortSphere/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_distort, pinch, distortion_settings{0, 0, 0.5, distort_pinch})
    ->Name("DistortPinch/engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, implode_pinch, remap_side, [](_Image* i) { magick_implode(i, 0.5); })
    ->Name("DistortPinch/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_distort, punch, distortion_settings{0, 0, 0.5, distort_punch})
    ->Name("DistortPunch/engine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, implode_punch, remap_side, [](_Image* i) { magick_implode(i, -0.5); })
    ->Name("DistortPunch/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_distort, twirl, distortion_settings{0, 0, 3, distort_twirl})
    ->Name("DistortTwirl/engine")->Unit(benchmark::kMillisecond);
// The twirl is measured beside a 170-degree swirl, while Warp is measured beside one of 90
// degrees.
BENCHMARK_CAPTURE(reference, swirl_twirl, remap_side, [](_Image* i) { magick_swirl(i, 170); })
    ->Name("DistortTwirl/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_distort, wave, distortion_settings{0.5, 2, 0.2, distort_wave})
    ->Name("DistortWave/engine")->Unit(benchmark::kMillisecond);
// Displace and DistortWave share one reference: WaveImage with amplitude 8 and wave length 64.
BENCHMARK_CAPTURE(reference, wave_distort, remap_side, [](_Image* i) { magick_wave(i, 8, 64); })
    ->Name("DistortWave/reference")->Unit(benchmark::kMillisecond);
