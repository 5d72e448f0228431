// A 4,000 x 4,000 layer item stored in a pattern library and read back as a floater, beside
// libtiff writing and reading the same pixels as an uncompressed TIFF of 128 x 128 tiles.
#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "floaters/floater_records.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/libraries/library_container.h"
#include "materials/libraries/library_items.h"
#include "shell/messages.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t item_side = 4000;
constexpr uint32_t tiff_tile_side = 128;
const std::filesystem::path bench_folder = std::filesystem::temp_directory_path() / "tarnwick_library_bench";

// Pixels are computed from their coordinates, so the read-back can be checked without keeping the
// original. At x = 1, y = 3999 this gives red 228, green 218 and blue 172.
uint32_t item_pixel(int32_t x, int32_t y) {
  return 0xFF000000u | uint32_t(x * 7 + y * 3) % 256 << 16 | uint32_t(x * 5 + y * 11) % 256 << 8 |
         uint32_t(x * 13 + y) % 256;
}

// The tile pool, once for the program, large enough for the item and the one read back.
void start_library_tiles() {
  // The benchmark framework may call a benchmark function more than once, so the flag keeps the
  // pool and file manager from being set up again.
  static bool started = false;
  if (started) return;
  std::filesystem::create_directories(bench_folder);
  init_file_manager(bench_folder.string(), bench_folder.string());
  discard_tile_pool();
  // The budget is the heap's present use plus 2 x 1156 + 200 = 2,512 tile buffers and 32,000,000
  // bytes; the pool is discarded before the change and started again after it.
  heap_budget_set(heap_bytes_in_use() + Size(2 * 1156 + 200) * tile_buffer_bytes + 32'000'000);
  init_tile_pool();
  started = true;
}

image_record* item_floater() {
  // new_floater_record returns null on failure, and that null is passed on to the caller.
  image_record* floater = new_floater_record(item_side, item_side);
  if (floater == nullptr) return nullptr;
  std::vector<uint32_t> row(static_cast<size_t>(item_side));
  for (int16_t y = 0; y < item_side; ++y) {
    for (int16_t x = 0; x < item_side; ++x) row[size_t(x)] = item_pixel(x, y);
    write_pixel_row(&floater->image_grid, y, 0, item_side, row.data());
  }
  return floater;
}

void BM_library_item(benchmark::State& state) {
  start_library_tiles();
  // Length-prefixed strings: 9 is the length of "BENCH.PTL" and 5 that of "Weave".
  unsigned char file_name[] = "\x09" "BENCH.PTL";
  unsigned char item_name[] = "\x05" "Weave";
  // Removes a file left by an earlier run, so the library is created afresh; a missing file is not
  // an error here.
  std::filesystem::remove(bench_folder / "BENCH.PTL");
  image_record* floater = item_floater();
  library_container* library =
      create_library_file(file_name, -2, pattern_kind) ? lib_open(file_name, -2) : nullptr;
  if (floater == nullptr || library == nullptr) {
    state.SkipWithError(floater == nullptr ? "no floater" : "no library");
    return;
  }
  std::vector<uint32_t> row(static_cast<size_t>(item_side));
  for (auto _ : state) {
    const record_position at = write_library_floater(library, &floater->header, item_name, true, 0, 0);
    // The item is read back only when write_library_floater returned a real record position.
    cruiser* read = is_no_record(at) ? nullptr : read_library_floater(library, true, at, 1, true);
    if (read == nullptr) {
      state.SkipWithError("the item was not stored and read");
      break;
    }
    // Reads the item's last row back from the floater that was read.
    read_pixel_row(&image_of(read)->image_grid, item_side - 1, 0, item_side, row.data());
    release_image_record(read);
    // Compares one pixel of that row with the value item_pixel computes for it; a mismatch ends
    // the run with an error.
    if (row[1] != item_pixel(1, item_side - 1)) {
      state.SkipWithError("the item read back differs");
      break;
    }
  }
  lib_close(library);
  release_image_record(&floater->header);
  // Bytes count the item once per iteration (16,000,000 pixels x 4), although each iteration both
  // writes and reads it.
  state.SetBytesProcessed(state.iterations() * int64_t(item_side) * item_side * 4);
}

void BM_library_item_reference(benchmark::State& state) {
  // 16,000,000 pixels, 64,000,000 bytes, filled once outside the timed loop.
  std::vector<uint32_t> pixels(size_t(item_side) * item_side);
  for (int32_t y = 0; y < item_side; ++y)
    for (int32_t x = 0; x < item_side; ++x) pixels[size_t(y) * item_side + size_t(x)] = item_pixel(x, y);
  std::filesystem::create_directories(bench_folder);
  const std::string path = (bench_folder / "bench.tif").string();
  std::vector<uint32_t> tile(tiff_tile_side * tiff_tile_side), back(pixels.size());
  for (auto _ : state) {
    // The TIFF file is written afresh and read back in every iteration.
    TIFF* out = TIFFOpen(path.c_str(), "w");
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, uint32_t(item_side));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, uint32_t(item_side));
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // The fourth sample is declared as unassociated alpha.
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(out, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(out, TIFFTAG_TILEWIDTH, tiff_tile_side);
    TIFFSetField(out, TIFFTAG_TILELENGTH, tiff_tile_side);
    // 4000 / 128 = 31.25, so there are 32 tiles a side, and the last ones hold only 4000 - 3968 =
    // 32 real pixels.
    for (uint32_t top = 0; top < uint32_t(item_side); top += tiff_tile_side)
      for (uint32_t left = 0; left < uint32_t(item_side); left += tiff_tile_side) {
        // The tile is cleared first, so the unused part of an edge tile is written as zeros.
        std::fill(tile.begin(), tile.end(), 0u);
        for (uint32_t y = 0; y < tiff_tile_side && top + y < uint32_t(item_side); ++y) {
          // Full tiles copy 128 pixels a row; the last column copies 32.
          const uint32_t count = std::min(tiff_tile_side, uint32_t(item_side) - left);
          std::copy_n(pixels.data() + size_t(top + y) * item_side + left, count, tile.data() + y * tiff_tile_side);
        }
        // Every tile is written in full, 128 x 128 x 4 = 65,536 bytes, even at the edges.
        TIFFWriteEncodedTile(out, TIFFComputeTile(out, left, top, 0, 0), tile.data(), tmsize_t(tile.size() * 4));
      }
    TIFFClose(out);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    for (uint32_t top = 0; top < uint32_t(item_side); top += tiff_tile_side)
      for (uint32_t left = 0; left < uint32_t(item_side); left += tiff_tile_side) {
        // Reading back copies only the part of each tile that lies inside the image into `back`.
        TIFFReadEncodedTile(in, TIFFComputeTile(in, left, top, 0, 0), tile.data(), tmsize_t(tile.size() * 4));
        for (uint32_t y = 0; y < tiff_tile_side && top + y < uint32_t(item_side); ++y) {
          const uint32_t count = std::min(tiff_tile_side, uint32_t(item_side) - left);
          std::copy_n(tile.data() + y * tiff_tile_side, count, back.data() + size_t(top + y) * item_side + left);
        }
      }
    TIFFClose(in);
    benchmark::DoNotOptimize(back.data());
  }
  // The TIFF file is removed after the timed loop.
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * int64_t(item_side) * item_side * 4);
}

}  // namespace

BENCHMARK(BM_library_item)->Name("LibraryItem4000/store_and_read")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_library_item_reference)->Name("LibraryItem4000/reference")->Unit(benchmark::kMillisecond);
