// The blend of Collapse: three 4000 x 4000 floaters, row by row, over a destination that starts
// empty (rows per second), beside pixman's OVER of the same premultiplied rows.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "floaters/collapse_group.h"

namespace {

constexpr int side = 4000;
constexpr int layers = 3;

// Rows of each layer: colours that vary, mask bytes from fully inside to fully outside.
std::vector<uint32_t> layer_row(int layer, int y) {
  std::vector<uint32_t> row(side);
  for (int x = 0; x < side; ++x) {
    const uint32_t mask = uint32_t((x + y + 85 * layer) & 0xFF);
    row[size_t(x)] = (mask << 24) | (uint32_t(x * 7 + layer * 40) & 0xFF) << 16 | (uint32_t(y * 3) & 0xFF) << 8 | 0x40;
  }
  return row;
}

void count_rows(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * side); }

void collapse_rows(benchmark::State& state) {
  std::vector<std::vector<uint32_t>> sources;
  for (int layer = 0; layer < layers; ++layer) sources.push_back(layer_row(layer, layer * 17));
  std::vector<uint32_t> destination(side);
  for (auto _ : state) {
    for (int y = 0; y < side; ++y) {
      std::fill(destination.begin(), destination.end(), 0xFF000000u);
      for (const std::vector<uint32_t>& source : sources)
        blend_row_over(source.data(), destination.data(), int16_t(side), 1, 0, 65535);
      benchmark::DoNotOptimize(destination.data());
    }
  }
  count_rows(state);
}

// The same rows as pixman takes them: alpha = 255 - mask, colours premultiplied.
void pixman_over_rows(benchmark::State& state) {
  std::vector<std::vector<uint32_t>> sources;
  for (int layer = 0; layer < layers; ++layer) {
    std::vector<uint32_t> row = layer_row(layer, layer * 17);
    for (uint32_t& p : row) {
      const uint32_t a = 255 - (p >> 24);
      auto premultiplied = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
      p = a << 24 | premultiplied(16) | premultiplied(8) | premultiplied(0);
    }
    sources.push_back(std::move(row));
  }
  std::vector<uint32_t> destination(side);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, 1, destination.data(), side * 4);
  std::vector<pixman_image_t*> images;
  for (std::vector<uint32_t>& source : sources)
    images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, side, 1, source.data(), side * 4));
  for (auto _ : state) {
    for (int y = 0; y < side; ++y) {
      std::fill(destination.begin(), destination.end(), 0u);
      for (pixman_image_t* image : images)
        pixman_image_composite32(PIXMAN_OP_OVER, image, nullptr, target, 0, 0, 0, 0, 0, 0, side, 1);
      benchmark::DoNotOptimize(destination.data());
    }
  }
  for (pixman_image_t* image : images) pixman_image_unref(image);
  pixman_image_unref(target);
  count_rows(state);
}

BENCHMARK(pixman_over_rows)->Name("collapse_3x4000/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(collapse_rows)->Name("collapse_3x4000/blend_row_over")->Unit(benchmark::kMillisecond);

}  // namespace
