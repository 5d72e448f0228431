// The gradient fills' rows over a 4096 x 4096 area, one kind a family, beside pixman filling
// the same area with its linear, radial and conical gradients (the spiral beside the conical).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "materials/current_colours.h"
#include "materials/gradations/grad_fill.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/gradation.h"

namespace {

constexpr int32_t side = 4096;

// Counts every pixel of the 4096 x 4096 area once per iteration.
void count_pixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * int64_t(side) * side); }

// A following two-colour gradation of the given kind over the whole area, centred.
void prepare(int16_t kind) {
  init_current_colors();
  // Channels are 0x00RRGGBB: the secondary colour is pure blue and the primary is orange (FF, 80,
  // 00), the same pair pixman's stops use.
  current_colors.secondary = 0x000000FF;
  current_colors.primary = 0x00FF8000;
  new_two_color_gradation();
  // The kind and its settings are set before build_grad_ramp, so the ramp is built for them; 2 <<
  // 16 is 2.0 in 16.16 fixed.
  current_gradation.kind = kind;
  current_gradation.angle = 30000;
  current_gradation.spiral = 2 << 16;
  build_grad_ramp();
  grad_fill_area area;
  area.bounds = {0, 0, int16_t(side - 1), int16_t(side - 1)};
  // The seed sits at the centre of the area, (2048, 2048).
  area.seed = {int16_t(side / 2), int16_t(side / 2)};
  // grad_fill_rect runs once, during setup, so the timed loop measures only fill_grad_row.
  grad_fill_rect(area);
}

void fill_kind(benchmark::State& state, int16_t kind) {
  prepare(kind);
  std::vector<uint32_t> row(side);
  for (auto _ : state)
    for (int32_t y = 0; y < side; ++y) {
      // Every row is written into the same buffer; only the work is measured, not the stored
      // result.
      fill_grad_row(row.data(), 0, y, side);
      benchmark::DoNotOptimize(row.data());
    }
  count_pixels(state);
}

void pixman_fill(benchmark::State& state, pixman_image_t* (*make)(const pixman_gradient_stop_t*)) {
  // Blue at offset 0 and orange at 1, in pixman's 16 bits a channel; 0x8000 is about the 0x80 of
  // the engine's orange.
  const pixman_gradient_stop_t stops[2] = {{0, {0, 0, 0xFFFF, 0xFFFF}}, {pixman_int_to_fixed(1), {0xFFFF, 0x8000, 0, 0xFFFF}}};
  pixman_image_t* gradient = make(stops);
  std::vector<uint32_t> row(side);
  // A one-row destination over `row`, 4 bytes a pixel. Passing y as the source's y offset makes
  // each composite draw row y of the gradient into that same row.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, 1, row.data(), side * 4);
  for (auto _ : state)
    for (int32_t y = 0; y < side; ++y) {
      pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, dst, 0, y, 0, 0, 0, 0, side, 1);
      benchmark::DoNotOptimize(row.data());
    }
  pixman_image_unref(dst);
  pixman_image_unref(gradient);
  count_pixels(state);
}

pixman_image_t* pixman_linear(const pixman_gradient_stop_t* stops) {
  // The gradient line runs from the origin to (4096, 2048).
  const pixman_point_fixed_t from = {0, 0}, to = {pixman_int_to_fixed(side), pixman_int_to_fixed(side / 2)};
  return pixman_image_create_linear_gradient(&from, &to, stops, 2);
}
pixman_image_t* pixman_radial(const pixman_gradient_stop_t* stops) {
  const pixman_point_fixed_t centre = {pixman_int_to_fixed(side / 2), pixman_int_to_fixed(side / 2)};
  // Both circles share the centre; the radius grows from 0 to 3072.
  return pixman_image_create_radial_gradient(&centre, &centre, 0, pixman_int_to_fixed(side * 3 / 4), stops, 2);
}
pixman_image_t* pixman_conical(const pixman_gradient_stop_t* stops) {
  const pixman_point_fixed_t centre = {pixman_int_to_fixed(side / 2), pixman_int_to_fixed(side / 2)};
  // A conical gradient about the centre starting at 30 degrees; the spiral reuses it, since pixman
  // has no spiral.
  return pixman_image_create_conical_gradient(&centre, pixman_int_to_fixed(30), stops, 2);
}

// Runs at static initialisation, registering the eight benchmarks before the benchmark framework
// starts.
[[maybe_unused]] const bool registered = [] {
  struct kind_family {
    const char* reference;
    const char* ours;
    pixman_image_t* (*pixman)(const pixman_gradient_stop_t*);
    int16_t kind;
  };
  // Each row pairs a pixman maker with the engine kind number used under the same family name.
  static const kind_family families[] = {
      {"LinearGradient/reference", "LinearGradient/fill_grad_row", pixman_linear, 0},
      {"RadialGradient/reference", "RadialGradient/fill_grad_row", pixman_radial, 2},
      {"AngularGradient/reference", "AngularGradient/fill_grad_row", pixman_conical, 1},
      {"SpiralGradient/reference", "SpiralGradient/fill_grad_row", pixman_conical, 3},
  };
  for (const kind_family& f : families) {
    // The lambdas capture f by reference into the static array, which lives for the whole program,
    // as long as any run of these benchmarks.
    benchmark::RegisterBenchmark(f.reference, [&f](benchmark::State& s) { pixman_fill(s, f.pixman); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(f.ours, [&f](benchmark::State& s) { fill_kind(s, f.kind); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
