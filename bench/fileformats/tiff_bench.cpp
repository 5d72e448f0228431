// Reading 4096 x 4096 TIFF files into documents: RGB uncompressed, under PackBits and under
// LZW with differencing (strips within 262,144 decoded bytes), and a 1-bit CCITT page, each
// beside libtiff decoding the same strips (the reference). Bytes processed are the decoded
// samples, so the rates compare directly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/fileformats/bench_files.h"
#include "tests/fileformats/tiff_files.h"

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

// The files written once; the tile pool grows to hold the first document, which is paid once,
// outside the timings.
struct tiff_files : bench_files {
  tiff_files() : bench_files("tiff") {
    const std::vector<uint8_t> samples = test_samples(side, side, 3);
    libtiff_write(path("plain.tif"), side, side, {.rows_per_strip = 16}, samples);
    libtiff_write(path("packbits.tif"), side, side, {.compression = COMPRESSION_PACKBITS, .rows_per_strip = 16}, samples);
    libtiff_write(path("lzw.tif"), side, side,
                  {.compression = COMPRESSION_LZW, .predictor = PREDICTOR_HORIZONTAL, .rows_per_strip = lzw_rows_per_strip},
                  samples);
    libtiff_write_ccitt(path("ccitt.tif"), side, side, 64, ccitt_page(64));
    read_bench_file(bench_file_spec("plain.tif"));
  }
};

tiff_files& setup() {
  static tiff_files files;
  return files;
}

int64_t decoded_bytes(const char* name) {
  return std::string(name) == "ccitt.tif" ? int64_t(side) * side / 8 : int64_t(side) * side * 3;
}

void read_tiff_file(benchmark::State& state, const char* name) {
  setup();
  time_reading(state, name, decoded_bytes(name));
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

constexpr bench_file_case tiff_cases[] = {{"tiff_rgb_plain", "plain.tif"},
                                          {"tiff_rgb_packbits", "packbits.tif"},
                                          {"tiff_rgb_lzw_differencing", "lzw.tif"},
                                          {"tiff_ccitt_page", "ccitt.tif"}};

const bool registered = register_beside_reference(tiff_cases, "read_tiff", read_tiff_file, libtiff_strips);

}  // namespace

