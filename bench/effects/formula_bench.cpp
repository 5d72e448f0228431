// The formula evaluator over a 4096 x 4096 image with programs of 3, 10 and 30 instructions,
// beside MagickCore's fx evaluator computing the same expressions into the red channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/effects/magick_reference.h"
#include "effects/formula/formula_compiler.h"
#include "effects/formula/formula_evaluator.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t side = 4096;

// % binds before << and << before |, so each term is reduced to a byte before it is shifted. At
// (1, 2) the channels are red 9, green 11 and blue 2, giving 0xFF090B02.
uint32_t formula_pixel(int32_t x, int32_t y) {
  return 0xFF000000u | uint32_t(x * 7 + y) % 256 << 16 | uint32_t(x + y * 5) % 256 << 8 | uint32_t(x * y) % 256;
}

struct formula_setup {
  formula_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // The budget is 1300 tile buffers plus 16,000,000 bytes above current use.
    heap_budget_set(heap_bytes_in_use() + Size(1300) * tile_buffer_bytes + 16'000'000);
    init_tile_pool();
    progress.silent = 1;
    image = new_image(side, side, nullptr);
    std::vector<uint32_t> row(side);
    for (int16_t y = 0; y < side; ++y) {
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = formula_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, side, row.data());
    }
  }
  image_record* image = nullptr;
};
// A function-local static, built by the first engine benchmark to run and kept for the program.
// Every engine benchmark shares this one image, and the setup runs before any timing starts.
formula_setup& setup() {
  static formula_setup s;
  return s;
}

// Words by code; a constant's value follows its code 6.
constexpr uint16_t red = 16, green = 17, blue = 18, assign = 7, plus = 8, minus = 9, times = 10, semicolon = 1,
                   open = 3, close = 4, constant = 6;

// red = green * 0.5 + blue: 3 instructions.
const std::vector<uint16_t> three = {red, assign, green, times, constant, 2048, plus, blue};
// Three statements of 4, 3 and 3 instructions.
const std::vector<uint16_t> ten = {red,   assign, open,   green, times,    constant, 2048, plus,  blue, times,
                                   constant, 1024, close, semicolon, green, assign, red,  times, blue, plus,
                                   constant, 410, semicolon, blue, assign, green, minus, red, times, constant, 1229};
// Three copies of ten joined by semicolons give 3 x 10 = 30 instructions, the count run_words is
// given.
std::vector<uint16_t> thirty() {
  std::vector<uint16_t> words;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) words.push_back(semicolon);
    words.insert(words.end(), ten.begin(), ten.end());
  }
  return words;
}
// The same arithmetic as fx expressions (of the red channel's result).
const char* const three_fx = "g*0.5+b";
// Constants in the word lists are in units of 1/4096, as this expression shows: 2048 is 0.5, 1024
// is 0.25, 410 is about 0.1 and 1229 about 0.3.
const char* const ten_fx = "(((g*0.5+b*0.25)*b+0.1)-(g*0.5+b*0.25)*0.3)";
// Three copies of ten_fx are combined, so the reference evaluates three times the operations of
// the ten-instruction case.
const std::string thirty_fx = std::string("(") + ten_fx + "+" + ten_fx + ")*0.5+" + ten_fx;

void run_words(benchmark::State& state, const std::vector<uint16_t>& codes, int16_t expected) {
  formula_setup& s = setup();
  // The formula is a ring of words, and ring_init must come before any append.
  ring_node formula;
  ring_init(&formula);
  for (size_t i = 0; i < codes.size(); ++i) {
    formula_word word = {};
    word.code = codes[i];
    // A constant takes two words, its code and its value. The ++i here makes the loop step over
    // the value.
    if (codes[i] == constant) word.value = codes[++i];
    append_formula_word(&formula, word);
  }
  const formula_instruction* program = nullptr;
  int16_t count = 0;
  // A failed compile or an unexpected instruction count skips the benchmark. Called before the
  // loop, SkipWithError keeps the loop from running.
  if (!formula_compile(&formula, &program, &count) || count != expected) state.SkipWithError("formula not compiled");
  // Each pass runs the compiled program over the full 4096 x 4096 rectangle of the shared image.
  for (auto _ : state)
    if (!run_formula({s.image, {0, 0, side, side}}, nullptr, program, count)) state.SkipWithError("run failed");
  dispose_formula_words(&formula);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

// fx interprets its expression at every pixel, hundreds of times slower than the engine: it runs
// over a 512 x 512 corner, and its time is scaled to the whole image (the work is per pixel).
constexpr int32_t fx_side = 512;

void run_fx(benchmark::State& state, const char* expression) {
  start_magick();
  std::vector<uint32_t> pixels(size_t(fx_side) * fx_side);
  for (int32_t y = 0; y < fx_side; ++y)
    for (int32_t x = 0; x < fx_side; ++x) pixels[size_t(y) * fx_side + x] = formula_pixel(x, y);
  _Image* image = magick_image(pixels, fx_side, fx_side);
  // 4096² / 512² = 64: each measured time is multiplied by 64 to stand for the whole image.
  constexpr double scale = double(side) * side / (double(fx_side) * fx_side);
  for (auto _ : state) {
    // Timed by hand because the time is scaled. The benchmarks use UseManualTime, so the value
    // passed to SetIterationTime is what gets reported.
    const auto start = std::chrono::steady_clock::now();
    magick_fx_red(image, expression);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * scale);
  }
  free_magick_image(image);
  // Items count the full image, matching the scaled time, so the rate compares directly with the
  // engine's.
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_formula_3(benchmark::State& state) { run_words(state, three, 3); }
void BM_formula_10(benchmark::State& state) { run_words(state, ten, 10); }
void BM_formula_30(benchmark::State& state) { run_words(state, thirty(), 30); }
void BM_formula_3_reference(benchmark::State& state) { run_fx(state, three_fx); }
void BM_formula_10_reference(benchmark::State& state) { run_fx(state, ten_fx); }
void BM_formula_30_reference(benchmark::State& state) { run_fx(state, thirty_fx.c_str()); }

}  // namespace

BENCHMARK(BM_formula_3)->Name("Formula3/engine")->Unit(benchmark::kMillisecond);
// One iteration only. UseManualTime makes the report use the scaled time from run_fx.
BENCHMARK(BM_formula_3_reference)->Name("Formula3/reference")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_formula_10)->Name("Formula10/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_formula_10_reference)->Name("Formula10/reference")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_formula_30)->Name("Formula30/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_formula_30_reference)->Name("Formula30/reference")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
