// The flood fill over a 4096 x 4096 image of one colour and of two-colour noise (a ragged region
// of about seven pixels in ten), beside MagickCore's FloodfillPaintImage over the same pixels;
// Fill of a 4096 x 4096 rectangle with the current colour beside pixman's
// pixman_image_fill_rectangles; and the colour blur of a 1024 x 1024 image at radius 3 to 100
// beside MagickCore's BlurImage (a Gaussian of the same radius). All on one thread.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/effects/magick_reference.h"
#include "effects/blur/colour_blur.h"
#include "effects/fill/fill_sources.h"
#include "effects/fill/flood_fill.h"
#include "effects/fill/rect_fillers.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/progress.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// Products of these sides are taken in size_t or int64_t, so pixel counts such as iterations *
// 4096 * 4096 do not overflow the narrow types.
constexpr int16_t fill_side = 4096, blur_side = 1024;
// Colours are packed as 0xAARRGGBB. The fills start on region_colour, and the paint colour loses
// its top byte wherever it is handed on.
constexpr uint32_t region_colour = 0xFF3060A0u, other_colour = 0xFF000000u, paint_colour = 0xFFC08020u;

enum class picture { uniform, noise };

std::vector<uint32_t> make_pixels(picture kind, int32_t side) {
  // Every pixel starts as region_colour, which is the whole of the uniform picture.
  std::vector<uint32_t> pixels(size_t(side) * side, region_colour);
  if (kind == picture::noise) {
    // A fixed seed gives the same noise on every run, so engine and reference see the same pixels.
    // random() % 10 < 7 keeps about 7 pixels in 10 in the region.
    std::mt19937 random(7);
    for (uint32_t& p : pixels) p = random() % 10 < 7 ? region_colour : other_colour;
  }
  // Forced so that (0, 0), where both fills start, lies in the region even when the noise drew
  // other_colour there.
  pixels[0] = region_colour;  // the seed
  return pixels;
}

// Builds an image in a fresh tile pool from a flat row-major vector, and tears the pool down again
// when the benchmark ends.
struct image_setup {
  image_setup(const std::vector<uint32_t>& pixels, int16_t side) {
    // The old pool is discarded before the budget is raised and the pool is rebuilt, so nothing
    // from a previous benchmark stays in it.
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    // The budget is 512,000,000 bytes above current use. A 4096 x 4096 image of 4-byte pixels
    // takes 67,108,864 bytes.
    heap_budget_set(heap_bytes_in_use() + 512'000'000);
    init_tile_pool();
    image = new_image(side, side, nullptr);
    image->undo_off = 1;
    current_document = image;
    // Row y of the flat vector starts at y * side.
    for (int16_t y = 0; y < side; ++y) write_pixel_row(&image->image_grid, y, 0, side, &pixels[size_t(y) * side]);
    progress.silent = 1;
  }
  ~image_setup() {
    // Cleared before the record is disposed, so the global never names a freed image.
    current_document = nullptr;
    dispose_image_record(image);
    discard_tile_pool();
  }
  image_record* image;
};

void flood_engine(benchmark::State& state, picture kind) {
  image_setup setup(make_pixels(kind, fill_side), fill_side);
  // The fill reads its target and limits from the global fill_state, so these must be set before
  // alloc_fill_maps.
  fill_state.image = fill_state.document = setup.image;
  fill_state.limits = {0, 0, fill_side, fill_side};
  fill_match_mode = match_exact_colour;
  int64_t marked_rows = 0;
  // The maps are allocated and freed inside the timed loop, so each pass pays for them as well as
  // for the fill.
  for (auto _ : state) {
    if (!alloc_fill_maps()) state.SkipWithError("alloc_fill_maps failed");
    flood_fill(0, 0);
    // The bounds' height is summed and handed to DoNotOptimize, so the fill's result is consumed.
    marked_rows += fill_state.bounds.bottom - fill_state.bounds.top;
    free_fill_maps();
  }
  benchmark::DoNotOptimize(marked_rows);
  // Items are all 16,777,216 pixels per pass, whatever the size of the filled region.
  state.SetItemsProcessed(state.iterations() * int64_t(fill_side) * fill_side);
}

