// Text as menus and dialogs draw it: the same few fonts again and again, from the glyph cache.
#include <benchmark/benchmark.h>

#include <cstring>

#include "toolbox/quickdraw/fonts/fonts.h"

namespace {

const char kItem[] = "Save a Copy As\xC9";

void BM_MenuItemWidth(benchmark::State& state) {
  const text_spec spec{systemFont, 0, normal};
  for (auto _ : state) benchmark::DoNotOptimize(font_text_width(spec, kItem, 0, int16_t(std::strlen(kItem))));
}
BENCHMARK(BM_MenuItemWidth);

void BM_RenderMenuItem(benchmark::State& state) {
  const text_spec spec{systemFont, 0, Style(state.range(0))};
  text_mask mask;
  for (auto _ : state) {
    font_render_text(spec, reinterpret_cast<const unsigned char*>(kItem), int16_t(std::strlen(kItem)), &mask);
    benchmark::DoNotOptimize(mask.alpha.data());
  }
}
BENCHMARK(BM_RenderMenuItem)->Arg(normal)->Arg(bold)->Arg(outline);

void BM_RenderLargeSmoothText(benchmark::State& state) {
  const text_spec spec{times, 36, normal};
  text_mask mask;
  for (auto _ : state) {
    font_render_text(spec, reinterpret_cast<const unsigned char*>(kItem), int16_t(std::strlen(kItem)), &mask);
    benchmark::DoNotOptimize(mask.alpha.data());
  }
}
BENCHMARK(BM_RenderLargeSmoothText);

}  // namespace
