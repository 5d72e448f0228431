// Reading a 4000 x 3000 JPEG beside libjpeg-turbo decoding it to memory, a 2000 x 2000 GIF
// beside giflib's DGifSlurp, and a 2000 x 2000 picture of direct bits beside DrawPicture playing
// the same picture from memory (the reader's file and band overhead). Bytes processed are the
// image's pixels at 4 bytes each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include <gif_lib.h>

#include "bench/fileformats/bench_files.h"
#include "shell/progress.h"
#include "tests/fileformats/gif_files.h"
#include "tests/fileformats/jpeg_files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int32_t jpeg_width = 4000, jpeg_height = 3000, gif_side = 2000, pict_side = 2000;

uint8_t sample_at(int32_t x, int32_t y, int32_t channel) {
  // A cheap pattern from 0 to 255 per channel; at x = 3, y = 5, channel 1 it is 1 * 2 + 1 + 70 +
  // 15 % 7 = 74.
  return uint8_t((x / 3 * (channel + 1) + y / 5 + channel * 70 + (x * y % 7)) & 0xFF);
}

std::vector<uint8_t> jpeg_file() {
  return jpeg_bytes({.width = jpeg_width, .height = jpeg_height, .quality = 90}, [](int32_t y, std::vector<uint8_t>& row) {
    // Each row holds three interleaved bytes per pixel: red, green, blue.
    for (int32_t x = 0; x < jpeg_width; ++x)
      for (int32_t c = 0; c < 3; ++c) row[size_t(x) * 3 + size_t(c)] = sample_at(x, y, c);
  });
}

std::vector<uint8_t> gif_file() {
  gif_fields f;
  f.width = f.height = uint16_t(gif_side);
  f.table_size = 7;
  f.code_size = 8;
  // A 256-entry palette of three bytes per entry; i * 3 wraps at 256 through uint8_t.
  for (int32_t i = 0; i < 256; ++i) f.colours.insert(f.colours.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
  f.pixels.resize(size_t(gif_side) * gif_side);
  for (int32_t y = 0; y < gif_side; ++y)
    for (int32_t x = 0; x < gif_side; ++x) f.pixels[size_t(y) * gif_side + size_t(x)] = uint8_t(sample_at(x, y, 0) / 8 * 8);
  return gif_bytes(f);
}

// A picture of one CopyBits of a 2000 x 2000 world, and the world it is played into.
struct direct_picture {
  GWorldPtr world = nullptr;
  PicHandle picture = nullptr;
  direct_picture() {
    const Rect bounds = {0, 0, pict_side, pict_side};
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    SetGWorld(world, nullptr);
    PixMapHandle pm = GetGWorldPixMap(world);
    // rowBytes keeps flags in its top two bits, so they are masked off before it becomes a stride
    // in 32-bit pixels; a row may be longer than 2000 pixels.
    const int32_t stride = ((**pm).rowBytes & 0x3FFF) / 4;
    auto* base = reinterpret_cast<uint32_t*>((**pm).baseAddr);
    for (int32_t y = 0; y < pict_side; ++y)
      for (int32_t x = 0; x < pict_side; ++x)
        base[y * stride + x] = uint32_t(sample_at(x, y, 0)) << 16 | uint32_t(sample_at(x, y, 1)) << 8 | sample_at(x, y, 2);
    // Recording one CopyBits of the whole world onto itself stores its pixels in the picture,
    // which DrawPicture later plays back.
    picture = OpenPicture(&bounds);
    CopyBits(reinterpret_cast<const BitMap*>(*pm), reinterpret_cast<const BitMap*>(*pm), &bounds, &bounds, srcCopy, nullptr);
    ClosePicture();
  }
  std::vector<uint8_t> file() const {
    // A PICT file starts with 512 bytes of header ahead of the picture data.
    std::vector<uint8_t> bytes(512, 0);
    const auto* data = reinterpret_cast<const uint8_t*>(*picture);
    const size_t size = size_t(GetHandleSize(reinterpret_cast<Handle>(picture)));
    bytes.insert(bytes.end(), data, data + size);
    flip_picture_header(bytes.data() + 512, long(size));
    return bytes;
  }
};

struct jpeg_gif_pict_files : bench_files {
  std::vector<uint8_t> jpeg;
  direct_picture* pict = nullptr;
  jpeg_gif_pict_files() : bench_files("jpeg-gif-pict") {
    InitGraf();
    // The PICT reader shows its progress dialog at once; the benchmark has no screen for it.
    progress.silent = 1;
    jpeg = jpeg_file();
    put("image.jpg", jpeg);
    put("image.gif", gif_file());
    // Kept for the life of the program, because play_from_memory draws from its world and picture.
    pict = new direct_picture;
    put("image.pct", pict->file());
    // One untimed read of the JPEG before any case is timed; its result is ignored.
    read_bench_file(bench_file_spec("image.jpg"));
  }
};

jpeg_gif_pict_files& setup() {
  static jpeg_gif_pict_files files;
  return files;
}

// Compares contents, not pointers, through string_view.
bool is_file(const char* name, std::string_view file) { return file == name; }

int64_t image_bytes(const char* name) {
  // 48,000,000 bytes for the JPEG, and 16,000,000 for both the GIF and the picture, which share a
  // side of 2000.
  return is_file(name, "image.jpg") ? int64_t(jpeg_width) * jpeg_height * 4 : int64_t(gif_side) * gif_side * 4;
}

void read_with_reader(benchmark::State& state, const char* name) {
  setup();
  time_reading(state, name, image_bytes(name));
}

void decode_with_libjpeg(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> pixels(size_t(jpeg_width) * jpeg_height * 3);
  // A new decompressor each iteration, so creating and destroying it is timed along with the
  // decoding.
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Must be set after jpeg_read_header and before jpeg_start_decompress to take effect.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      // Each scanline goes to its own place in the buffer, 12,000 bytes per row.
      JSAMPROW row = pixels.data() + size_t(info.output_scanline) * jpeg_width * 3;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void slurp_with_giflib(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    int error = 0;
    // Unlike the JPEG reference, this opens and reads the file on every iteration.
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib did not read the file");
      if (gif != nullptr) DGifCloseFile(gif, &error);
      break;
    }
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
  }
}

void play_from_memory(benchmark::State& state, const direct_picture& p) {
  const Rect bounds = {0, 0, pict_side, pict_side};
  // Selects the world once, so each DrawPicture plays into the world the picture was recorded
  // from.
  SetGWorld(p.world, nullptr);
  for (auto _ : state) {
    DrawPicture(p.picture, &bounds);
    benchmark::DoNotOptimize((**GetGWorldPixMap(p.world)).baseAddr);
  }
}

void read_with_reference(benchmark::State& state, const char* name) {
  jpeg_gif_pict_files& files = setup();
  // Exactly one of the three names matches, so one reference runs per case.
  if (is_file(name, "image.jpg")) decode_with_libjpeg(state, files.jpeg);
  if (is_file(name, "image.gif")) slurp_with_giflib(state, files.path(name));
  if (is_file(name, "image.pct")) play_from_memory(state, *files.pict);
  state.SetBytesProcessed(state.iterations() * image_bytes(name));
}

constexpr bench_file_case jpeg_gif_pict_cases[] = {
    {"read_jpeg_4000x3000", "image.jpg"}, {"gif_read_2000x2000", "image.gif"}, {"read_pict_2000x2000_direct_bits", "image.pct"}};

// Initialising this at namespace scope registers the cases before main runs.
const bool registered = register_beside_reference(jpeg_gif_pict_cases, "read", read_with_reader, read_with_reference);

}  // namespace
