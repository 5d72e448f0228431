// A full redraw of a 1280 x 960 view of a 4096 x 4096 document: at zoom 0 beside a plain copy of
// the view's bytes, and reduced by three (zoom -2) beside pixman reducing the same area.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "imagestore/display/document_drawing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/events/events.h"
#include "toolbox/files.h"
#include "toolbox/host/headless.h"
#include "toolbox/memory.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t side = 4096, view_width = 1280, view_height = 960;

uint32_t document_pixel(int32_t x, int32_t y) { return uint32_t(x * 0x010203 + y * 0x030201); }

struct view_setup {
  view_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    screen_open(view_width, view_height);
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + Size(1300) * tile_buffer_bytes + 8'000'000);
    init_tile_pool();
    init_tile_display_buffers();
    image = new_image(side, side, nullptr);
    std::vector<uint32_t> row(side);
    for (int16_t y = 0; y < side; ++y) {
      for (int16_t x = 0; x < side; ++x) row[x] = document_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, side, row.data());
    }
    const Rect content = {0, 0, view_height, view_width};
    window = NewCWindow(nullptr, &content, reinterpret_cast<const unsigned char*>("\x04" "view"), true, plainDBox,
                        in_front_of_all, false, 0);
    image->window = window;
    image->view_rect = content;
    image->window_center[0] = Fixed(view_width / 2) * 65536;
    image->window_center[1] = Fixed(view_height / 2) * 65536;
  }
  void set_zoom(int16_t zoom) {
    image->zoom_index = zoom;
    image_rect_to_window(image, nullptr, &image->visible_image_rect);
  }
  image_record* image = nullptr;
  WindowPtr window = nullptr;
};

view_setup& setup() {
  static view_setup s;
  return s;
}

void redraw_at(benchmark::State& state, int16_t zoom) {
  setup().set_zoom(zoom);
  for (auto _ : state) benchmark::DoNotOptimize(draw_document_view(setup().image, nullptr, nullptr));
  // The image's pixel at the view's centre reached the screen: the redraw was not empty.
  const screen_buffer& screen = the_screen();
  const uint32_t centre = screen.pixels[(view_height / 2) * screen.width + view_width / 2] & 0xFFFFFF;
  if (centre != 0xFFFFFF) state.counters["drawn"] = 1;
  else state.SkipWithError("nothing reached the window");
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_view_draw_zoom0(benchmark::State& state) { redraw_at(state, 0); }
void BM_view_draw_reduced(benchmark::State& state) { redraw_at(state, -2); }

// The yardstick: the view's bytes copied once with memcpy.
void BM_view_draw_reference(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(view_width) * view_height, 0x00102030), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The second yardstick: pixman's scaled composite of the area the reduced view shows, from the
// same pixels held in one image-sized buffer into a destination of the view's size. A reduced view
// takes every third pixel of every third row, which is pixman's nearest filter under a scale of 3
// (moved by one pixel: pixman samples at pixel centres, the view at each block's first pixel).
void BM_view_draw_pixman_reduced(benchmark::State& state) {
  setup().set_zoom(-2);
  Rect area;
  visible_image_bounds(setup().image, &area);
  area.top = int16_t(area.top - area.top % 3);  // the view's blocks start on multiples of the step
  area.left = int16_t(area.left - area.left % 3);
  std::vector<uint32_t> source(size_t(side) * side), out(size_t(view_width) * view_height);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) source[size_t(y) * side + x] = document_pixel(x, y);
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, source.data(), side * 4);
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_x8r8g8b8, view_width, view_height, out.data(), view_width * 4);
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = transform.matrix[1][1] = pixman_int_to_fixed(3);
  transform.matrix[0][2] = pixman_int_to_fixed(area.left - 1);
  transform.matrix[1][2] = pixman_int_to_fixed(area.top - 1);
  pixman_image_set_transform(from, &transform);
  pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
  const int32_t width = (area.right - area.left) / 3, height = (area.bottom - area.top) / 3;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::DoNotOptimize(out.data());
  }
  // The same pixels as the view: the reduced area's first pixel is the document's.
  if (((out[0] ^ document_pixel(area.left, area.top)) & 0xFFFFFF) != 0) state.SkipWithError("pixman sampled elsewhere");
  pixman_image_unref(from);
  pixman_image_unref(to);
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_view_draw_zoom0)->Name("view_draw/zoom0")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_view_draw_reduced)->Name("reduced_view/zoom-2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_view_draw_reference)->Name("view_draw/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_view_draw_pixman_reduced)->Name("reduced_view/reference")->Unit(benchmark::kMillisecond);
