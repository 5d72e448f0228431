// Reading 4096 x 4096 BMP (24 bits), PCX (8 bits in 3 planes), Targa (run-length, 32 bits) and
// Photoshop (RGB under PackBits, with a layer) files into documents, each beside MagickCore
// reading the same file and exporting its pixels (the reference). Bytes processed are the
// image's pixels at 4 bytes each, so the rates compare directly.
#include <benchmark/benchmark.h>

#include <magick/MagickCore.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/fileformats/bench_files.h"
#include "tests/fileformats/pc_image_files.h"
#include "tests/fileformats/psd_files.h"

namespace {

constexpr int32_t image_side = 4096;

// A sample that varies smoothly, with runs that the run-length codings can take.
uint8_t sample_at(int32_t x, int32_t y, int32_t channel) {
  return uint8_t((x / 4 * (channel + 1) + y / 3 + channel * 50) & 0xFF);
}

std::vector<uint8_t> bmp_file() {
  bmp_fields f;
  f.width = f.height = image_side;
  f.rows.reserve(size_t(image_side) * image_side * 3);
  for (int32_t y = 0; y < image_side; ++y)
    for (int32_t x = 0; x < image_side; ++x)
      for (int32_t c = 0; c < 3; ++c) f.rows.push_back(sample_at(x, y, c));
  return bmp_bytes(f);
}

std::vector<uint8_t> pcx_file() {
  pcx_fields f;
  f.x_max = f.y_max = image_side - 1;
  f.planes = 3;
  f.bytes_per_line = image_side;
  std::vector<uint8_t> line(size_t(image_side) * 3);
  for (int32_t y = 0; y < image_side; ++y) {
    for (int32_t c = 0; c < 3; ++c)
      for (int32_t x = 0; x < image_side; ++x) line[size_t(c * image_side + x)] = sample_at(x, y, c);
    const std::vector<uint8_t> coded = pcx_encode(line);
    f.data.insert(f.data.end(), coded.begin(), coded.end());
  }
  return pcx_bytes(f);
}

std::vector<uint8_t> targa_file() {
  tga_fields f;
  f.type = 10;
  f.depth = 32;
  f.width = f.height = uint16_t(image_side);
  for (int32_t y = 0; y < image_side; ++y) {
    for (int32_t x = 0; x < image_side; x += 4) {
      // Runs of four equal pixels and raw packets of four, alternately.
      if (x / 4 % 2) {
        f.data.push_back(0x83);
        for (int32_t c = 0; c < 4; ++c) f.data.push_back(sample_at(x, y, c));
      } else {
        f.data.push_back(0x03);
        for (int32_t i = 0; i < 4; ++i)
          for (int32_t c = 0; c < 4; ++c) f.data.push_back(sample_at(x + i * 5, y, c));
      }
    }
  }
  return tga_bytes(f);
}

std::vector<uint8_t> photoshop_file() {
  psd_test_file f;
  f.height = f.width = image_side;
  f.layer_section = true;
  const size_t area = size_t(image_side) * image_side;
  psd_test_layer background, layer;
  background.bottom = background.right = image_side;
  layer.top = layer.left = 1024;
  layer.bottom = layer.right = 3072;
  layer.opacity = 200;
  for (int16_t c = 0; c < 3; ++c) {
    std::vector<uint8_t> values(area);
    for (int32_t y = 0; y < image_side; ++y)
      for (int32_t x = 0; x < image_side; ++x) values[size_t(y) * image_side + size_t(x)] = sample_at(x, y, c);
    background.channels.push_back({c, values});
    std::vector<uint8_t> part(size_t(2048) * 2048);
    for (int32_t y = 0; y < 2048; ++y)
      for (int32_t x = 0; x < 2048; ++x) part[size_t(y) * 2048 + size_t(x)] = sample_at(x, y, c + 1);
    layer.channels.push_back({c, part});
    f.merged.push_back(std::move(values));
  }
  f.layers = {background, layer};
  return psd_bytes(f);
}

// The files written once; the tile pool grows to hold the first document, which is paid once,
// outside the timings.
struct pc_image_files : bench_files {
  pc_image_files() : bench_files("pc-image") {
    put("image.bmp", bmp_file());
    put("image.pcx", pcx_file());
    put("image.tga", targa_file());
    put("image.psd", photoshop_file());
    MagickCoreGenesis(nullptr, MagickFalse);
    // The readers run on one thread: so does their reference.
    SetMagickResourceLimit(ThreadResource, 1);
    read_bench_file(bench_file_spec("image.bmp"));
  }
};

pc_image_files& setup() {
  static pc_image_files files;
  return files;
}

constexpr int64_t image_bytes = int64_t(image_side) * image_side * 4;

void read_with_reader(benchmark::State& state, const char* name) {
  setup();
  time_reading(state, name, image_bytes);
}

void read_with_magick(benchmark::State& state, const char* name) {
  const std::string path = setup().path(name);
  std::vector<uint8_t> pixels(static_cast<size_t>(image_bytes));
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = CloneImageInfo(nullptr);
    std::strncpy(info->filename, path.c_str(), MaxTextExtent - 1);
    Image* image = ReadImage(info, exception);
    if (image == nullptr) {
      state.SkipWithError("MagickCore did not read the file");
    } else {
      ExportImagePixels(image, 0, 0, image->columns, image->rows, "BGRA", CharPixel, pixels.data(), exception);
      benchmark::DoNotOptimize(pixels.data());
      DestroyImageList(image);
    }
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
  }
  state.SetBytesProcessed(state.iterations() * image_bytes);
}

constexpr bench_file_case pc_image_cases[] = {{"bmp_24_bits", "image.bmp"},
                                              {"pcx_8_bits_3_planes", "image.pcx"},
                                              {"targa_run_length_32_bits", "image.tga"},
                                              {"photoshop_rgb_packbits_layer", "image.psd"}};

const bool registered = register_beside_reference(pc_image_cases, "read", read_with_reader, read_with_magick);

}  // namespace
