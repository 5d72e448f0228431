// The Font Manager's fonts and QuickDraw's text, drawn through FreeType.
//
// Font numbers name the toolbox's families; each is drawn with an installed font of like
// design (DejaVu, URW base 35), and any number without a font is drawn in the application
// font. Text is Mac Roman. Sizes are in points at 72 points an inch, so a point is a pixel.
// Styles are drawn as QuickDraw draws them on screen fonts: bold smears each glyph one pixel
// to the right, italic slants it, outline and shadow draw the glyph's edge, underline draws a
// line under the baseline; bold, outline, shadow, condense and extend change each character's
// width by a fixed number of pixels, so widths stay additive.
//
// QuickDraw's text calls (CharWidth, StringWidth, TextWidth, GetFontInfo, DrawText) take the
// current port's font, size and face; they call these with a text_spec made from the port.
#pragma once

#include <vector>

#include "toolbox/types.h"

// Font family numbers.
enum : int16_t {
  systemFont = 0,
  applFont = 1,
  newYork = 2,
  geneva = 3,
  monaco = 4,
  venice = 5,
  london = 6,
  athens = 7,
  sanFran = 8,
  toronto = 9,
  cairo = 11,
  losAngeles = 12,
  zapfDingbats = 13,
  bookman = 14,
  helveticaNarrow = 15,
  palatino = 16,
  zapfChancery = 18,
  times = 20,
  helvetica = 21,
  courier = 22,
  symbol = 23,
  mobile = 24,
  avantGarde = 33,
  newCenturySchlbk = 34,
};

// A Style is a set of these bits.
using Style = uint8_t;
enum : Style {
  normal = 0,
  bold = 1,
  italic = 2,
  underline = 4,
  outline = 8,
  shadow = 16,
  condense = 32,
  extend = 64,
};

struct FontInfo {
  int16_t ascent;   // baseline to the top of the tallest characters
  int16_t descent;  // baseline to the bottom of the lowest
  int16_t widMax;   // the widest character
  int16_t leading;  // between one line's descent and the next line's ascent
};

// What a run of text is drawn in. Size 0 is the default size, 12; sizes are held to 1..255.
struct text_spec {
  int16_t font;
  int16_t size;
  Style face;
};

// The family number of a font name, matched without regard to case; 0 when no family has it.
void GetFNum(ConstStr255Param name, short* familyID);
// The name of a family; the empty string for a number no family has.
void GetFontName(short familyID, Str255 name);
// Whether the family is drawn in a font of its own at that size (the fonts are scalable, so
// any size 0..255 of a present family is real), rather than in the fallback.
Boolean RealFont(short fontNum, short size);

// The Unicode character of a Mac Roman one (0xC9 is U+2026, the ellipsis).
uint32_t mac_roman_to_unicode(unsigned char ch);

// Widths in pixels, with the face's extra pixels for each character.
int16_t font_char_width(const text_spec& spec, unsigned char ch);
int16_t font_text_width(const text_spec& spec, const void* textBuf, int16_t firstByte, int16_t byteCount);
int16_t font_string_width(const text_spec& spec, ConstStr255Param s);
void font_info(const text_spec& spec, FontInfo* info);

// A run of text as coverage: one byte a pixel, 0 (none) to 255 (full), row after row, `width`
// bytes a row. Its top left stands at (left, top) from the pen, with y growing downwards, so
// top is negative above the baseline. The box holds the run's line box (0 to advance across,
// -ascent to descent down) and every pixel the glyphs touch. After drawing, the pen moves
// right by `advance`.
struct text_mask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> alpha;
};

// Renders byteCount characters of text. Small text (up to 14 points) in the interface
// families (system, application, Geneva, New York, Monaco) is rendered crisp, with coverage
// 0 or 255 only; everything else is anti-aliased. Returns false, with an empty mask but the
// advance set, when the run's mask would exceed 64 MB.
bool font_render_text(const text_spec& spec, const unsigned char* text, int16_t byteCount, text_mask* mask);
