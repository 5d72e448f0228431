// Repainting a 300 x 300 palette of 60 raised, bevelled picture objects (radio button icons
// of 24 x 40 in cells of 30 x 50), whole and one 30 x 30 control, beside pixman compositing
// the same pictures over the same area ("reference").
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "palettes/control_tables.h"
#include "palettes/object_kinds.h"
#include "palettes/palette_repaint.h"
#include "palettes/pics.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/host.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

// Six columns of 50 and ten rows of 30 tile the 300 x 300 palette exactly, giving the 60 cells the
// setup fills.
constexpr int16_t side = 300, columns = 6, rows = 10, cell_width = 50, cell_height = 30;
constexpr int16_t picture_width = 40, picture_height = 24;
// Rows 30 to 60 and columns 50 to 80: the left 30 columns of the cell at row 1, column 1, which
// holds object 7.
constexpr Rect one_control = {30, 50, 60, 80};

// Cell i sits at row i / columns and column i % columns, and the picture is inset by 3 and 5,
// which centres 24 x 40 in 30 x 50; for i = 7 this gives top 33, left 55, bottom 57, right 95.
Rect place_of(int i) {
  const int16_t top = int16_t((i / columns) * cell_height + 3), left = int16_t((i % columns) * cell_width + 5);
  return {top, left, int16_t(top + picture_height), int16_t(left + picture_width)};
}

struct palette_setup {
  palette_setup() {
    screen_open(640, 480);
    host_set(headless_host());
    InitGraf();
    InitWindows();
    register_object_kinds();
    palette = reinterpret_cast<palette_record*>(NewPtrClear(sizeof(palette_record)));
    for (record_ring* ring : {&palette->objects, &palette->states, &palette->radio_groups}) ring_init(&ring->head);
    palette->width = side;
    palette->open_height = side;
    const Rect bounds = {40, 40, 40 + side, 40 + side};
    palette->window = NewCWindow(nullptr, &bounds, reinterpret_cast<const unsigned char*>("\x04Test"), true,
                                 plainDBox, in_front_of_all, false, 0);
    for (int i = 0; i < columns * rows; ++i) {
      Handle picture = new_pic(picture_height, picture_width);
      // Every pixel of picture i holds 0x00306090 + i, so the pictures differ only in their low
      // byte and their top byte stays zero.
      for (Size p = 0; p < Size(picture_height) * picture_width; ++p) pic_pixels(picture)[p] = 0x00306090u + uint32_t(i);
      pictures.push_back(picture);
      auto* object = reinterpret_cast<palette_object*>(NewPtrClear(sizeof(palette_object)));
      object->kind = kind_radio_button_icon;
      object->flags = object_responds | object_bevel_first_pass;
      object->palette = palette;
      object->hit_rect = place_of(i);
      // The draw rectangle undoes the 3 and 5 inset and covers the whole cell: object 0 hits at
      // {3, 5, 27, 45} and draws at {0, 0, 30, 50}.
      object->draw_rect = {int16_t(object->hit_rect.top - 3), int16_t(object->hit_rect.left - 5),
                           int16_t(object->hit_rect.top + cell_height - 3), int16_t(object->hit_rect.left + cell_width - 5)};
      object->radio_button_icon = {{picture, -1}, 1, 0, 0, 0, 0, nullptr};
      // Inserting after the head's prev appends at the tail, so the ring keeps the objects in
      // index order.
      ring_insert_after(palette->objects.head.prev, &object->links);
    }
  }
  palette_record* palette = nullptr;
  std::vector<Handle> pictures;
};

palette_setup& setup() {
  // Built on the first call and kept for the rest of the run, so all four benchmarks share one
  // palette and window.
  static palette_setup instance;
  return instance;
}

void repaint(benchmark::State& state, const Rect& rect) {
  palette_setup& s = setup();
  for (auto _ : state) {
    repaint_palette_rect(s.palette, &rect);
    benchmark::ClobberMemory();
  }
  // The rate counter divides iterations times the rectangle's area by the time: 90,000 pixels an
  // iteration for the whole palette, 900 for one control.
  state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * (rect.bottom - rect.top) *
                                                    (rect.right - rect.left),
                                                benchmark::Counter::kIsRate);
}

// pixman: the background filled, then every picture that meets the rectangle laid OVER it.
void reference(benchmark::State& state, const Rect& rect) {
  palette_setup& s = setup();
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  std::vector<uint32_t> dest_pixels(size_t(width) * height);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, dest_pixels.data(), width * 4);
  std::vector<pixman_image_t*> sources;
  // The sources are read as x8r8g8b8, so the zero top byte of every picture pixel counts as
  // opaque.
  for (Handle picture : s.pictures)
    sources.push_back(pixman_image_create_bits(PIXMAN_x8r8g8b8, picture_width, picture_height, pic_pixels(picture),
                                               picture_width * 4));
  const pixman_color_t grey = {0x8080, 0x8080, 0x8080, 0xFFFF};
  pixman_image_t* background = pixman_image_create_solid_fill(&grey);
  for (auto _ : state) {
    // SRC replaces every destination pixel with grey, so each iteration composites over the same
    // background.
    pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, dest, 0, 0, 0, 0, 0, 0, width, height);
    for (size_t i = 0; i < sources.size(); ++i) {
      const Rect at = place_of(int(i));
      // For the one-control rectangle, picture 0 lands at x = 5 - 50 = -45; pixman clips it to the
      // destination, yet all 60 composites are still issued.
      pixman_image_composite32(PIXMAN_OP_OVER, sources[i], nullptr, dest, 0, 0, 0, 0, at.left - rect.left,
                               at.top - rect.top, picture_width, picture_height);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * width * height, benchmark::Counter::kIsRate);
  for (pixman_image_t* image : sources) pixman_image_unref(image);
  pixman_image_unref(background);
  pixman_image_unref(dest);
}

constexpr Rect whole_palette = {0, 0, side, side};
void BM_palette_repaint_whole(benchmark::State& state) { repaint(state, whole_palette); }
void BM_palette_repaint_whole_reference(benchmark::State& state) { reference(state, whole_palette); }
void BM_palette_repaint_one_control(benchmark::State& state) { repaint(state, one_control); }
void BM_palette_repaint_one_control_reference(benchmark::State& state) { reference(state, one_control); }

}  // namespace

BENCHMARK(BM_palette_repaint_whole);
BENCHMARK(BM_palette_repaint_whole_reference);
BENCHMARK(BM_palette_repaint_one_control);
BENCHMARK(BM_palette_repaint_one_control_reference);
