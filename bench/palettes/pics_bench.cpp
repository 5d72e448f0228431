// The palette repaint's pixel work on 300 x 300 pixels, each beside pixman doing the same
// compositing: "clobber_pic_masked/reference" is pixman's OVER of a source with its own alpha,
// "clobber_pic_blend/reference" OVER through a uniform mask, "tile_pic_into_pic/reference" a
// repeated source, "soft_shadow/reference" OVER of black through an 8-bit shadow mask.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "palettes/pics.h"
#include "palettes/soft_shadows.h"
#include "toolbox/memory.h"

namespace {

// Every benchmark here works on 300 x 300 pics, and whole covers each of them from the origin.
constexpr int16_t side = 300;
constexpr Rect whole = {0, 0, side, side};

// A pic of random pixels whose mask bytes are random too; pixman reads the same bytes as
// premultiplied a8r8g8b8 (alpha = the mask byte, colours no larger than it).
Handle random_pic(int16_t rows, int16_t cols, uint32_t seed) {
  // The handle holds the pic header and then four bytes a pixel; the bounds Rect is copied to its
  // start.
  Handle pic = NewHandle(pic_header_size + Size(rows) * cols * 4);
  const Rect header = {0, 0, rows, cols};
  std::memcpy(*pic, &header, sizeof header);
  // Fixed seeds make the pixels repeatable: seed 1 for sources and 2 for destinations on both
  // sides of each pair, so palettes and pixman start from the same bytes.
  std::mt19937 random(seed);
  for (Size i = 0; i < Size(rows) * cols; ++i) {
    const uint32_t alpha = random() & 255;
    uint32_t pixel = alpha << 24;
    // Each colour byte is drawn modulo alpha + 1, so it never exceeds alpha; alpha 0 forces all
    // three colours to 0.
    for (int shift = 0; shift < 24; shift += 8) pixel |= (random() % (alpha + 1)) << shift;
    pic_pixels(pic)[i] = pixel;
  }
  return pic;
}

pixman_image_t* image_of(Handle pic, int16_t rows, int16_t cols, pixman_format_code_t format) {
  // The stride is cols * 4 bytes, matching the pic's rows with no padding, and pixman reads the
  // pic's pixel memory in place.
  return pixman_image_create_bits(format, cols, rows, pic_pixels(pic), cols * 4);
}

void report_rate(benchmark::State& state) {
  state.counters["pixels"] = benchmark::Counter(double(state.iterations()) * side * side, benchmark::Counter::kIsRate);
}

template <class Transfer>
void clobber_bench(benchmark::State& state, Transfer transfer) {
  // The destination is not refilled between iterations, so each transfer composites over the
  // result of the one before.
  Handle source = random_pic(side, side, 1), dest = random_pic(side, side, 2);
  for (auto _ : state) {
    transfer(source, dest);
    benchmark::DoNotOptimize(*dest);
  }
  DisposeHandle(source);
  DisposeHandle(dest);
  report_rate(state);
}

// Composites the whole 300 x 300 area from origin to origin each iteration; the caller creates and
// releases the images.
void pixman_bench(benchmark::State& state, pixman_op_t op, pixman_image_t* source, pixman_image_t* mask,
                  pixman_image_t* dest) {
  for (auto _ : state) {
    pixman_image_composite32(op, source, mask, dest, 0, 0, 0, 0, 0, 0, side, side);
    benchmark::ClobberMemory();
  }
  report_rate(state);
}

void BM_masked(benchmark::State& state) {
  clobber_bench(state, [](Handle s, Handle d) { clobber_pic_masked(s, &whole, d, &whole); });
}
void BM_masked_reference(benchmark::State& state) {
  Handle source = random_pic(side, side, 1), dest = random_pic(side, side, 2);
  // a8r8g8b8 makes pixman weigh each source pixel by its own top byte, the alpha random_pic wrote.
  pixman_image_t* s = image_of(source, side, side, PIXMAN_a8r8g8b8);
  pixman_image_t* d = image_of(dest, side, side, PIXMAN_a8r8g8b8);
  pixman_bench(state, PIXMAN_OP_OVER, s, nullptr, d);
  pixman_image_unref(s);
  pixman_image_unref(d);
  DisposeHandle(source);
  DisposeHandle(dest);
}

void BM_blend(benchmark::State& state) {
  // The reference passes the same 38912 as its mask's alpha on pixman's 16-bit colour scale.
  clobber_bench(state, [](Handle s, Handle d) { clobber_pic_blend(s, &whole, d, &whole, 38912); });
}
void BM_blend_reference(benchmark::State& state) {
  Handle source = random_pic(side, side, 1), dest = random_pic(side, side, 2);
  // x8r8g8b8 ignores the source's top byte, so the uniform mask alone sets how much of it goes
  // over.
  pixman_image_t* s = image_of(source, side, side, PIXMAN_x8r8g8b8);
  pixman_image_t* d = image_of(dest, side, side, PIXMAN_a8r8g8b8);
  const pixman_color_t weight = {0, 0, 0, 38912};
  pixman_image_t* m = pixman_image_create_solid_fill(&weight);
  pixman_bench(state, PIXMAN_OP_OVER, s, m, d);
  for (pixman_image_t* image : {s, d, m}) pixman_image_unref(image);
  DisposeHandle(source);
  DisposeHandle(dest);
}

void BM_tile(benchmark::State& state) {
  Handle tile = random_pic(64, 64, 3), dest = random_pic(side, side, 2);
  for (auto _ : state) {
    tile_pic_into_pic(dest, 17, 23, tile);
    benchmark::DoNotOptimize(*dest);
  }
  DisposeHandle(tile);
  DisposeHandle(dest);
  report_rate(state);
}
void BM_tile_reference(benchmark::State& state) {
  Handle tile = random_pic(64, 64, 3), dest = random_pic(side, side, 2);
  pixman_image_t* s = image_of(tile, 64, 64, PIXMAN_x8r8g8b8);
  // Normal repeat wraps source coordinates modulo 64: destination x 0 reads tile column 17, and x
  // 47 wraps back to column 0.
  pixman_image_set_repeat(s, PIXMAN_REPEAT_NORMAL);
  pixman_image_t* d = image_of(dest, side, side, PIXMAN_x8r8g8b8);
  for (auto _ : state) {
    // SRC copies the tiled source, starting at (17, 23), the offset tile_pic_into_pic is given.
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 17, 23, 0, 0, 0, 0, side, side);
    benchmark::ClobberMemory();
  }
  report_rate(state);
  pixman_image_unref(s);
  pixman_image_unref(d);
  DisposeHandle(tile);
  DisposeHandle(dest);
}

