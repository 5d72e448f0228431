// A filter module's invert over a 4096 x 4096 image in strips of 256 rows (the host moving the
// strips through the filter's buffers) beside the program's own Negative over the same image;
// both commands save the image for undo first.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "effects/negative.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/undo/undo_store.h"
#include "plugins/photoshop/ps_filter_run.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t side = 4096;
// 4096 rows in strips of 256 make 16 strips a run.
constexpr int16_t strip_rows = 256;

// The module's part, here in the bench: strips of all three planes, each inverted.
int16_t strip_top = 0;
// Asks for planes 0 to 2 in and out; once a strip's top reaches the bottom, empty rectangles are
// returned, so after the strip from 3840 to 4096 the next request is empty.
void ask_strip(FilterRecord* f) {
  const int16_t top = int16_t(f->filterRect.top + strip_top);
  f->inLoPlane = f->outLoPlane = 0;
  f->inHiPlane = f->outHiPlane = 2;
  if (top >= f->filterRect.bottom) {
    f->inRect = f->outRect = {0, 0, 0, 0};
    return;
  }
  // The min keeps a final partial strip inside the filter rectangle.
  f->inRect = {top, f->filterRect.left, std::min<int16_t>(int16_t(top + strip_rows), f->filterRect.bottom),
               f->filterRect.right};
  f->outRect = f->inRect;
}
void invert_strips(int16_t selector, void* block, intptr_t*, int16_t*) {
  auto* f = static_cast<FilterRecord*>(block);
  if (selector == filter_select_start) {
    // strip_top is shared across calls, so each start resets it and every run begins at row 0.
    strip_top = 0;
    ask_strip(f);
  } else if (selector == filter_select_continue) {
    // Each row is treated as width times three bytes, one per plane per pixel.
    const int32_t bytes = (f->outRect.right - f->outRect.left) * 3;
    for (int32_t y = 0; y < f->outRect.bottom - f->outRect.top; ++y) {
      const auto* in = static_cast<const uint8_t*>(f->inData) + int64_t(y) * f->inRowBytes;
      auto* out = static_cast<uint8_t*>(f->outData) + int64_t(y) * f->outRowBytes;
      for (int32_t x = 0; x < bytes; ++x) out[x] = uint8_t(255 - in[x]);
    }
    strip_top = int16_t(strip_top + strip_rows);
    ask_strip(f);
  }
}

struct filter_setup {
  filter_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // The budget is what is already in use plus room for 2600 tile buffers and 256,000,000 bytes
    // more.
    heap_budget_set(heap_bytes_in_use() + Size(2600) * tile_buffer_bytes + 256'000'000);
    init_tile_pool();
    install_undo_store();
    progress.silent = 1;
    document = new_image(side, side, nullptr);
    std::vector<uint32_t> row(side);
    for (int16_t y = 0; y < side; ++y) {
      // Shift binds tighter than |, so the top byte is always 0xFF and the low 24 bits come from
      // mixing x and y.
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = 0xFF000000u | uint32_t(x * 2654435761u ^ y * 40503u) >> 8;
      write_pixel_row(&document->image_grid, y, 0, side, row.data());
    }
    document->header.selected = 1;
    document->header.bounds = {0, 0, side, side};
    current_document = document;
  }
  image_record* document;
};
filter_setup& setup() {
  // Built once on the first call; both benchmarks then work on the same document.
  static filter_setup s;
  return s;
}

void BM_invert_filter_plugin(benchmark::State& state) {
  setup();
  plug_in_record record{};
  ring_init(&record.head.links);
  for (auto _ : state)
    if (run_filter_plugin(invert_strips, &record, 0, 1, nullptr) != 0) state.SkipWithError("the filter failed");
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_negative(benchmark::State& state) {
  setup();
  for (auto _ : state) negative_command();
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

}  // namespace

BENCHMARK(BM_invert_filter_plugin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_negative)->Unit(benchmark::kMillisecond);
