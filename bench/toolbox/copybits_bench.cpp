// CopyBits of a 1024 x 1024 32-bit pixel map, plain and scaled by 2, beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "toolbox/quickdraw.h"

namespace {

constexpr int side = 1024;

struct map32 {
  std::vector<uint32_t> pixels;
  PixMap pm = {};
  map32(int width, int height) : pixels(size_t(width) * size_t(height), 0x00808080) {
    pm.baseAddr = reinterpret_cast<Ptr>(pixels.data());
    pm.rowBytes = int16_t(0x8000 | (width * 4));
    pm.bounds = {0, 0, int16_t(height), int16_t(width)};
    pm.pixelSize = 32;
    pm.pixelType = RGBDirect;
  }
  const BitMap* bits() const { return reinterpret_cast<const BitMap*>(&pm); }
};

void BM_memcpy_1024(benchmark::State& state) {
  map32 src(side, side), dst(side, side);
  for (auto _ : state) {
    std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size() * 4);
    benchmark::DoNotOptimize(dst.pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}

void BM_CopyBits_1024(benchmark::State& state) {
  InitGraf();
  map32 src(side, side), dst(side, side);
  Rect r = {0, 0, side, side};
  for (auto _ : state) {
    CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, nullptr);
    benchmark::DoNotOptimize(dst.pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}

// The source is a quarter of the destination, scaled up by 2 to fill the same 1024 x 1024 bytes.
void BM_CopyBits_1024_scaled_2x(benchmark::State& state) {
  InitGraf();
  map32 src(side / 2, side / 2), dst(side, side);
  Rect from = {0, 0, side / 2, side / 2}, to = {0, 0, side, side};
  for (auto _ : state) {
    CopyBits(src.bits(), dst.bits(), &from, &to, srcCopy, nullptr);
    benchmark::DoNotOptimize(dst.pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}

// A family's "reference" variant is what the others are measured against.
BENCHMARK(BM_memcpy_1024)->Name("CopyBits_1024/reference");
BENCHMARK(BM_CopyBits_1024)->Name("CopyBits_1024/plain");
BENCHMARK(BM_CopyBits_1024_scaled_2x)->Name("CopyBits_1024/scaled_2x");

}  // namespace
