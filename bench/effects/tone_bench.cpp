// Equalize of a 4096 x 4096 image (the histogram counted, the curve applied) and Adjust Colours
// of a 1024 x 1024 one, each beside MagickCore doing the same (EqualizeImage, ModulateImage);
// and one step of the Brightness and Contrast slider (the tables rebuilt and a 1024 x 768 view
// of the document redrawn through them) beside the same redraw without tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/effects/magick_reference.h"
#include "effects/colour/colour_adjustment.h"
#include "effects/effect_frame.h"
#include "effects/tone/brightness_contrast.h"
#include "effects/tone/channel_tables.h"
#include "effects/tone/equalize_curve.h"
#include "imagestore/display/document_drawing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "shell/progress.h"
#include "toolbox/events/events.h"
#include "toolbox/files.h"
#include "toolbox/host/headless.h"
#include "toolbox/memory.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

// Equalize runs on 4096 x 4096 pixels and Adjust Colours on 1024 x 1024; each size also sets
// SetItemsProcessed, so rates are in pixels per second.
constexpr int16_t equalize_side = 4096, colours_side = 1024;
constexpr int16_t view_width = 1024, view_height = 768;

// Tones packed into the middle of the range, so that Equalize has work to do.
uint32_t tone_pixel(int32_t x, int32_t y) {
  // Each channel stays in a narrow band: red 60 to 179, green 70 to 169, blue 50 to 189. At x = 0,
  // y = 0 the pixel is red 60, green 70, blue 50, packed as 0xFF3C4632.
  const uint32_t r = 60 + uint32_t(x * 7 + y * 3) % 120, g = 70 + uint32_t(x * 5 + y * 11) % 100,
                 b = 50 + uint32_t(x * 13 + y) % 140;
  // The top byte is 0xFF, then red, green and blue from high to low.
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// The same pixels that image_of writes, in one row-major array, for the MagickCore images.
std::vector<uint32_t> tone_pixels(int16_t side) {
  std::vector<uint32_t> pixels(size_t(side) * side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) pixels[size_t(y) * side + x] = tone_pixel(x, y);
  return pixels;
}

// The tile pool, the screen and a window, once for the program; images made in it.
struct tone_setup {
  tone_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    screen_open(view_width, view_height);
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    discard_tile_pool();
    // The budget is the heap already in use plus 1300 tile buffers and 16,000,000 bytes. It is set
    // after the old pool is discarded and before init_tile_pool, so the new pool is made under it.
    heap_budget_set(heap_bytes_in_use() + Size(1300) * tile_buffer_bytes + 16'000'000);
    init_tile_pool();
    init_tile_display_buffers();
    alloc_channel_tables();
    reset_channel_tables();
    // Routes document drawing through the channel tables, which the brightness step rebuilds.
    view_hooks.display_channel_tables = display_channel_tables;
    progress.silent = 1;  // no progress dialog outside the program
  }
  // Makes a new square document filled with tone_pixel row by row; the caller disposes of it.
  static image_record* image_of(int16_t side) {
    image_record* image = new_image(side, side, nullptr);
    std::vector<uint32_t> row(static_cast<size_t>(side), 0);
    for (int16_t y = 0; y < side; ++y) {
      for (int16_t x = 0; x < side; ++x) row[size_t(x)] = tone_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, side, row.data());
    }
    return image;
  }
};
// Built on the first call only, so whichever benchmark calls it first pays for the setup, outside
// its timed loop.
tone_setup& setup() {
  static tone_setup s;
  return s;
}

// Row callback for apply_effect_rows: maps each pixel in place through the current channel tables,
// ignoring the position and the context pointer.
void map_colours(uint32_t* row, int16_t, int16_t, int16_t count, const void*) { map_row_channels(row, row, count); }

void BM_equalize(benchmark::State& state) {
  setup();
  image_record* image = tone_setup::image_of(equalize_side);
  const Rect whole = {0, 0, equalize_side, equalize_side};
  for (auto _ : state) {
    // Each iteration does the whole command: count, build the curve in the red table, copy it to
    // every channel, map the rows, then reset the tables so the next iteration starts from the
    // same tables.
    compute_histogram(image, whole);
    build_equalize_table(equalize, red_table());
    copy_to_all_channel_tables(red_table());
    if (!apply_effect_rows(image, whole, false, 166, {map_colours, nullptr})) state.SkipWithError("rows failed");
    reset_channel_tables();
  }
  dispose_image_record(image);
  state.SetItemsProcessed(state.iterations() * int64_t(equalize_side) * equalize_side);
}

