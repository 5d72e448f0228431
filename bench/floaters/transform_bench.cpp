// The transforms that rebuild a floater: a 3000 x 3000 floater turned by 30 degrees in three
// shears, beside pixman's bilinear composite of the same turn (with the tile memory the turn
// held at its peak); a 2000 x 2000 floater pulled into a trapezoid by inverse mapping (plain
// and smoothed) and by patches, beside pixman's bilinear projective transform of the same map;
// and a 2000 x 2000 floater scaled to 37 % and to 250 % through the image-size resampler,
// beside pixman's bilinear scaling of the same pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "effects/resampling/resample_rows.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/transforms/projective_resample.h"
#include "floaters/transforms/scale_floater.h"
#include "floaters/transforms/shear_rotation.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t rotate_side = 3000, distort_side = 2000, scale_side = 2000;
constexpr double turn = 30 * 3.14159265358979 / 180;

uint32_t source_pixel(int32_t x, int32_t y) { return uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u); }

struct floater_setup {
  explicit floater_setup(int16_t side) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + 400'000'000);
    init_tile_pool();
    source = new_floater_record(side, side);
    std::vector<uint32_t> row(static_cast<size_t>(side));
    for (int16_t y = 0; y < side; ++y) {
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = source_pixel(x, y) & 0x00FFFFFF;
      write_pixel_row(&source->image_grid, y, 0, side, row.data());
    }
  }
  ~floater_setup() {
    release_image_record(&source->header);
    discard_tile_pool();
  }
  image_record* source;
};

std::vector<uint32_t> pixman_source(int32_t side) {
  std::vector<uint32_t> pixels(size_t(side) * size_t(side));
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) pixels[size_t(y) * size_t(side) + size_t(x)] = source_pixel(x, y) | 0xFF000000;
  return pixels;
}

// pixman's bilinear composite of the source through the (destination to source) transform.
void pixman_composite(benchmark::State& state, int32_t side, const pixman_transform_t& transform, int32_t width,
                      int32_t height) {
  std::vector<uint32_t> source = pixman_source(side);
  std::vector<uint32_t> out(size_t(width) * size_t(height));
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, source.data(), side * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, out.data(), width * 4);
  pixman_image_set_transform(src, &transform);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

void rotate_shears(benchmark::State& state) {
  floater_setup setup(rotate_side);
  int64_t pixels = 0;
  for (auto _ : state) {
    image_record* turned = rotate_picture(setup.source, turn, 1);
    pixels = int64_t(turned->width) * turned->height;
    release_image_record(&turned->header);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  // The pool keeps the buffers it grew to: the tiles of the source and the two largest
  // intermediate records at once.
  state.counters["peak_tile_MB"] = double(pool.buffer_count) * double(tile_buffer_bytes) / 1e6;
}

void rotate_reference(benchmark::State& state) {
  const shear_sizes sizes = rotation_shear_sizes(turn, rotate_side, rotate_side);
  const double c = std::cos(turn), s = std::sin(turn), half = rotate_side / 2.0;
  // Destination about its centre turned back (y downward) onto the source's centre.
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = pixman_double_to_fixed(c);
  transform.matrix[0][1] = pixman_double_to_fixed(-s);
  transform.matrix[1][0] = pixman_double_to_fixed(s);
  transform.matrix[1][1] = pixman_double_to_fixed(c);
  transform.matrix[0][2] = pixman_double_to_fixed(half - c * sizes.w2 / 2 + s * sizes.h2 / 2);
  transform.matrix[1][2] = pixman_double_to_fixed(half - s * sizes.w2 / 2 - c * sizes.h2 / 2);
  pixman_composite(state, rotate_side, transform, int32_t(sizes.w2), int32_t(sizes.h2));
}

// A trapezoid: the top edge drawn in by a quarter on each side.
distortion_record trapezoid(image_record* source) {
  distortion_record record{};
  record.item = &source->header;
  record.source_width = distort_side;
  record.source_height = distort_side;
  const double last = distort_side - 1, inset = distort_side / 4.0;
  record.corners[0] = {inset + 1, 1};
  record.corners[1] = {last - inset + 1, 1};
  record.corners[2] = {last + 1, last + 1};
  record.corners[3] = {1, last + 1};
  return record;
}

void distort(benchmark::State& state, uint8_t method, uint8_t smooth) {
  floater_setup setup(distort_side);
  image_record* result = new_floater_record(distort_side + 2, distort_side + 2);
  for (auto _ : state) {
    distortion_record record = trapezoid(setup.source);
    if (method == 1)
      resample_by_patch(&record, result, smooth, 1);
    else
      resample_by_inverse_map(&record, result, smooth, 1);
  }
  release_image_record(&result->header);
  state.SetItemsProcessed(state.iterations() * int64_t(distort_side + 2) * (distort_side + 2));
}

void distort_reference(benchmark::State& state) {
  floater_setup setup(8);
  distortion_record record = trapezoid(setup.source);
  solve_projective_map(&record);
  const double* k = record.inverse;
  // pixman maps column vectors: the transpose of K, divided by k33 so that its entries fit in
  // pixman's 16.16 (a projective map does not change when scaled).
  pixman_f_transform_t f;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) f.m[row][column] = k[column * 3 + row] / k[k33];
  pixman_transform_t transform;
  if (!pixman_transform_from_pixman_f_transform(&transform, &f)) state.SkipWithError("the map does not fit pixman");
  pixman_composite(state, distort_side, transform, distort_side + 2, distort_side + 2);
}

void scale_pixels(benchmark::State& state, double factor) {
  floater_setup setup(scale_side);
  floater_hooks.resample_rows = resample_rows;
  int64_t pixels = 0;
  for (auto _ : state) {
    image_record* scaled = scale_floater_pixels(setup.source, factor, factor, 1);
    pixels = int64_t(scaled->width) * scaled->height;
    release_image_record(&scaled->header);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void scale_reference(benchmark::State& state, double factor) {
  const int32_t side = int32_t(std::trunc(scale_side * factor + 0.5));
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(1 / factor), pixman_double_to_fixed(1 / factor));
  pixman_composite(state, scale_side, transform, side, side);
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("RotatePicture/reference", rotate_reference)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RotatePicture/three_shears", rotate_shears)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DistortInverse/reference", distort_reference)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DistortInverse/plain", [](benchmark::State& s) { distort(s, 0, 0); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DistortSmooth/reference", distort_reference)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DistortSmooth/smoothed", [](benchmark::State& s) { distort(s, 0, 1); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DistortPatch/reference", distort_reference)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DistortPatch/patches", [](benchmark::State& s) { distort(s, 1, 0); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ScaleDown37/reference", [](benchmark::State& s) { scale_reference(s, 0.37); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ScaleDown37/resample_rows", [](benchmark::State& s) { scale_pixels(s, 0.37); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ScaleUp250/reference", [](benchmark::State& s) { scale_reference(s, 2.5); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ScaleUp250/resample_rows", [](benchmark::State& s) { scale_pixels(s, 2.5); })
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
