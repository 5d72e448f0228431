#include "toolbox/quickdraw/fonts/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <list>
#include <map>
#include <string>

#include "toolbox/quickdraw/fonts/font_families.h"

namespace {

constexpr size_t kSizedFontsKept = 32;
constexpr int kMonoLimit = 14;  // interface text up to this size is rendered crisp
constexpr FT_Fixed kItalicSlant = 0x4000;  // a quarter pixel across for each pixel up

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// A face for each font file, opened once and kept; nullptr when it cannot be opened.
FT_Face open_face(const std::string& path) {
  static std::map<std::string, FT_Face> faces;
  if (path.empty() || library() == nullptr) return nullptr;
  auto it = faces.find(path);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library(), path.c_str(), 0, &face) != 0) face = nullptr;
  faces.emplace(path, face);
  return face;
}

// Letters are looked up by their Unicode character. Symbol fonts are indexed by their own
// codes: as the Unicode codes the URW symbol fonts give them, else through the font's
// built-in encoding.
FT_UInt glyph_index(const sized_font& font, unsigned char ch) {
  FT_Select_Charmap(font.face, FT_ENCODING_UNICODE);
  if (!font.symbolic) return FT_Get_Char_Index(font.face, mac_roman_to_unicode(ch));
  FT_UInt index = FT_Get_Char_Index(font.face, ch);
  if (index == 0 && FT_Select_Charmap(font.face, FT_ENCODING_ADOBE_CUSTOM) == 0)
    index = FT_Get_Char_Index(font.face, ch);
  return index;
}

// Makes the face ready to load glyphs of this sized font: size and slant.
bool prepare_face(const sized_font& font) {
  if (FT_Set_Pixel_Sizes(font.face, 0, FT_UInt(font.size)) != 0) return false;
  FT_Matrix slant = {0x10000, font.slanted ? kItalicSlant : 0, 0, 0x10000};
  FT_Set_Transform(font.face, &slant, nullptr);
  return true;
}

FT_Int32 load_flags(const sized_font& font) {
  return font.mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT;
}

int round_26_6(FT_Pos v) { return int((v + 32) >> 6); }

void measure(sized_font& font) {
  if (!prepare_face(font)) {
    font.face = nullptr;
    return;
  }
  const FT_Size_Metrics& m = font.face->size->metrics;
  font.ascent = round_26_6(m.ascender);
  font.descent = std::max(0, -round_26_6(m.descender));
  font.leading = std::max(0, round_26_6(m.height) - font.ascent - font.descent);
  for (int ch = 0; ch < 256; ++ch) {
    if (FT_Load_Glyph(font.face, glyph_index(font, (unsigned char)ch), load_flags(font)) != 0) continue;
    font.advances[ch] = int16_t(std::clamp(round_26_6(font.face->glyph->advance.x), 0, 32767));
    font.wid_max = std::max<int>(font.wid_max, font.advances[ch]);
  }
}

std::unique_ptr<glyph_image> render_glyph(const sized_font& font, unsigned char ch) {
  auto image = std::make_unique<glyph_image>();
  if (font.face == nullptr || !prepare_face(font)) return image;
  if (FT_Load_Glyph(font.face, glyph_index(font, ch), load_flags(font)) != 0) return image;
  FT_GlyphSlot slot = font.face->glyph;
  if (FT_Render_Glyph(slot, font.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return image;
  const FT_Bitmap& bm = slot->bitmap;
  image->left = slot->bitmap_left;
  image->top = -slot->bitmap_top;
  image->width = int(bm.width);
  image->rows = int(bm.rows);
  image->alpha.resize(size_t(image->width) * size_t(image->rows));
  for (int y = 0; y < image->rows; ++y) {
    const unsigned char* row = bm.buffer + y * bm.pitch;
    uint8_t* out = image->alpha.data() + size_t(y) * size_t(image->width);
    for (int x = 0; x < image->width; ++x)
      out[x] = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
  }
  return image;
}

// The size a spec is drawn at: 0 is 12, the rest held to 1..255.
int text_spec_size(const text_spec& spec) {
  return spec.size == 0 ? 12 : std::clamp<int>(spec.size, 1, 255);
}

}  // namespace

sized_font& sized_font_for(const text_spec& spec) {
  static std::list<sized_font> kept;  // most recently used first
  const font_family& family = drawing_font_family(spec.font);
  const std::string& own = font_family_path(family);
  FT_Face face = open_face(own.empty() ? fallback_font_path() : own);
  if (face == nullptr) face = open_face(fallback_font_path());
  const int size = text_spec_size(spec);
  const bool slanted = (spec.face & italic) != 0;
  const bool mono = family.interface && size <= kMonoLimit;
  const bool symbolic = family.symbolic && !own.empty();

  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->face == face && it->size == size && it->slanted == slanted && it->mono == mono &&
        it->symbolic == symbolic) {
      kept.splice(kept.begin(), kept, it);
      return kept.front();
    }
  if (kept.size() >= kSizedFontsKept) kept.pop_back();
  sized_font& font = kept.emplace_front();
  font.face = face;
  font.symbolic = symbolic;
  font.size = size;
  font.slanted = slanted;
  font.mono = mono;
  if (font.face != nullptr) measure(font);
  return font;
}

const glyph_image& sized_font_glyph(sized_font& font, unsigned char ch) {
  if (!font.glyphs[ch]) font.glyphs[ch] = render_glyph(font, ch);
  return *font.glyphs[ch];
}
