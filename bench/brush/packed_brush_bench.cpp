// Choosing a variant of 30 sizes and 8 angles: through its packed brush (the block checked and
// its sets copied into a new table) against building its table, beside copying the block's bytes
// with memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush/dab_profiles.h"
#include "brush/dab_tables.h"
#include "brush/packed_brushes.h"
#include "toolbox/memory.h"

namespace {

constexpr Fixed one = 0x10000;
// A length-prefixed name whose first byte, 5, is the count of the characters that follow.
const unsigned char bench_variant_name[] = "\005Bench";

// 2 to 24 pixels in 30 sizes, 8 angles over 105 degrees.
void set_turning_brush() {
  init_brush_settings();
  build_profile_tables();
  current_pen.profile = 2;
  current_pen.min_size = 2 * one;
  current_pen.max_size = 24 * one;
  current_pen.size_step = 71401;  // 24 / 2 = 1.0895^29
  current_pen.squeeze = one / 3;
  // 120000 / 65536 is about 1.831, the header's 105 degrees. Seven steps of 17143 span it (7 ×
  // 17143 = 120001), which gives the 8 angles.
  current_pen.angle_range = 120000;
  current_pen.angle_step = 17143;
}

// The block of the turning brush, built and packed once.
Handle packed_turning_brush(benchmark::State& state) {
  set_turning_brush();
  // pack_pen reads the table of current_pen, so the table must be built before packing and
  // discarded only after it.
  build_dab_table(current_pen);
  state.counters["sizes"] = current_pen.size_steps;
  state.counters["angles"] = current_pen.angle_steps;
  bool reused = false;
  // The reused flag is not looked at here.
  Handle block = pack_pen(bench_variant_name, &reused);
  // Each variant then starts from the block alone, with no table of current_pen left over from
  // packing.
  discard_dab_table(current_pen);
  return block;
}

void BM_copy_packed_block(benchmark::State& state) {
  Handle block = packed_turning_brush(state);
  std::vector<char> copy(size_t(GetHandleSize(block)));
  for (auto _ : state) {
    std::memcpy(copy.data(), *block, copy.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
  DisposeHandle(block);
}

void BM_choose_through_packed_brush(benchmark::State& state) {
  Handle block = packed_turning_brush(state);
  // The block's bytes are kept in a string, so every iteration can hand unpack_pen a fresh handle
  // holding the same bytes.
  const std::string bytes(*block, size_t(GetHandleSize(block)));
  DisposeHandle(block);
  for (auto _ : state) {
    Handle copy = NewHandle(Size(bytes.size()));
    std::memcpy(*copy, bytes.data(), bytes.size());
    // On refusal the copy is disposed here and the run stops with an error.
    if (!unpack_pen(copy)) {
      DisposeHandle(copy);
      state.SkipWithError("the packed brush was refused");
      break;
    }
    benchmark::DoNotOptimize(current_pen.dab_table);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  // Frees the table left by the last unpack.
  discard_dab_table(current_pen);
}

void BM_choose_by_building(benchmark::State& state) {
  Handle block = packed_turning_brush(state);
  // Only the block's size is kept, so this variant's bytes processed match the packed variant's.
  const Size bytes = GetHandleSize(block);
  DisposeHandle(block);
  for (auto _ : state) {
    set_turning_brush();
    build_dab_table(current_pen);
    benchmark::DoNotOptimize(current_pen.dab_table);
  }
  // These are bytes of the packed block, not of anything built, so the three variants report
  // comparable rates.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  discard_dab_table(current_pen);
}

BENCHMARK(BM_copy_packed_block)->Name("choose_variant_30x8/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_choose_through_packed_brush)->Name("choose_variant_30x8/packed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_choose_by_building)->Name("choose_variant_30x8/build")->Unit(benchmark::kMillisecond);

}  // namespace
