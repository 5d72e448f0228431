// Writing and reading a 4096 x 4096 document with three 2048 x 2048 layers as a native file,
// beside the same pixels written and read as plain rows through the same stream (the
// reference) and as one PNG file a raster through libpng at its default level (libpng).
// Bytes processed are the pixels' bytes, so the rates compare directly.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/fileformats/bench_files.h"
#include "fileformats/document_files.h"
#include "fileformats/file_stream.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t side = 4096;
constexpr int16_t layer_side = 2048;
// The document takes 4 * 4096 * 4096 = 67,108,864 bytes and the layers 3 * 4 * 2048 * 2048 =
// 50,331,648, which makes 117,440,512 in all.
constexpr int64_t pixel_bytes = 4LL * side * side + 3 * 4LL * layer_side * layer_side;

// Smooth colour with a little noise and a soft mask edge: what a painting looks like to a coder.
uint32_t painting_pixel(int32_t x, int32_t y, int32_t seed) {
  // Unsigned arithmetic wraps modulo 2^32, and the shift keeps only the top three bits, so noise
  // runs from 0 to 7.
  const uint32_t noise = uint32_t((x * 2654435761u + y * 40503u + uint32_t(seed)) >> 29);
  // Gradients that wrap every 256 steps; at x = 160, y = 32, seed 0, red is 10, green 2 and blue
  // 6.
  const uint32_t r = uint32_t(x / 16 + seed) & 0xFF, g = uint32_t(y / 16) & 0xFF, b = uint32_t((x + y) / 32) & 0xFF;
  // Opaque left of x = 3000, then 1 lower every 5 columns: 155 at x = 3500 and 36 at x = 4095. The
  // 2048-wide layers never reach this edge.
  const uint32_t mask = x < 3000 ? 0xFF : uint32_t(255 - (x - 3000) / 5) & 0xFF;
  return mask << 24 | (r + noise) << 16 | g << 8 | b;
}

void fill(image_record* image, int32_t seed) {
  std::vector<uint32_t> row(static_cast<size_t>(image->width));
  for (int16_t y = 0; y < image->height; ++y) {
    for (int16_t x = 0; x < image->width; ++x) row[size_t(x)] = painting_pixel(x, y, seed);
    write_pixel_row(&image->image_grid, y, 0, image->width, row.data());
  }
}

struct document_setup : bench_files {
  document_setup() : bench_files("native") {
    document = new_image(side, side, nullptr);
    fill(document, 0);
    for (int32_t i = 0; i < 3; ++i) {
      image_record* layer = new_image(layer_side, layer_side, nullptr);
      layer->zoom_index = floater_zoom_mark;
      layer->opacity = 65535;
      // Rect order is top, left, bottom, right: layer i starts 500 * i down and 700 * i across, so
      // the third layer spans rows 1000 to 3048 and columns 1400 to 3448.
      layer->header.bounds = {int16_t(500 * i), int16_t(700 * i), int16_t(500 * i + layer_side), int16_t(700 * i + layer_side)};
      // Seeds 50, 100 and 150 shift each layer's red gradient.
      fill(layer, 50 * (i + 1));
      // Inserting after the last child appends, so the layers keep their creation order, which
      // for_each_raster and the PNG file numbering follow.
      ring_insert_after(document->header.children.prev, &layer->header.links);
    }
  }
  ~document_setup() { dispose_image_record(document); }
  image_record* document = nullptr;
};

document_setup& setup() {
  static document_setup shared;
  return shared;
}

// The reference: every raster's rows as plain bytes, through the same buffered stream.
template <typename each_row>
void for_each_raster(image_record* document, each_row visit) {
  // The document comes first, then each layer in ring order until the walk returns to the list
  // head.
  visit(&document->image_grid, document->height, document->width);
  for (ring_node* n = document->header.children.next; n != &document->header.children; n = n->next) {
    image_record* layer = image_of(cruiser_of(n));
    visit(&layer->image_grid, layer->height, layer->width);
  }
}