// A 288 x 288 rectangle whose shadow, blur 6 at (3, 3), covers the 300 x 300 pic.
void BM_shadow(benchmark::State& state) {
  Handle dest = random_pic(side, side, 2);
  const Rect rect = {3, 3, 294, 294};
  // Called before the timed loop, so whatever it builds is not counted.
  shadow_falloff_table();
  for (auto _ : state) {
    soft_shadow(&rect, 3, 3, 6, 32768, dest, &whole, 0);
    benchmark::DoNotOptimize(*dest);
  }
  DisposeHandle(dest);
  report_rate(state);
}
void BM_shadow_reference(benchmark::State& state) {
  Handle dest = random_pic(side, side, 2);
  // PIXMAN_a8 takes one byte a pixel: 90,000 bytes are 22,500 words, and the 300-byte stride is a
  // multiple of four, as pixman's bits require.
  std::vector<uint32_t> mask_bits(size_t(side) * side / 4);
  std::mt19937 random(4);
  for (uint32_t& word : mask_bits) word = random();
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, side, side, mask_bits.data(), side);
  const pixman_color_t black = {0, 0, 0, 0xFFFF};
  pixman_image_t* s = pixman_image_create_solid_fill(&black);
  pixman_image_t* d = image_of(dest, side, side, PIXMAN_a8r8g8b8);
  pixman_bench(state, PIXMAN_OP_OVER, s, mask, d);
  for (pixman_image_t* image : {mask, s, d}) pixman_image_unref(image);
  DisposeHandle(dest);
}

}  // namespace

// Each palettes benchmark is named under the same prefix as its pixman reference.
BENCHMARK(BM_masked)->Name("clobber_pic_masked/palettes");
BENCHMARK(BM_masked_reference)->Name("clobber_pic_masked/reference");
BENCHMARK(BM_blend)->Name("clobber_pic_blend/palettes");
BENCHMARK(BM_blend_reference)->Name("clobber_pic_blend/reference");
BENCHMARK(BM_tile)->Name("tile_pic_into_pic/palettes");
BENCHMARK(BM_tile_reference)->Name("tile_pic_into_pic/reference");
BENCHMARK(BM_shadow)->Name("soft_shadow/palettes");
BENCHMARK(BM_shadow_reference)->Name("soft_shadow/reference");
