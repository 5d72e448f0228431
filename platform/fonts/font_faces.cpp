/*
 * Opens FreeType faces of font files once per path and keeps them, failures included, for the
 * whole run. It also finds a glyph index by Unicode, falling back to the face's first character
 * map, and converts between cp1252 codes and Unicode through a 32-entry table for 0x80-0x9F.
 */
#include "platform/fonts/font_faces.h"

#include <map>

namespace {

FT_Library library() {
  // FreeType is initialised on first use; if that fails, every later call gets null and
  // face_of_file answers with no face.
  static FT_Library lib = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return lib;
}

// The characters 0x80-0x9F of cp1252; 0 where the code page leaves a hole.
constexpr uint16_t ansi_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

FT_Face face_of_file(const std::string& path) {
  static std::map<std::string, FT_Face> faces;
  if (path.empty() || library() == nullptr) return nullptr;
  auto it = faces.find(path);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library(), path.c_str(), 0, &face) != 0) face = nullptr;
  // A failed open is cached as null too, so the same path is never tried a second time.
  faces.emplace(path, face);
  return face;
}

FT_UInt glyph_index_of(FT_Face face, uint32_t unicode, uint32_t code) {
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    if (FT_UInt index = FT_Get_Char_Index(face, unicode)) return index;
  }
  if (face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0) return FT_Get_Char_Index(face, code);
  return 0;
}

uint32_t ansi_to_unicode(uint32_t code) {
  // A code whose table entry is 0 passes through unchanged.
  if (code >= 0x80 && code <= 0x9F) return ansi_high[code - 0x80] ? ansi_high[code - 0x80] : code;
  return code;
}

uint8_t unicode_to_ansi(uint32_t unicode) {
  if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) return uint8_t(unicode);
  for (int i = 0; i < 32; ++i)
    if (ansi_high[i] == unicode) return uint8_t(0x80 + i);
  return 0;
}
