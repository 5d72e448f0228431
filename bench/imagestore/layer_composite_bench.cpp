// Compositing every row of a 2048 x 2048 document with five full-size image layers (rows per
// second), beside reading the same six rows from the tile store without blending them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// 2048 pixels rounds up to 18 tiles of 120 each way.
constexpr int16_t side = 2048;
constexpr int layer_count = 5;

// The document and its layers, every tile resident.
struct document_setup {
  document_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // The document plus five layers at 18 × 18 tiles each is 1,944 tiles; the budget adds 64
    // buffers and 4,000,000 bytes beyond them so every tile stays resident.
    const int32_t tiles = (layer_count + 1) * ((side + 119) / 120) * ((side + 119) / 120);
    heap_budget_set(heap_bytes_in_use() + Size(tiles + 64) * tile_buffer_bytes + 4'000'000);
    init_tile_pool();
    document = new_image(side, side, nullptr);
    fill(document, 0x8040'2010);
    // Normal and multiply layers, masked or not, at several opacities.
    const int16_t methods[layer_count] = {composite_default, composite_multiply, composite_default,
                                          composite_screen, composite_default};
    const uint16_t opacities[layer_count] = {65535, 40000, 20000, 65535, 50000};
    for (int i = 0; i < layer_count; ++i) {
      image_record* layer = new_image(side, side, nullptr);
      layer->zoom_index = floater_zoom_mark;
      layer->header.bounds = {0, 0, side, side};
      layer->composite_method = methods[i];
      layer->opacity = opacities[i];
      // Layers 1 and 3 get 1 and the rest 0.
      layer->floating_flags[2] = uint8_t(i & 1);
      // Layer 0 gets 0x00204060 and layer 1 gets 0x304080C0; the top byte rises by 0x30 per layer.
      fill(layer, 0x3000'0000u * uint32_t(i) + 0x0020'4060u * uint32_t(i + 1));
      // Inserted after the current last child, so the children ring holds the layers in creation
      // order.
      ring_insert_after(document->header.children.prev, &layer->header.links);
      layers.push_back(layer);
    }
    // Called only after all layers are linked in, and freed in the destructor before the document
    // is disposed.
    alloc_layer_row_buffer(document);
  }
  ~document_setup() {
    free_layer_row_buffer();
    dispose_image_record(document);
    discard_tile_pool();
  }
  static void fill(image_record* image, uint32_t colour) {
    std::vector<uint32_t> row(side);
    for (int16_t y = 0; y < side; ++y) {
      // Varies the colour per pixel so that no two rows are identical.
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = colour ^ uint32_t(x * 7 + y * 13);
      write_pixel_row(&image->image_grid, y, 0, side, row.data());
    }
  }
  image_record* document = nullptr;
  std::vector<image_record*> layers;
};

// One item per document row, 2,048 per iteration.
void count_rows(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * side); }

// Fetches the document row and each of the five layer rows for every y, the same reads compositing
// needs, so the gap to five_layers is the blending cost.
void read_rows(benchmark::State& state) {
  document_setup setup;
  std::vector<uint32_t> row(side), layer_row(side);
  for (auto _ : state) {
    for (int16_t y = 0; y < side; ++y) {
      read_pixel_row(&setup.document->image_grid, y, 0, side, row.data());
      for (image_record* layer : setup.layers) read_pixel_row(&layer->image_grid, y, 0, side, layer_row.data());
    }
    benchmark::DoNotOptimize(row.data());
  }
  count_rows(state);
}

void composite_rows(benchmark::State& state) {
  document_setup setup;
  std::vector<uint32_t> row(side);
  for (auto _ : state) {
    // Each call composites all layers into row for the full width of line y.
    for (int16_t y = 0; y < side; ++y) composite_layers_row(setup.document, y, 0, side, row.data());
    benchmark::DoNotOptimize(row.data());
  }
  count_rows(state);
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("LayerComposite/reference", read_rows)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LayerComposite/five_layers", composite_rows)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