void BM_equalize_reference(benchmark::State& state) {
  start_magick();
  _Image* image = magick_image(tone_pixels(equalize_side), equalize_side, equalize_side);
  for (auto _ : state) magick_equalize(image);
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(equalize_side) * equalize_side);
}

void BM_adjust_colours(benchmark::State& state) {
  setup();
  image_record* image = tone_setup::image_of(colours_side);
  static component_tables tables;
  build_saturation_table(tables, 30000);
  build_lightness_table(tables, -12000);
  // One weight and one clone pixel per column, 1024 of each, for the row callback through the
  // adjustment.
  std::vector<uint8_t> weights(colours_side);
  std::vector<uint32_t> clone_row(colours_side);
  const colour_adjustment adjustment{hue_turn_of(0.1), effect_source::uniform, &tables, nullptr, weights.data(),
                                     clone_row.data()};
  for (auto _ : state)
    if (!apply_effect_rows(image, {0, 0, colours_side, colours_side}, false, 252, {adjust_colour_row, &adjustment}))
      state.SkipWithError("rows failed");
  dispose_image_record(image);
  state.SetItemsProcessed(state.iterations() * int64_t(colours_side) * colours_side);
}

void BM_adjust_colours_reference(benchmark::State& state) {
  start_magick();
  _Image* image = magick_image(tone_pixels(colours_side), colours_side, colours_side);
  // MagickCore's modulate string gives brightness, saturation and hue as percentages.
  for (auto _ : state) magick_modulate(image, "95,140,120");
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(colours_side) * colours_side);
}

// A 1024 x 768 view at zoom 0 of a 2048 x 2048 document.
struct slider_view {
  slider_view() {
    setup();
    image = tone_setup::image_of(2048);
    // Rect order is top, left, bottom, right, so this is 768 high and 1024 wide.
    const Rect content = {0, 0, view_height, view_width};
    window = NewCWindow(nullptr, &content, reinterpret_cast<const unsigned char*>("\x04" "view"), true, plainDBox,
                        in_front_of_all, false, 0);
    image->window = window;
    image->view_rect = content;
    // The window centre in 16.16 fixed point: 512 * 65536 = 33,554,432 across and 384 * 65536 =
    // 25,165,824 down.
    image->window_center[0] = Fixed(view_width / 2) * 65536;
    image->window_center[1] = Fixed(view_height / 2) * 65536;
    // Derives the visible part of the image from the window and centre set above, so it must come
    // after them.
    image_rect_to_window(image, nullptr, &image->visible_image_rect);
  }
  image_record* image = nullptr;
  WindowPtr window = nullptr;
};
slider_view& view() {
  static slider_view v;
  return v;
}

void BM_brightness_step(benchmark::State& state) {
  Fixed amount = 0;
  for (auto _ : state) {
    // The amount climbs by 1311 each step (1311, 2622, 3933, ...) and starts again at 1000 once it
    // reaches tone_amount_limit, so each iteration rebuilds different tables.
    amount = amount >= tone_amount_limit ? 1000 : amount + 1311;
    brightness_amount = amount;
    build_brightness_contrast_tables();
    // The redraw reads the tables just built, through the display hook that tone_setup installs.
    benchmark::DoNotOptimize(draw_document_view(view().image, nullptr, nullptr));
  }
  // Leaves the amount and the tables in their reset state for the benchmarks that follow.
  brightness_amount = 0;
  reset_channel_tables();
}

void BM_brightness_step_reference(benchmark::State& state) {
  // Reset once, outside the loop, so the redraw runs with the tables in their reset state.
  reset_channel_tables();
  for (auto _ : state) benchmark::DoNotOptimize(draw_document_view(view().image, nullptr, nullptr));
}

}  // namespace

BENCHMARK(BM_equalize)->Name("Equalize/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_equalize_reference)->Name("Equalize/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_adjust_colours)->Name("AdjustColours/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_adjust_colours_reference)->Name("AdjustColours/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_brightness_step)->Name("BrightnessStep/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_brightness_step_reference)->Name("BrightnessStep/reference")->Unit(benchmark::kMillisecond);
