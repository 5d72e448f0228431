// Pyramids of a 4096 x 4096 image: building the levels in memory beside pixman's scaling of the
// same pixels to half size (bilinear), and reading a document at a quarter of the file's
// resolution beside reading the file's bytes plainly.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "floaters/floater_records.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// At this side the 32-bit image is 64 MiB, and a quarter-resolution read gives 1024 x 1024 pixels.
constexpr int16_t pyramid_side = 4096;
// Each setup removes this folder, with everything in it, when it is destroyed.
const std::filesystem::path pyramid_folder = std::filesystem::temp_directory_path() / "tarnwick-pyramid-bench";
constexpr char pyramid_file[] = "bench.PYR";

// Unsigned multiplication wraps mod 2^32, so all four bytes of a pixel change from one neighbour
// to the next. For (1, 0) the result is 2654435761 itself.
uint32_t pyramid_pixel(int32_t x, int32_t y) { return uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u); }

// The tile store, and an image of the pixels named after the bench's file.
struct pyramid_setup {
  // The pool is discarded and started again under a fresh budget before the floater is made, so
  // the record's tiles come from this pool.
  pyramid_setup() {
    std::filesystem::create_directories(pyramid_folder);
    // Unlike the other setups, both folder paths end in a slash here.
    init_file_manager(pyramid_folder.string() + "/", pyramid_folder.string() + "/");
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + 400'000'000);
    init_tile_pool();
    image_name_info spec{0, 0, {}};
    // The name is a Pascal string: a length byte of 9 for "bench.PYR", then its characters.
    spec.name[0] = uint8_t(sizeof pyramid_file - 1);
    std::copy(pyramid_file, pyramid_file + spec.name[0], spec.name + 1);
    image = new_floater_record(pyramid_side, pyramid_side);
    // The copy takes the length byte plus that many characters, 10 bytes in all.
    std::copy(spec.name, spec.name + spec.name[0] + 1, image->file_name);
    // read_quarter asks for 75, which is a quarter of this resolution.
    image->resolution = 300.0f;
    std::vector<uint32_t> row(pyramid_side);
    for (int16_t y = 0; y < pyramid_side; ++y) {
      for (int16_t x = 0; x < pyramid_side; ++x) row[size_t(x)] = pyramid_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, pyramid_side, row.data());
    }
  }
  // Each benchmark builds its own setup, so no file or pool state carries over from one benchmark
  // to the next.
  ~pyramid_setup() {
    release_image_record(&image->header);
    discard_tile_pool();
    std::filesystem::remove_all(pyramid_folder);
  }
  image_record* image;
};

void build_levels(benchmark::State& state) {
  pyramid_setup setup;
  for (auto _ : state) {
    pyramid_record* pyramid = build_pyramid_levels(setup.image);
    ++setup.image->reference_count;  // the pyramid's hold on its level 0, given back below
    release_pyramid_record(pyramid);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pyramid_side) * pyramid_side);
}

void pixman_half(benchmark::State& state) {
  std::vector<uint32_t> source(size_t(pyramid_side) * pyramid_side), out(size_t(pyramid_side / 2) * (pyramid_side / 2));
  for (int32_t y = 0; y < pyramid_side; ++y)
    for (int32_t x = 0; x < pyramid_side; ++x) source[size_t(y) * pyramid_side + size_t(x)] = pyramid_pixel(x, y);
  // The stride is in bytes: four per pixel.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, pyramid_side, pyramid_side, source.data(), pyramid_side * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, pyramid_side / 2, pyramid_side / 2, out.data(), pyramid_side / 2 * 4);
  pixman_transform_t transform;
  // pixman's transform maps destination to source, so a factor of 2 samples source pixel (2x, 2y)
  // for destination (x, y) and fills the 2048 x 2048 output.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(2.0), pixman_double_to_fixed(2.0));
  pixman_image_set_transform(src, &transform);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, pyramid_side / 2, pyramid_side / 2);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  // The items are the source's pixels, as in build_levels, so the two rates compare.
  state.SetItemsProcessed(state.iterations() * int64_t(pyramid_side) * pyramid_side);
}

void read_quarter(benchmark::State& state) {
  pyramid_setup setup;
  // A nonzero result means the file was not written, and the benchmark is skipped before any
  // timing.
  if (write_pyramid_file(setup.image) != 0) {
    state.SkipWithError("the pyramid file could not be written");
    return;
  }
  image_name_info spec{0, 0, {}};
  std::copy(setup.image->file_name, setup.image->file_name + setup.image->file_name[0] + 1, spec.name);
  for (auto _ : state) {
    pyramid_record* pyramid = open_pyramid_record(&spec);
    // 75 << 16 is 75.0 in 16.16 fixed point (4,915,200), a quarter of the file's 300.
    image_record* document = read_pyramid_image(pyramid, 75 << 16, 1, -0x8000);
    benchmark::DoNotOptimize(document);
    dispose_image_record(document);
    release_pyramid_record(pyramid);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pyramid_side / 4) * (pyramid_side / 4));
}

void read_bytes(benchmark::State& state) {
  pyramid_setup setup;
  if (write_pyramid_file(setup.image) != 0) {
    state.SkipWithError("the pyramid file could not be written");
    return;
  }
  // The file's size is read once, outside the timing, and the buffer is sized to hold the whole
  // file.
  std::vector<char> bytes(std::filesystem::file_size(pyramid_folder / pyramid_file));
  for (auto _ : state) {
    // The stream is a temporary, so each pass opens, reads and closes the file, and the open is
    // timed too.
    std::ifstream(pyramid_folder / pyramid_file, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  // This counts the quarter-size pixels, like read_quarter, although the whole file is read, so
  // the two rates line up.
  state.SetItemsProcessed(state.iterations() * int64_t(pyramid_side / 4) * (pyramid_side / 4));
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("PyramidBuild/reference", pixman_half);
  benchmark::RegisterBenchmark("PyramidBuild/build_pyramid_levels", build_levels);
  benchmark::RegisterBenchmark("PyramidReadQuarter/reference", read_bytes);
  benchmark::RegisterBenchmark("PyramidReadQuarter/read_pyramid_image", read_quarter);
  return true;
}();

}  // namespace