short open_plain(const char* name, SignedByte permission) {
  unsigned char pname[64];
  pname[0] = uint8_t(std::strlen(name));
  std::memcpy(pname + 1, name, pname[0]);
  HParamBlockRec pb{};
  pb.fileParam.ioNamePtr = pname;
  // Created first, so that the open below finds a file.
  PBHCreate(&pb, false);
  pb.ioParam.ioPermssn = permission;
  PBHOpen(&pb, false);
  return pb.ioParam.ioRefNum;
}

void close_plain(short ref) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref;
  PBClose(&pb, false);
}

void write_plain(image_record* document) {
  const short ref = open_plain("plain.raw", fsRdWrPerm);
  // A 64 KiB I/O buffer and a zeroed stream for each write, both freed again at the end.
  io_buffer_alloc(65'536);
  global_stream = {};
  global_stream.pb.ioParam.ioRefNum = ref;
  open_write_stream(&global_stream, 0, 1);
  std::vector<uint32_t> row(side);
  for_each_raster(document, [&](tile_grid* grid, int16_t height, int16_t width) {
    for (int16_t y = 0; y < height; ++y) {
      read_pixel_row(grid, y, 0, width, row.data());
      // Rows go out back to back with no header, 4 * width bytes each.
      stream_write(&global_stream, row.data(), 4 * width);
    }
  });
  // Sent before io_buffer_free, while the buffer still holds the pending bytes.
  stream_flush_pending(&global_stream);
  io_buffer_free();
  close_plain(ref);
}

// Reads the rasters in the order write_plain wrote them, so into must have the same shape;
// empty_like_setup makes one.
void read_plain(image_record* into) {
  const short ref = open_plain("plain.raw", fsRdPerm);
  io_buffer_alloc(65'536);
  global_stream = {};
  global_stream.pb.ioParam.ioRefNum = ref;
  open_read_stream(&global_stream, 0, 1, 0);
  std::vector<uint32_t> row(side);
  for_each_raster(into, [&](tile_grid* grid, int16_t height, int16_t width) {
    for (int16_t y = 0; y < height; ++y) {
      stream_read(&global_stream, row.data(), 4 * width);
      write_pixel_row(grid, y, 0, width, row.data());
    }
  });
  io_buffer_free();
  close_plain(ref);
}

// The rasters as RGBA PNG files, png0, png1, ...: each pixel's bytes from its row, alpha from the mask.
void write_png_files(image_record* document) {
  std::vector<uint32_t> row(side);
  std::vector<png_byte> bytes(4 * size_t(side));
  int index = 0;
  for_each_raster(document, [&](tile_grid* grid, int16_t height, int16_t width) {
    // Files are numbered in for_each_raster order, png0 for the document and png1 to png3 for the
    // layers, and read_png_files opens them in the same order.
    FILE* file = std::fopen(setup().path("png" + std::to_string(index++)).c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int16_t y = 0; y < height; ++y) {
      read_pixel_row(grid, y, 0, width, row.data());
      for (int16_t x = 0; x < width; ++x) {
        const uint32_t pixel = row[size_t(x)];
        png_byte* out = &bytes[4 * size_t(x)];
        // 0xAARRGGBB becomes the bytes R, G, B, A, so 0xFF102030 is written as 0x10, 0x20, 0x30,
        // 0xFF.
        out[0] = png_byte(pixel >> 16), out[1] = png_byte(pixel >> 8), out[2] = png_byte(pixel), out[3] = png_byte(pixel >> 24);
      }
      png_write_row(png, bytes.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
  });
}

void read_png_files(image_record* into) {
  // Takes each file's rows to be width RGBA pixels, as write_png_files made them.
  std::vector<uint32_t> row(side);
  std::vector<png_byte> bytes(4 * size_t(side));
  int index = 0;
  for_each_raster(into, [&](tile_grid* grid, int16_t height, int16_t width) {
    FILE* file = std::fopen(setup().path("png" + std::to_string(index++)).c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    for (int16_t y = 0; y < height; ++y) {
      png_read_row(png, bytes.data(), nullptr);
      for (int16_t x = 0; x < width; ++x) {
        const png_byte* in = &bytes[4 * size_t(x)];
        // The reverse of the packing in write_png_files.
        row[size_t(x)] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
      }
      write_pixel_row(grid, y, 0, width, row.data());
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
  });
}

// An empty document of the benchmark's shape, to read into.
image_record* empty_like_setup() {
  image_record* into = new_image(side, side, nullptr);
  for_each_raster(setup().document, [&](tile_grid*, int16_t height, int16_t width) {
    // Only the 4096 document has this height, and it exists already, so only the 2048 layers are
    // added.
    if (height == side) return;
    image_record* layer = new_image(height, width, nullptr);
    ring_insert_after(into->header.children.prev, &layer->header.links);
  });
  return into;
}

// Every case runs once untimed first: the document is built and the tile pool has grown to hold
// a second document, so that each timing is of the coder, not of memory first touched.
void write_native(benchmark::State& state) {
  const image_name_info info = bench_file_spec("native.rif");
  save_document_as_native(setup().document, &info);
  for (auto _ : state) {
    if (!save_document_as_native(setup().document, &info)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * pixel_bytes);
}
BENCHMARK(write_native)->Name("write/native")->Unit(benchmark::kMillisecond);

void write_reference(benchmark::State& state) {
  write_plain(setup().document);
  for (auto _ : state) write_plain(setup().document);
  state.SetBytesProcessed(state.iterations() * pixel_bytes);
}
BENCHMARK(write_reference)->Name("write/reference")->Unit(benchmark::kMillisecond);

void read_native(benchmark::State& state) {
  const image_name_info info = bench_file_spec("native.rif");
  save_document_as_native(setup().document, &info);
  image_record* warm = nullptr;
  int16_t warm_kind = 0;
  // Saved and read once untimed, so the file exists and the first timed read is not the first
  // read.
  if (read_image_by_type(&info, false, true, &warm, &warm_kind)) dispose_image_record(warm);
  for (auto _ : state) {
    image_record* read = nullptr;
    int16_t kind = 0;
    if (!read_image_by_type(&info, false, true, &read, &kind)) {
      state.SkipWithError("read failed");
      break;
    }
    // Disposal is paused out, so only the read is timed.
    state.PauseTiming();
    dispose_image_record(read);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * pixel_bytes);
}
BENCHMARK(read_native)->Name("read/native")->Unit(benchmark::kMillisecond);

void read_reference(benchmark::State& state) {
  // Makes plain.raw for the reads below.
  write_plain(setup().document);
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh empty document each iteration, built outside the timing.
    image_record* into = empty_like_setup();
    state.ResumeTiming();
    read_plain(into);
    state.PauseTiming();
    dispose_image_record(into);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * pixel_bytes);
}
BENCHMARK(read_reference)->Name("read/reference")->Unit(benchmark::kMillisecond);

void write_libpng(benchmark::State& state) {
  write_png_files(setup().document);
  // Each iteration rewrites all four PNG files.
  for (auto _ : state) write_png_files(setup().document);
  state.SetBytesProcessed(state.iterations() * pixel_bytes);
}
BENCHMARK(write_libpng)->Name("write/libpng")->Unit(benchmark::kMillisecond);

void read_libpng(benchmark::State& state) {
  // Writes png0 to png3 for the reads below.
  write_png_files(setup().document);
  for (auto _ : state) {
    state.PauseTiming();
    image_record* into = empty_like_setup();
    state.ResumeTiming();
    read_png_files(into);
    state.PauseTiming();
    dispose_image_record(into);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * pixel_bytes);
}
BENCHMARK(read_libpng)->Name("read/libpng")->Unit(benchmark::kMillisecond);

}  // namespace
