// Each composite method's row function in megapixels a second on 120-pixel (one tile) and
// 4096-pixel rows, beside pixman's OVER on the same rows: "rows_of_120/reference" is pixman,
// "rows_of_120/screen" the screen method's row on the same 120 pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <string>
#include <vector>

#include "imagestore/composite/composite_method.h"
#include "imagestore/density_tables.h"

namespace {

struct rows {
  std::vector<uint32_t> source, destination;
};

// Premultiplied colours under random alphas, so that pixman takes its general path; the same
// bytes serve the row functions, whose mask byte weighs by 255 minus it.
rows random_rows(int64_t count) {
  std::mt19937 random(1);
  rows r{std::vector<uint32_t>(size_t(count)), std::vector<uint32_t>(size_t(count))};
  for (auto* row : {&r.source, &r.destination})
    for (auto& pixel : *row) {
      const uint32_t alpha = random() & 255;
      pixel = alpha << 24;
      for (int shift = 0; shift < 24; shift += 8) pixel |= (random() % (alpha + 1)) << shift;
    }
  return r;
}

// Shown as pixels=251M/s: megapixels a second.
void report_rate(benchmark::State& state, int16_t count) {
  state.counters["pixels"] =
      benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
}

void use_generated_density_tables() {
  static int16_t density[256];
  static std::vector<uint8_t> inverse(static_cast<size_t>(generated_inverse_count()));
  make_density_table(density);
  make_inverse_density_table(inverse.data(), int32_t(inverse.size()));
  set_density_tables(density, inverse.data(), int32_t(inverse.size()));
}

void composite_row_bench(benchmark::State& state, int16_t count, row_function row,
                         uint16_t opacity) {
  rows r = random_rows(count);
  layer_opacity = opacity;
  for (auto _ : state) {
    row(r.destination.data(), r.source.data(), count);
    benchmark::DoNotOptimize(r.destination.data());
  }
  report_rate(state, count);
}

void pixman_over_bench(benchmark::State& state, int16_t count) {
  rows r = random_rows(count);
  const int width = count;
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, width, 1, r.source.data(), width * 4);
  pixman_image_t* destination =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, width, 1, r.destination.data(), width * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, 0, 0, 0, 0, 0, 0,
                             width, 1);
    benchmark::DoNotOptimize(r.destination.data());
  }
  pixman_image_unref(source);
  pixman_image_unref(destination);
  report_rate(state, count);
}

struct bench_method {
  const char* name;
  int16_t method;
};

const bench_method methods[] = {
    {"normal", composite_default},       {"buildup", composite_buildup},
    {"hls_colour", composite_hls_colour}, {"invert", composite_invert},
    {"multiply", composite_multiply},     {"where_lighter", composite_where_lighter},
    {"hls_transfer", composite_hls_transfer}, {"dissolve", composite_dissolve},
    {"screen", composite_screen},         {"overlay", composite_overlay},
    {"soft_light", composite_soft_light}, {"hard_light", composite_hard_light},
    {"darken", composite_darken},         {"lighten", composite_lighten},
    {"difference", composite_difference}, {"hue", composite_hue},
    {"saturation", composite_saturation}, {"colour", composite_colour},
    {"luminosity", composite_luminosity},
};

// Registered at start, for each row length: pixman's OVER, the opaque normal copy and its
// coverage blend, then every method's coverage row at a partial opacity.
const bool registered = [] {
  use_generated_density_tables();
  for (const int16_t count : {int16_t(120), int16_t(4096)}) {
    const std::string family = "rows_of_" + std::to_string(count) + "/";
    const auto add = [&](const std::string& name, row_function row, uint16_t opacity) {
      benchmark::RegisterBenchmark((family + name).c_str(), composite_row_bench, count, row,
                                   opacity);
    };
    benchmark::RegisterBenchmark((family + "reference").c_str(), pixman_over_bench, count);
    add("normal_whole_copy",
        method_row_function(composite_default, composite_variant::whole, true), 65535);
    add("normal_coverage_full_opacity", blend_row_by_coverage, 65535);
    for (const auto& m : methods)
      add(m.name, method_row_function(m.method, composite_variant::coverage, false), 40000);
  }
  return true;
}();

}  // namespace
