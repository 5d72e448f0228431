// Typing a line of 80 glyphs at 48 pixels with the text tool's machinery: each character's
// TrueType outline made shapes, each shape rendered into its fill floater; beside FreeType
// rendering the same glyphs into bitmaps at that size.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

#include "floaters/floater_records.h"
#include "floaters/shape_floaters.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/shape_install.h"
#include "masks/text/text_to_path.h"
#include "toolbox/files.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/fonts/font_families.h"
#include "toolbox/quickdraw/fonts/fonts.h"

namespace {

constexpr int glyph_count = 80;
constexpr Fixed glyph_pixels = 48 << 16;
const char typed_line[glyph_count + 1] =
    "Sphinx of black quartz, judge my vow; the quick brown fox jumps over a lazy dog!";

struct typing_setup {
  typing_setup() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    // The pool is discarded before the budget changes and started again after it, under a budget
    // of the heap's present use plus 64,000,000 bytes.
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + 64'000'000);
    init_tile_pool();
    install_shapes();
    use_truetype_font(geneva);
    // outline_char_to_path adds each glyph's shapes to this ring, and the timed loop empties it
    // again.
    ring_init(&ring);
  }
  ~typing_setup() { discard_tile_pool(); }
  ring_node ring;
};

void BM_type_line(benchmark::State& state) {
  typing_setup setup;
  // FixDiv gives 48 / 31 in 16.16 fixed, about 1.548 (101,475).
  const Fixed scale = FixDiv(glyph_pixels, 31 << 16);
  for (auto _ : state) {
    Fixed x = 10 << 16;
    for (const char* c = typed_line; *c; ++c) {
      // The pen moves along x at a baseline of 60; the negative y scale mirrors the outline
      // vertically.
      set_glyph_transform_scaled(x, 60 << 16, scale, -scale);
      glyph_advance advance{};
      outline_char_to_path(uint8_t(*c), &setup.ring, &advance);
      // Each shape is taken off the ring before it is rasterised, so the ring is empty when the
      // next character is outlined.
      while (!ring_is_empty(&setup.ring)) {
        cruiser* shape = cruiser_of(setup.ring.next);
        ring_remove(&shape->links);
        // Both slots start null, so a slot left unfilled is skipped when parts are released.
        image_record* parts[2] = {nullptr, nullptr};
        if (rasterize_shape(shape, &parts[0], &parts[1]))
          for (image_record* part : parts)
            if (part != nullptr) release_image_record(&part->header);
        dispose_cruiser(shape);
      }
      // The pen moves by the glyph's advance less its origin offset.
      x += advance.advance_x - advance.origin_x;
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * glyph_count);
}

void BM_freetype_bitmaps(benchmark::State& state) {
  FT_Library library;
  FT_Face face;
  // SkipWithError returns void, so the benchmark ends without a timed loop.
  if (FT_Init_FreeType(&library) != 0) return state.SkipWithError("FreeType does not start");
  if (FT_New_Face(library, font_family_path(drawing_font_family(geneva)).c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return state.SkipWithError("the family's font file does not open");
  }
  // glyph_pixels >> 16 turns the 16.16 size back into 48 whole pixels.
  FT_Set_Pixel_Sizes(face, 0, glyph_pixels >> 16);
  for (auto _ : state) {
    for (const char* c = typed_line; *c; ++c) {
      // FT_LOAD_RENDER makes a bitmap for each glyph; the returned error is not checked.
      FT_Load_Char(face, FT_ULong(uint8_t(*c)), FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * glyph_count);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_freetype_bitmaps)->Name("type_line_48px/reference");
BENCHMARK(BM_type_line)->Name("type_line_48px/glyph_floaters");

}  // namespace
