// A reference floater rendered from a 2000 x 2000 source at 37 % turned by 20 degrees, with the
// nearest pixel (quality 0) and smooth (quality 1), beside pixman's transformed composite of the
// same transform with its nearest and bilinear filters.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "floaters/floater_records.h"
#include "floaters/reference/reference_render.h"
#include "floaters/reference/reference_transform.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t side = 2000;
// The angle is in radians, about 0.349.
constexpr double scale = 0.37, angle = 20 * 3.14159265358979 / 180;

uint32_t source_pixel(int32_t x, int32_t y) { return uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u); }

struct render_setup {
  render_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // 64,000,000 bytes above current use: the 2000 x 2000 source at 4 bytes is 16,000,000, plus
    // the reference's tiles.
    heap_budget_set(heap_bytes_in_use() + 64'000'000);
    init_tile_pool();
    source = new_floater_record(side, side);
    std::vector<uint32_t> row(side);
    for (int16_t y = 0; y < side; ++y) {
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = source_pixel(x, y);
      write_pixel_row(&source->image_grid, y, 0, side, row.data());
    }
    reference_matrix transform;
    identity_reference(transform, 0, 0);
    // In 16.16 fixed point, 0.37 * 65536 truncates to 24248, and the angle gives 22876.
    const Fixed s = Fixed(scale * 65536);
    compose_reference_matrix({s, s, Fixed(angle * 65536), 0}, transform);
    // The reference is built over the source with the scale-and-turn matrix composed about (0, 0).
    reference = make_reference_from(source, nullptr, transform, false, false);
    // The reference is rendered once here, outside the timing. The timed loop calls only
    // resample_reference_pixels.
    render_reference_floater(reference, nullptr);
  }
  ~render_setup() {
    release_image_record(&reference->header);
    release_image_record(&source->header);
    discard_tile_pool();
  }
  image_record* source;
  image_record* reference;
};

void count_pixels(benchmark::State& state, int64_t pixels) { state.SetItemsProcessed(state.iterations() * pixels); }

void resample(benchmark::State& state, uint8_t quality) {
  render_setup setup;
  // Setting the quality after construction means the loop resamples at the asked quality, whatever
  // the setup's render used.
  setup.reference->reference_render = quality;
  for (auto _ : state) benchmark::DoNotOptimize(resample_reference_pixels(setup.reference));
  // The items are the reference's own width and height after the loop, not the source's.
  count_pixels(state, int64_t(setup.reference->height) * setup.reference->width);
}

// The same transform as the floater's: the destination's pixel to the source's, about the
// box's top-left corner.
void pixman_resample(benchmark::State& state, pixman_filter_t filter) {
  std::vector<uint32_t> source(size_t(side) * side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) source[size_t(y) * side + x] = source_pixel(x, y);
  const double c = std::cos(angle), s = std::sin(angle);
  // A square of side w = 740 turned by the angle has a box (c + s) * w = 948.47 wide, so out_side
  // is 949. corner_x = -w * s is -253.09.
  const double w = side * scale, corner_x = -w * s, width = w * (c + s);
  const int32_t out_side = int32_t(std::ceil(width));
  std::vector<uint32_t> out(size_t(out_side) * out_side);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, source.data(), side * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, out_side, out_side, out.data(), out_side * 4);
  // Inverse: source = R(-angle) (destination + corner) / scale, the rotation turning the other
  // way because y runs downward.
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  // A worked case: destination (253.09, 0) gives source x = 2.54 * 253.09 - 642.8 = 0 and y =
  // -0.924 * 253.09 + 233.9 = 0, so the box's top corner lands on the source's origin.
  transform.matrix[0][0] = pixman_double_to_fixed(c / scale);
  transform.matrix[0][1] = pixman_double_to_fixed(s / scale);
  transform.matrix[1][0] = pixman_double_to_fixed(-s / scale);
  transform.matrix[1][1] = pixman_double_to_fixed(c / scale);
  // The offsets are -642.8 and 233.9 here. They fit in pixman's 16.16, as do the scaled entries
  // 2.54 and 0.924.
  transform.matrix[0][2] = pixman_double_to_fixed(corner_x * c / scale);
  transform.matrix[1][2] = pixman_double_to_fixed(-corner_x * s / scale);
  pixman_image_set_transform(src, &transform);
  // The filter comes in from the caller: nearest for the quality 0 case and bilinear for the
  // quality 1 case.
  pixman_image_set_filter(src, filter, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, out_side, out_side);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  // 949 x 949 gives 900,601 pixels a pass. That covers the whole box, including the corners
  // outside the turned square.
  count_pixels(state, int64_t(out_side) * out_side);
}

// Each reference is registered just before the case it is measured against.
[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("ReferenceNearest/reference", [](benchmark::State& s) {
    pixman_resample(s, PIXMAN_FILTER_NEAREST);
  });
  benchmark::RegisterBenchmark("ReferenceNearest/quality_0", [](benchmark::State& s) { resample(s, 0); });
  benchmark::RegisterBenchmark("ReferenceSmooth/reference", [](benchmark::State& s) {
    pixman_resample(s, PIXMAN_FILTER_BILINEAR);
  });
  benchmark::RegisterBenchmark("ReferenceSmooth/quality_1", [](benchmark::State& s) { resample(s, 1); });
  return true;
}();

}  // namespace
