// The colour quantiser on a 4,000 x 3,000 image: the pixels counted at 5 bits a channel, a
// palette of 256 colours made, its inverse table built and every row dithered to indices; beside
// MagickCore doing the same (QuantizeImage, 256 colours, Floyd-Steinberg dither), one thread.
#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <vector>

#include "materials/colour_sets/colour_quantiser.h"
#include "toolbox/memory.h"

namespace {

// 12,000,000 pixels; 5 bits a channel gives 32 levels, so 32,768 histogram cells.
constexpr int32_t quantised_width = 4000, quantised_height = 3000;
constexpr int16_t quantised_colours = 256, quantised_bits = 5;

// Smooth gradients with a little texture: many colours spread over the cube.
std::vector<uint32_t> quantised_pixels() {
  std::vector<uint32_t> pixels(size_t(quantised_width) * quantised_height);
  for (int32_t y = 0; y < quantised_height; ++y)
    for (int32_t x = 0; x < quantised_width; ++x) {
      // Red follows x, green follows y and blue adds texture: at x = 2000, y = 1500, r = 127, g =
      // 127 and b = (24500 + 3) & 255 = 183.
      const uint32_t r = uint32_t(x * 255 / quantised_width), g = uint32_t(y * 255 / quantised_height),
                     b = uint32_t((x + y) * 7 + (x * y) % 13) & 255;
      // Packed as 0xAARRGGBB with alpha set opaque.
      pixels[size_t(y) * quantised_width + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return pixels;
}

const std::vector<uint32_t>& shared_pixels() {
  // A function-local static, built on first use and shared by both benchmarks, so the image is
  // made only once.
  static const std::vector<uint32_t> pixels = quantised_pixels();
  return pixels;
}

void BM_quantise(benchmark::State& state) {
  const std::vector<uint32_t>& pixels = shared_pixels();
  // An 8-byte header plus 8 bytes an entry for 256 entries; ctSize holds the count less one, 255.
  auto table = reinterpret_cast<CTabHandle>(NewHandleClear(8 + 8 * quantised_colours));
  (**table).ctSize = quantised_colours - 1;
  // An empty handle that make_inverse_table is given on every iteration.
  Handle inverse = NewHandle(0);
  std::vector<uint8_t> indices(quantised_width);
  for (auto _ : state) {
    // The histogram is built, counted and freed in every iteration, so each timing includes the
    // full count of 12,000,000 pixels.
    if (!quant_new_histogram(quantised_bits)) state.SkipWithError("no histogram");
    for (int32_t y = 0; y < quantised_height; ++y)
      quant_count_pixels(&pixels[size_t(y) * quantised_width], quantised_width, quantised_bits);
    if (!quant_make_palette(table, 0, quantised_colours, quantised_bits)) state.SkipWithError("no palette");
    quant_free_histogram();
    // dither_begin runs only when the inverse table was made; the loop stops if either fails.
    if (!make_inverse_table(table, inverse, quantised_bits) || !dither_begin(quantised_width, table, inverse)) {
      state.SkipWithError("no inverse table");
      break;
    }
    for (int32_t y = 0; y < quantised_height; ++y)
      dither_row(&pixels[size_t(y) * quantised_width], indices.data(), quantised_width);
    // dither_end pairs with the dither_begin of the same iteration.
    dither_end();
    benchmark::DoNotOptimize(indices.data());
  }
  DisposeHandle(inverse);
  DisposeHandle(reinterpret_cast<Handle>(table));
  state.SetItemsProcessed(state.iterations() * int64_t(quantised_width) * quantised_height);
}

void BM_quantise_reference(benchmark::State& state) {
  MagickCoreGenesis(nullptr, MagickFalse);
  // Limits MagickCore to one thread, for comparison with a single-threaded engine.
  SetMagickResourceLimit(ThreadResource, 1);
  ExceptionInfo* exception = AcquireExceptionInfo();
  // On a little-endian machine each 0xAARRGGBB pixel lies in memory as B, G, R, A, the order
  // "BGRA" names.
  Image* original = ConstituteImage(size_t(quantised_width), size_t(quantised_height), "BGRA", CharPixel,
                                    shared_pixels().data(), exception);
  QuantizeInfo* settings = AcquireQuantizeInfo(nullptr);
  settings->number_colors = quantised_colours;
  settings->dither = MagickTrue;
  settings->dither_method = FloydSteinbergDitherMethod;
  for (auto _ : state) {
    // QuantizeImage changes the image it is given, so each iteration quantises a fresh clone;
    // cloning and destroying happen with the timer paused.
    state.PauseTiming();
    Image* image = CloneImage(original, 0, 0, MagickTrue, exception);
    state.ResumeTiming();
    QuantizeImage(settings, image);
    state.PauseTiming();
    DestroyImage(image);
    state.ResumeTiming();
  }
  DestroyQuantizeInfo(settings);
  DestroyImage(original);
  DestroyExceptionInfo(exception);
  state.SetItemsProcessed(state.iterations() * int64_t(quantised_width) * quantised_height);
}

}  // namespace

BENCHMARK(BM_quantise)->Name("ColourQuantiser/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_quantise_reference)->Name("ColourQuantiser/reference")->Unit(benchmark::kMillisecond);
