// Fonts opened through FreeType at a size, with their character widths and rendered glyphs.
//
// A sized font holds the widths of all 256 characters from the start (widths and widMax need
// them) and renders a glyph when it is first drawn. The most recently used sized fonts are
// kept; menus and dialogs draw in a few, so their text is drawn from the cache.
#pragma once

#include <memory>
#include <vector>

#include "toolbox/quickdraw/fonts/fonts.h"

struct FT_FaceRec_;

// A rendered glyph: coverage rows, its top left relative to the pen on the baseline.
struct glyph_image {
  int left = 0;
  int top = 0;  // y grows downwards: negative above the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> alpha;
};

struct sized_font {
  FT_FaceRec_* face = nullptr;  // nullptr when no font file could be opened: nothing is drawn
  bool symbolic = false;
  int size = 0;
  bool slanted = false;  // italic
  bool mono = false;
  int ascent = 0;
  int descent = 0;
  int leading = 0;
  int wid_max = 0;
  int16_t advances[256] = {};
  std::unique_ptr<glyph_image> glyphs[256];
};

// The sized font that draws a spec's family, size and italic slant; never fails.
sized_font& sized_font_for(const text_spec& spec);
const glyph_image& sized_font_glyph(sized_font& font, unsigned char ch);
