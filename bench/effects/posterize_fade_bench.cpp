// Posterize of a 4096 x 4096 image beside MagickCore's PosterizeImage; and Fade at half of a
// step that saved a whole 4096 x 4096 image, beside pixman mixing the same pixels through a
// constant half mask (pixman_image_composite32).
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <filesystem>
#include <vector>

#include "bench/effects/magick_reference.h"
#include "effects/effect_frame.h"
#include "effects/fade.h"
#include "effects/tone/posterize.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/undo/undo_store.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t side = 4096;

uint32_t tone_at(int32_t x, int32_t y) {
  return 0xFF000000u | uint32_t(x * 7 + y * 3) % 256 << 16 | uint32_t(x * 5 + y * 11) % 256 << 8 |
         uint32_t(x * 13 + y) % 256;
}

std::vector<uint32_t> tone_pixels() {
  std::vector<uint32_t> pixels(size_t(side) * side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) pixels[size_t(y) * side + x] = tone_at(x, y);
  return pixels;
}

// The tile pool, once for the program, large enough for an image and its saved copy.
void start_tiles() {
  static bool started = false;
  if (started) return;
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  init_file_manager(folder.string(), folder.string());
  discard_tile_pool();
  heap_budget_set(heap_bytes_in_use() + Size(2 * 1200 + 100) * tile_buffer_bytes + 16'000'000);
  init_tile_pool();
  progress.silent = 1;  // no progress dialog outside the program
  started = true;
}

image_record* tone_image() {
  image_record* image = new_image(side, side, nullptr);
  std::vector<uint32_t> row(static_cast<size_t>(side));
  for (int16_t y = 0; y < side; ++y) {
    for (int16_t x = 0; x < side; ++x) row[size_t(x)] = tone_at(x, y);
    write_pixel_row(&image->image_grid, y, 0, side, row.data());
  }
  return image;
}

void BM_posterize(benchmark::State& state) {
  start_tiles();
  image_record* image = tone_image();
  image->undo_off = 1;
  posterize_pass pass{};
  posterize_table(pass.table, 8);
  for (auto _ : state)
    if (!apply_effect_rows(image, {0, 0, side, side}, false, 168, {posterize_row, &pass}))
      state.SkipWithError("rows failed");
  // The last row as the kernel makes it (posterizing twice changes nothing), or the time is no
  // measure of Posterize.
  std::vector<uint32_t> row(static_cast<size_t>(side)), expected(static_cast<size_t>(side));
  for (int16_t x = 0; x < side; ++x) expected[size_t(x)] = tone_at(x, side - 1);
  posterize_row(expected.data(), side - 1, 0, side, &pass);
  read_pixel_row(&image->image_grid, side - 1, 0, side, row.data());
  if (row != expected) state.SkipWithError("the image was not posterized");
  dispose_image_record(image);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_posterize_reference(benchmark::State& state) {
  start_magick();
  _Image* image = magick_image(tone_pixels(), side, side);
  for (auto _ : state) magick_posterize(image, 8);
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

// Each pass fades the same step by half again: the work is the same every time.
void BM_fade(benchmark::State& state) {
  start_tiles();
  image_record* document = tone_image();
  current_document = document;
  save_rect_for_undo(document, {0, 0, side, side}, 23);
  undo_record* record = newest_undo_record(document);
  if (record == nullptr) {
    state.SkipWithError("no undo record");
    return;
  }
  std::vector<uint32_t> row(static_cast<size_t>(side));
  for (int16_t y = 0; y < side; ++y) {
    read_pixel_row(&document->image_grid, y, 0, side, row.data());
    for (uint32_t& v : row) v ^= 0x00FFFFFF;
    write_pixel_row(&document->image_grid, y, 0, side, row.data());
  }
  for (auto _ : state) fade_undo_record(record, 0.5);
  // Faded toward the saved pixels, the live ones are no longer their inverse.
  read_pixel_row(&document->image_grid, side - 1, 0, side, row.data());
  if (row[1] == (tone_at(1, side - 1) ^ 0x00FFFFFF)) state.SkipWithError("the step was not faded");
  current_document = nullptr;
  dispose_image_record(document);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_fade_reference(benchmark::State& state) {
  std::vector<uint32_t> saved = tone_pixels(), live = saved;
  for (uint32_t& v : live) v ^= 0x00FFFFFF;
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, saved.data(), side * 4);
  pixman_image_t* destination = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, live.data(), side * 4);
  const pixman_color_t half = {0, 0, 0, 0x8000};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, destination, 0, 0, 0, 0, 0, 0, side, side);
  pixman_image_unref(mask);
  pixman_image_unref(destination);
  pixman_image_unref(source);
  state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

}  // namespace

BENCHMARK(BM_posterize)->Name("Posterize/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_posterize_reference)->Name("Posterize/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fade)->Name("Fade/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fade_reference)->Name("Fade/reference")->Unit(benchmark::kMillisecond);
