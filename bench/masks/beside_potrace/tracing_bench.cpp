// Tracing the mask of a 4,000 x 4,000 image holding 600 blobs (a third of them rings) into
// friskets, by the mask tracer and by the colour selection's tracer, beside potrace tracing the
// same bitmap into polygons (no curve fitting, specks of up to 2 pixels dropped: the nearest to
// what the tracers make).
#include <benchmark/benchmark.h>
#include <potracelib.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/color_range/trace_to_friskets.h"
#include "masks/frisket_records.h"
#include "masks/tracing/mask_tracing.h"
#include "shell/progress.h"
#include "toolbox/files.h"

namespace {

constexpr int16_t tracing_side = 4000;
constexpr int blob_count = 600;

// The inside of the outlines, one byte a pixel (1: inside).
std::vector<uint8_t> make_blobs() {
  std::vector<uint8_t> inside(size_t(tracing_side) * tracing_side, 0);
  uint32_t seed = 4242;
  const auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  for (int i = 0; i < blob_count; ++i) {
    const int cx = next(tracing_side), cy = next(tracing_side), r = 20 + next(80), waves = 3 + next(6);
    const int hole = i % 3 == 0 ? r / 2 : 0;
    for (int y = std::max(cy - r - 20, 0); y < std::min(cy + r + 20, int(tracing_side)); ++y)
      for (int x = std::max(cx - r - 20, 0); x < std::min(cx + r + 20, int(tracing_side)); ++x) {
        const double d = std::hypot(x - cx, y - cy), a = std::atan2(y - cy, x - cx);
        if (d < r + 15 * std::sin(waves * a) && d >= hole) inside[size_t(y) * tracing_side + x] = 1;
      }
  }
  return inside;
}

const std::vector<uint8_t>& blobs() {
  static const std::vector<uint8_t> made = make_blobs();
  return made;
}

struct tracing_document {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-tracing-bench";
  image_record* image;

  tracing_document() {
    std::filesystem::create_directories(folder);
    init_file_manager(folder.string(), folder.string());
    init_tile_pool();
    progress.silent = 1;  // no progress dialog without a screen
    image = new_image(tracing_side, tracing_side, nullptr);
    write_blobs();
  }
  void write_blobs() {
    std::vector<uint32_t> row(tracing_side);
    for (int16_t y = 0; y < tracing_side; ++y) {
      const uint8_t* in = &blobs()[size_t(y) * tracing_side];
      for (int16_t x = 0; x < tracing_side; ++x) row[size_t(x)] = in[x] ? 0x00FFFFFFu : 0xFFFFFFFFu;
      write_pixel_row(&image->image_grid, y, 0, tracing_side, row.data());
    }
  }
  ~tracing_document() {
    free_frisket_ring(&image->frisket_ring);
    dispose_image_record(image);
    discard_tile_pool();
    std::filesystem::remove_all(folder);
  }
};

void BM_trace_mask(benchmark::State& state) {
  tracing_document document;
  const Rect whole = {0, 0, tracing_side, tracing_side};
  for (auto _ : state) {
    // Each trace first removes the outlines the last one left pending.
    benchmark::DoNotOptimize(trace_mask(document.image, whole));
  }
  // The outlines made: the members of the one compound frisket, holes not counted.
  ring_node* ring = &document.image->frisket_ring;
  state.counters["outlines"] = ring_is_empty(ring) ? 0 : ring_count(&frisket_of(ring->prev)->children);
}

// The colour selection's tracer, which renders its friskets into the mask: each run starts
// from the blobs again, with no friskets.
void BM_trace_to_friskets(benchmark::State& state) {
  tracing_document document;
  current_document = document.image;
  const Rect whole = {0, 0, tracing_side, tracing_side};
  int outlines = 0;
  for (auto _ : state) {
    if (!trace_mask_to_friskets(whole)) {
      state.SkipWithError("the trace failed");
      break;
    }
    state.PauseTiming();
    ring_node* ring = &document.image->frisket_ring;
    outlines = 0;
    for (ring_node* n = frisket_of(ring->prev)->children.next; n != &frisket_of(ring->prev)->children; n = n->next)
      outlines += !(frisket_of(n)->flags & frisket_inverted);
    free_frisket_ring(ring);
    document.write_blobs();
    state.ResumeTiming();
  }
  current_document = nullptr;
  state.counters["outlines"] = outlines;
}

void BM_reference(benchmark::State& state) {
  constexpr int bits = 8 * sizeof(potrace_word);
  const int words = (tracing_side + bits - 1) / bits;
  std::vector<potrace_word> map(size_t(words) * tracing_side, 0);
  for (int y = 0; y < tracing_side; ++y)
    for (int x = 0; x < tracing_side; ++x)
      if (blobs()[size_t(y) * tracing_side + x])
        map[size_t(y) * words + size_t(x / bits)] |= potrace_word(1) << (bits - 1 - x % bits);
  potrace_bitmap_t bitmap = {tracing_side, tracing_side, words, map.data()};
  potrace_param_t* param = potrace_param_default();
  param->turdsize = 2;
  param->alphamax = 0.0;
  param->opticurve = 0;
  for (auto _ : state) {
    potrace_state_t* traced = potrace_trace(param, &bitmap);
    if (traced == nullptr || traced->status != POTRACE_STATUS_OK) {
      state.SkipWithError("potrace failed");
      break;
    }
    int outlines = 0;
    for (const potrace_path_t* path = traced->plist; path != nullptr; path = path->next) outlines += path->sign == '+';
    state.counters["outlines"] = outlines;
    potrace_state_free(traced);
  }
  potrace_param_free(param);
}

}  // namespace

BENCHMARK(BM_reference)->Name("trace_mask_4000/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trace_mask)->Name("trace_mask_4000/trace_mask")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trace_to_friskets)->Name("trace_mask_4000/trace_to_friskets")->Unit(benchmark::kMillisecond);
