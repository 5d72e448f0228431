// Each composite method's row function in megapixels a second on 120-pixel (one tile) and
// 4096-pixel rows, beside pixman's operator of the same kind on the same rows with an a8 mask
// (the coverage our rows take from the item's mask byte): "rows_of_4096_screen/reference" is
// pixman's SCREEN, "rows_of_4096_screen/coverage" the screen method's coverage row at a partial
// opacity. Methods that pixman has no operator for (density buildup, invert, where lighter,
// dissolve) are measured beside OVER, as the normal method is.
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
  std::vector<uint8_t> coverage;
};

// Premultiplied colours under random alphas, so that pixman takes its general path; the same
// bytes serve the row functions, whose mask byte weighs by 255 minus it.
rows random_rows(int64_t count) {
  std::mt19937 random(1);
  rows r{std::vector<uint32_t>(size_t(count)), std::vector<uint32_t>(size_t(count)),
         std::vector<uint8_t>(size_t(count))};
  for (auto* row : {&r.source, &r.destination})
    for (auto& pixel : *row) {
      const uint32_t alpha = random() & 255;
      pixel = alpha << 24;
      for (int shift = 0; shift < 24; shift += 8) pixel |= (random() % (alpha + 1)) << shift;
    }
  for (auto& byte : r.coverage) byte = uint8_t(255 - (random() & 255));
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

void pixman_bench(benchmark::State& state, int16_t count, pixman_op_t op) {
  rows r = random_rows(count);
  const int width = count;
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, width, 1, r.source.data(), width * 4);
  pixman_image_t* destination =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, width, 1, r.destination.data(), width * 4);
  pixman_image_t* mask = pixman_image_create_bits(
      PIXMAN_a8, width, 1, reinterpret_cast<uint32_t*>(r.coverage.data()), (width + 3) & ~3);
  for (auto _ : state) {
    pixman_image_composite32(op, source, mask, destination, 0, 0, 0, 0, 0, 0, width, 1);
    benchmark::DoNotOptimize(r.destination.data());
  }
  pixman_image_unref(mask);
  pixman_image_unref(source);
  pixman_image_unref(destination);
  report_rate(state, count);
}

struct bench_method {
  const char* name;
  int16_t method;
  pixman_op_t reference;
};

const bench_method methods[] = {
    {"normal", composite_default, PIXMAN_OP_OVER},
    {"buildup", composite_buildup, PIXMAN_OP_OVER},
    {"hls_colour", composite_hls_colour, PIXMAN_OP_HSL_COLOR},
    {"invert", composite_invert, PIXMAN_OP_OVER},
    {"multiply", composite_multiply, PIXMAN_OP_MULTIPLY},
    {"where_lighter", composite_where_lighter, PIXMAN_OP_OVER},
    {"hls_transfer", composite_hls_transfer, PIXMAN_OP_HSL_HUE},
    {"dissolve", composite_dissolve, PIXMAN_OP_OVER},
    {"screen", composite_screen, PIXMAN_OP_SCREEN},
    {"overlay", composite_overlay, PIXMAN_OP_OVERLAY},
    {"soft_light", composite_soft_light, PIXMAN_OP_SOFT_LIGHT},
    {"hard_light", composite_hard_light, PIXMAN_OP_HARD_LIGHT},
    {"darken", composite_darken, PIXMAN_OP_DARKEN},
    {"lighten", composite_lighten, PIXMAN_OP_LIGHTEN},
    {"difference", composite_difference, PIXMAN_OP_DIFFERENCE},
    {"hue", composite_hue, PIXMAN_OP_HSL_HUE},
    {"saturation", composite_saturation, PIXMAN_OP_HSL_SATURATION},
    {"colour", composite_colour, PIXMAN_OP_HSL_COLOR},
    {"luminosity", composite_luminosity, PIXMAN_OP_HSL_LUMINOSITY},
};

// Registered at start, for each row length and method: its pixman reference and its coverage
// row at a partial opacity; the normal method also in its full-opacity coverage row and its
// opaque unmasked copy.
const bool registered = [] {
  use_generated_density_tables();
  for (const int16_t count : {int16_t(120), int16_t(4096)})
    for (const auto& m : methods) {
      const std::string family = "rows_of_" + std::to_string(count) + "_" + m.name + "/";
      const auto add = [&](const std::string& name, row_function row, uint16_t opacity) {
        benchmark::RegisterBenchmark((family + name).c_str(), composite_row_bench, count, row,
                                     opacity);
      };
      benchmark::RegisterBenchmark((family + "reference").c_str(), pixman_bench, count,
                                   m.reference);
      add("coverage", method_row_function(m.method, composite_variant::coverage, false), 40000);
      if (m.method != composite_default) continue;
      add("coverage_full_opacity", blend_row_by_coverage, 65535);
      add("whole_copy", method_row_function(composite_default, composite_variant::whole, true),
          65535);
    }
  return true;
}();

}  // namespace
