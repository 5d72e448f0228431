// Text as menus and dialogs draw it: the same few fonts again and again, from the glyph cache,
// beside FreeType loading and rendering each glyph of the same text from the same font file.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "toolbox/quickdraw/fonts/font_families.h"
#include "toolbox/quickdraw/fonts/fonts.h"

namespace {

const char kItem[] = "Save a Copy As\xC9";
// The same text in Unicode: Mac Roman 0xC9 is the ellipsis.
const char32_t kItemUnicode[] = U"Save a Copy As\u2026";

// FreeType straight from the family's font file at the pixel size: per glyph a load, and a
// render when asked, with nothing kept between runs.
void freetype_text(benchmark::State& state, int16_t family, FT_UInt pixels, bool render) {
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return state.SkipWithError("FreeType does not start");
  if (FT_New_Face(library, font_family_path(drawing_font_family(family)).c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return state.SkipWithError("the family's font file does not open");
  }
  FT_Set_Pixel_Sizes(face, 0, pixels);
  const FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (render ? FT_LOAD_RENDER : 0);
  for (auto _ : state) {
    FT_Pos advance = 0;
    for (const char32_t* c = kItemUnicode; *c; ++c) {
      if (FT_Load_Char(face, *c, flags) == 0) advance += face->glyph->advance.x;
    }
    benchmark::DoNotOptimize(advance);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void BM_MenuItemWidth(benchmark::State& state) {
  const text_spec spec{systemFont, 0, normal};
  for (auto _ : state) benchmark::DoNotOptimize(font_text_width(spec, kItem, 0, int16_t(std::strlen(kItem))));
}

void render(benchmark::State& state, const text_spec& spec) {
  text_mask mask;
  for (auto _ : state) {
    font_render_text(spec, reinterpret_cast<const unsigned char*>(kItem), int16_t(std::strlen(kItem)), &mask);
    benchmark::DoNotOptimize(mask.alpha.data());
  }
}

// The system font draws at 12 pixels.
BENCHMARK_CAPTURE(freetype_text, width, systemFont, 12u, false)->Name("menu_item_width/reference");
BENCHMARK(BM_MenuItemWidth)->Name("menu_item_width/cached");
BENCHMARK_CAPTURE(freetype_text, render, systemFont, 12u, true)->Name("menu_item/reference");
BENCHMARK_CAPTURE(render, normal, text_spec{systemFont, 0, normal})->Name("menu_item/normal");
BENCHMARK_CAPTURE(render, bold, text_spec{systemFont, 0, bold})->Name("menu_item/bold");
BENCHMARK_CAPTURE(render, outline, text_spec{systemFont, 0, outline})->Name("menu_item/outline");
BENCHMARK_CAPTURE(freetype_text, render, times, 36u, true)->Name("large_smooth_text/reference");
BENCHMARK_CAPTURE(render, times_36, text_spec{times, 36, normal})->Name("large_smooth_text/times_36");

}  // namespace