void flood_reference(benchmark::State& state, picture kind) {
  start_magick();
  _Image* image = magick_image(make_pixels(kind, fill_side), fill_side, fill_side);
  // Painting changes the region's colour: it is painted back and forth, keeping its shape.
  bool painted = false;
  for (auto _ : state) {
    // Pass 1 paints paint_colour over the region. Pass 2 finds paint_colour at the seed and paints
    // region_colour back.
    magick_flood_fill(image, 0, 0, (painted ? region_colour : paint_colour) & 0x00FF'FFFFu);
    painted = !painted;
  }
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(fill_side) * fill_side);
}

void fill_engine(benchmark::State& state) {
  image_setup setup(make_pixels(picture::uniform, fill_side), fill_side);
  // Fill settings are reset to their defaults, and the colour is given without its top byte, as
  // 0xC08020.
  fill_settings = {};
  fill_colour = paint_colour & 0x00FF'FFFFu;
  for (auto _ : state)
    if (!fill_rect_from_source(setup.image, {0, 0, fill_side, fill_side}, 1.0, false, 48))
      state.SkipWithError("fill_rect_from_source failed");
  state.SetItemsProcessed(state.iterations() * int64_t(fill_side) * fill_side);
}

void fill_reference(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(fill_side) * fill_side, region_colour);
  // The vector's pixels are wrapped, with a stride of 4096 * 4 = 16,384 bytes per row. The vector
  // lives past the unref below.
  pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, fill_side, fill_side, pixels.data(), fill_side * 4);
  // pixman_color_t has 16-bit channels. Each byte of paint_colour is repeated (0xC0 becomes 0xC0C0
  // = 192 * 257), giving the engine's colour.
  const pixman_color_t colour = {0xC0C0, 0x8080, 0x2020, 0xFFFF};
  const pixman_rectangle16_t whole = {0, 0, uint16_t(fill_side), uint16_t(fill_side)};
  // PIXMAN_OP_SRC replaces the pixels instead of blending with them.
  for (auto _ : state) pixman_image_fill_rectangles(PIXMAN_OP_SRC, image, &colour, 1, &whole);
  pixman_image_unref(image);
  state.SetItemsProcessed(state.iterations() * int64_t(fill_side) * fill_side);
}

void blur_engine(benchmark::State& state) {
  image_setup setup(make_pixels(picture::noise, blur_side), blur_side);
  // The radius is given in 16.16 fixed point: an argument of 3 becomes 3 << 16 = 196,608.
  const Fixed width = Fixed(state.range(0) << 16);
  for (auto _ : state) {
    // The rectangle is passed by pointer, so it is rebuilt for every pass.
    Rect r = {0, 0, blur_side, blur_side};
    blur_colors(&r, width, false, setup.image);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(blur_side) * blur_side);
}

void blur_reference(benchmark::State& state) {
  start_magick();
  _Image* image = magick_image(make_pixels(picture::noise, blur_side), blur_side, blur_side);
  // The reference's sigma is half the radius (see magick_blur), so radius 10 gives sigma 5.
  for (auto _ : state) magick_blur(image, int32_t(state.range(0)));
  free_magick_image(image);
  state.SetItemsProcessed(state.iterations() * int64_t(blur_side) * blur_side);
}

int register_benchmarks() {
  for (auto [family, kind] : {std::pair{"FloodFillUniform", picture::uniform}, std::pair{"FloodFillNoise", picture::noise}}) {
    // A structured binding cannot be captured by a lambda before C++20, so the picture is copied
    // into a plain variable first.
    const picture chosen = kind;
    // The temporary name string lasts until the end of this call.
    benchmark::RegisterBenchmark((std::string(family) + "/engine").c_str(),
                                 [chosen](benchmark::State& state) { flood_engine(state, chosen); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(family) + "/reference").c_str(),
                                 [chosen](benchmark::State& state) { flood_reference(state, chosen); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("FillRect/engine", fill_engine)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FillRect/reference", fill_reference)->Unit(benchmark::kMillisecond);
  // Each blur runs at radii 3, 10, 50 and 100, which both benches read through state.range(0).
  benchmark::RegisterBenchmark("ColourBlur/engine", blur_engine)->Arg(3)->Arg(10)->Arg(50)->Arg(100)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ColourBlur/reference", blur_reference)->Arg(3)->Arg(10)->Arg(50)->Arg(100)
      ->Unit(benchmark::kMillisecond);
  return 0;
}
// Initialising this namespace-scope constant runs the registration before main.
const int registered = register_benchmarks();

}  // namespace
