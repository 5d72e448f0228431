// Building the dab table of a brush from 1 to 100 pixels at a size step of 1.01 (464 sizes),
// beside filling the same number of mask bytes with memset.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "brush/dab_tables.h"
#include "toolbox/memory.h"

namespace {

// Fixed is a 16.16 fixed-point value, so one stands for 1.0.
constexpr Fixed one = 0x10000;

void set_range_brush(int16_t profile) {
  init_brush_settings();
  current_pen.profile = profile;
  current_pen.min_size = one;
  current_pen.max_size = 100 * one;
  // 66191 / 65536 is about 1.0100, the ratio between one size and the next.
  current_pen.size_step = 66191;
  current_pen.squeeze = one;
}

// The bytes of every mask of the table, and its sets.
Size table_bytes(const pen_record& pen) {
  // Counts the array of set pointers, each set record, and the handle size of each mask.
  Size bytes = Size(pen.dab_set_count) * Size(sizeof(dab_set_record*));
  for (int k = 0; k < pen.dab_set_count; ++k) {
    const dab_set_record* set = pen.dab_table[k];
    bytes += Size(sizeof(dab_set_record));
    // A set holds phase_count squared masks, and each one is counted.
    for (int m = 0; m < set->phase_count * set->phase_count; ++m) bytes += GetHandleSize(set->masks[m]);
  }
  return bytes;
}

template <int16_t profile>
void BM_build_dab_table(benchmark::State& state) {
  set_range_brush(profile);
  Size coverage = 0;
  for (auto _ : state) {
    build_dab_table(current_pen);
    benchmark::DoNotOptimize(current_pen.dab_table);
  }
  // Measured after timing, on the table built by the last iteration.
  Size bytes = table_bytes(current_pen);
  for (int k = 0; k < current_pen.dab_set_count; ++k) {
    const dab_set_record* set = current_pen.dab_table[k];
    for (int m = 0; m < set->phase_count * set->phase_count; ++m) {
      // Each mask is counted as a square whose side is its height.
      int side = reinterpret_cast<const dab_record*>(*set->masks[m])->height;
      coverage += Size(side) * side;
    }
  }
  state.counters["sizes"] = current_pen.size_steps;
  state.counters["table_bytes"] = double(bytes);
  state.counters["mask_pixels"] = double(coverage);
  // Bytes processed are iterations times mask pixels, so the rate lines up with the memset
  // reference.
  state.SetBytesProcessed(int64_t(state.iterations()) * coverage);
  discard_dab_table(current_pen);
}

// The yardstick: writing as many bytes as the table's masks have pixels.
void BM_fill_mask_pixels(benchmark::State& state) {
  // The reference sizes its buffer from the table of profile 3. It builds and discards that table
  // before timing starts.
  set_range_brush(3);
  build_dab_table(current_pen);
  Size coverage = 0;
  for (int k = 0; k < current_pen.dab_set_count; ++k) {
    const dab_set_record* set = current_pen.dab_table[k];
    for (int m = 0; m < set->phase_count * set->phase_count; ++m) {
      int side = reinterpret_cast<const dab_record*>(*set->masks[m])->height;
      coverage += Size(side) * side;
    }
  }
  discard_dab_table(current_pen);
  std::vector<uint8_t> bytes(size_t(coverage), 0);
  for (auto _ : state) {
    // The fill byte is the low 8 bits of state.iterations().
    std::memset(bytes.data(), int(state.iterations() & 0xFF), bytes.size());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * coverage);
}

BENCHMARK(BM_fill_mask_pixels)->Name("dab_table_1_to_100/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_build_dab_table<3>)->Name("dab_table_1_to_100/linear")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_build_dab_table<5>)->Name("dab_table_1_to_100/soft_edge")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_build_dab_table<6>)->Name("dab_table_1_to_100/hard")->Unit(benchmark::kMillisecond);

}  // namespace
