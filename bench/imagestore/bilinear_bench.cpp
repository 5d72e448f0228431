// Bilinear sampling of a resident 480 x 480 image along a rotated, scaled 256 x 256 grid of
// positions (one sample a destination pixel, as a transformed floater takes them), beside
// pixman drawing the same transform with its bilinear filter.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// Four 120-pixel tiles each way, so the image takes 16 tiles and fits in the 30 tile buffers that
// image_setup budgets for.
constexpr int16_t side = 4 * 120;
constexpr int32_t out_side = 256;

// A fixed function of position, so the tile store and pixman's buffer hold identical pixels; the
// products wrap modulo 2^32, which is defined for unsigned arithmetic.
uint32_t source_pixel(int32_t x, int32_t y) { return uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u); }

// The destination grid's step in source pixels: 1.7 times larger, turned by 0.3 radians.
const double step_x = 1.7 * std::cos(0.3), step_y = 1.7 * std::sin(0.3);

// Points the file manager at the temporary folder, rebuilds the tile pool under a heap budget of
// current use plus 30 tile buffers and some slack, then writes every row of a new image so that
// each tile has content before sampling starts.
struct image_setup {
  image_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + 30 * tile_buffer_bytes + 1'204'096);
    init_tile_pool();
    image = new_image(side, side, nullptr);
    std::vector<uint32_t> row(side);
    for (int16_t y = 0; y < side; ++y) {
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = source_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, side, row.data());
    }
  }
  ~image_setup() {
    dispose_image_record(image);
    discard_tile_pool();
  }
  image_record* image;
};

// One item per destination sample, 256 × 256 per iteration, so the samplers and pixman report
// comparable rates.
void count_samples(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * out_side * out_side); }

template <typename Sample>
void sample_grid(benchmark::State& state, int16_t wrap_kind, Sample sample) {
  image_setup setup;
  // A wrap_kind of 0 turns wrapping off; any other value turns it on with that kind and an offset
  // of 37.
  setup.image->wrap_on = wrap_kind != 0;
  setup.image->wrap_kind = wrap_kind;
  setup.image->wrap_offset = 37;
  // 16.16 fixed point: 1.7·cos 0.3 ≈ 1.624 gives about 106,435 and 1.7·sin 0.3 ≈ 0.502 gives about
  // 32,924.
  const Fixed dx_x = Fixed(step_x * 65536), dx_y = Fixed(step_y * 65536);
  const Fixed origin = 60 * 65536;
  for (auto _ : state) {
    for (int32_t j = 0; j < out_side; ++j) {
      // Each row starts one step perpendicular to the row direction, so the grid is a rotated
      // square; row 255 starts near x = 60 − 255×0.502 ≈ −68, and the far corner reaches y ≈ 602,
      // so part of the grid lies outside the 480-pixel source.
      Fixed x = origin - j * dx_y, y = origin + j * dx_x;
      for (int32_t i = 0; i < out_side; ++i, x += dx_x, y += dx_y) benchmark::DoNotOptimize(sample(setup.image, x, y));
    }
  }
  count_samples(state);
}

void pixman_grid(benchmark::State& state) {
  std::vector<uint32_t> source(size_t(side) * side), out(size_t(out_side) * out_side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) source[size_t(y) * side + x] = source_pixel(x, y);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, source.data(), side * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, out_side, out_side, out.data(), out_side * 4);
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  // Maps destination (i, j) to source (60 + i·step_x − j·step_y, 60 + i·step_y + j·step_x), the
  // same positions sample_grid walks.
  transform.matrix[0][0] = pixman_double_to_fixed(step_x);
  transform.matrix[0][1] = pixman_double_to_fixed(-step_y);
  transform.matrix[1][0] = pixman_double_to_fixed(step_y);
  transform.matrix[1][1] = pixman_double_to_fixed(step_x);
  transform.matrix[0][2] = transform.matrix[1][2] = pixman_int_to_fixed(60);
  pixman_image_set_transform(src, &transform);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    // SRC writes the filtered samples as they are, with nothing blended over the destination.
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, out_side, out_side);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  count_samples(state);
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("BilinearSample/reference", pixman_grid);
  benchmark::RegisterBenchmark("BilinearSample/rgb", [](benchmark::State& s) { sample_grid(s, 0, sample_bilinear_rgb); });
  benchmark::RegisterBenchmark("BilinearSample/argb_wrap_offset", [](benchmark::State& s) {
    sample_grid(s, 2, sample_bilinear_argb);
  });
  benchmark::RegisterBenchmark("BilinearSample/argb16", [](benchmark::State& s) {
    // Writes four 16-bit channels; returning two of them gives DoNotOptimize a value that depends
    // on the sampler's output.
    sample_grid(s, 0, [](image_record* image, Fixed x, Fixed y) {
      uint16_t out[4];
      sample_bilinear_argb16(image, x, y, out);
      return out[0] + out[3];
    });
  });
  return true;
}();

}  // namespace
