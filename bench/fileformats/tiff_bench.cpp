// Reading 4096 x 4096 TIFF files into documents: RGB uncompressed, under PackBits and under
// LZW with differencing (strips within 262,144 decoded bytes), and a 1-bit CCITT page, each
// beside libtiff decoding the same strips (the reference). Bytes processed are the decoded
// samples, so the rates compare directly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/image_kinds.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/tiles/tile_pool.h"
#include "tests/fileformats/tiff_files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr uint32_t side = 4096;
constexpr uint32_t lzw_rows_per_strip = 21;  // 21 x 4096 x 3 = 258,048 decoded bytes a strip

// A page of text: lines of words as black runs on white.
std::vector<std::vector<uint8_t>> ccitt_page(uint32_t rows_per_strip) {
  std::vector<std::vector<uint8_t>> strips;
  ccitt_writer writer;
  for (uint32_t y = 0; y < side; ++y) {
    std::vector<int32_t> runs;
    if (y % 40 < 28) {
      int32_t x = 0;
      for (uint32_t word = 0; x < int32_t(side) - 200; ++word) {
        const int32_t white = 6 + int32_t((word * 7 + y) % 23), black = 2 + int32_t((word * 13 + y * 3) % 9);
        runs.push_back(white);
        runs.push_back(black);
        x += white + black;
      }
      runs.push_back(int32_t(side) - x);
    } else {
      runs.push_back(int32_t(side));
    }
    writer.row(runs);
    if ((y + 1) % rows_per_strip == 0 || y + 1 == side) {
      strips.push_back(std::move(writer.bytes));
      writer.bytes.clear();
    }
  }
  return strips;
}

image_name_info spec_of(const char* name) {
  image_name_info spec{0, 0, {}};
  spec.name[0] = uint8_t(std::string(name).size());
  std::copy(name, name + spec.name[0], spec.name + 1);
  return spec;
}

struct tiff_setup {
  tiff_setup() {
    folder = std::filesystem::temp_directory_path() / "tarnwick-tiff-bench";
    std::filesystem::create_directories(folder);
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + 1'400'000'000);
    init_tile_pool();
    set_resource_flip(resource_flip_callback, swap_type_table);
    register_program_file_types();
    install_image_readers();
    resources = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    const std::vector<uint8_t> samples = test_samples(side, side, 3);
    libtiff_write(path("plain.tif"), side, side, {.rows_per_strip = 16}, samples);
    libtiff_write(path("packbits.tif"), side, side, {.compression = COMPRESSION_PACKBITS, .rows_per_strip = 16}, samples);
    libtiff_write(path("lzw.tif"), side, side,
                  {.compression = COMPRESSION_LZW, .predictor = PREDICTOR_HORIZONTAL, .rows_per_strip = lzw_rows_per_strip},
                  samples);
    libtiff_write_ccitt(path("ccitt.tif"), side, side, 64, ccitt_page(64));
    // The tile pool grows to hold the first document: that is paid once, outside the timings.
    warm_up("plain.tif");
  }
  static void warm_up(const char* name) {
    image_record* document = nullptr;
    int16_t kind = 0;
    const image_name_info spec = spec_of(name);
    if (read_image_by_type(&spec, false, false, &document, &kind)) dispose_image_record(document);
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  std::filesystem::path folder;
  short resources = 0;
};

tiff_setup& setup() {
  static tiff_setup files;
  return files;
}

int64_t decoded_bytes(const char* name) {
  return std::string(name) == "ccitt.tif" ? int64_t(side) * side / 8 : int64_t(side) * side * 3;
}

void read_tiff_file(benchmark::State& state, const char* name) {
  setup();
  const image_name_info spec = spec_of(name);
  for (auto _ : state) {
    image_record* document = nullptr;
    int16_t kind = 0;
    if (!read_image_by_type(&spec, false, false, &document, &kind)) {
      state.SkipWithError("the file was not read");
      break;
    }
    dispose_image_record(document);
  }
  state.SetBytesProcessed(state.iterations() * decoded_bytes(name));
}

void libtiff_strips(benchmark::State& state, const char* name) {
  const std::string path = setup().path(name);
  TIFFSetWarningHandler(nullptr);
  for (auto _ : state) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    std::vector<uint8_t> strip(size_t(TIFFStripSize(tiff)));
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) TIFFReadEncodedStrip(tiff, s, strip.data(), tmsize_t(strip.size()));
    benchmark::DoNotOptimize(strip.data());
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(state.iterations() * decoded_bytes(name));
}

struct tiff_case {
  const char* family;
  const char* file;
};
constexpr tiff_case tiff_cases[] = {{"tiff_rgb_plain", "plain.tif"},
                                    {"tiff_rgb_packbits", "packbits.tif"},
                                    {"tiff_rgb_lzw_differencing", "lzw.tif"},
                                    {"tiff_ccitt_page", "ccitt.tif"}};

const bool registered = [] {
  for (const tiff_case& c : tiff_cases) {
    benchmark::RegisterBenchmark((std::string(c.family) + "/read_tiff").c_str(), read_tiff_file, c.file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(c.family) + "/reference").c_str(), libtiff_strips, c.file)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

