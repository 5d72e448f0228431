// FreeType faces of the installed font files, opened once and kept for the run.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

// The face of a font file, or none when FreeType cannot open it.
FT_Face face_of_file(const std::string& path);
// The glyph index of a character: Unicode first, then, for fonts of their own encoding (symbol
// and dingbat faces), the code in the face's first character map; 0 when the face lacks it.
FT_UInt glyph_index_of(FT_Face face, uint32_t unicode, uint32_t code);
// The Unicode character of a Windows ANSI code (cp1252); codes above 255 are Unicode already.
uint32_t ansi_to_unicode(uint32_t code);
// The cp1252 code of a Unicode character, or 0 when the code page lacks it.
uint8_t unicode_to_ansi(uint32_t unicode);
