/*
 * Checks text measurement and rendering in the font layer. Widths per character, per run and per
 * Pascal string must agree, and font_render_text must give a mask spanning the line box from
 * ascent to descent, as wide as the run's advance. The helpers wrap C strings as byte runs, render
 * while expecting success, and read mask pixels in pen-relative coordinates. Further tests cover
 * crisp and smooth output by size, MacRoman high characters, fallback for unknown families, and
 * the width and pixel effects of each style.
 */
#include "toolbox/quickdraw/fonts/fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const unsigned char* text_bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
int16_t length(const char* s) { return int16_t(std::strlen(s)); }

text_mask render(const text_spec& spec, const char* s) {
  text_mask mask;
  EXPECT_TRUE(font_render_text(spec, text_bytes(s), length(s), &mask));
  return mask;
}

uint8_t at(const text_mask& m, int x, int y) {  // x, y from the pen; 0 outside the mask
  // The mask's left and top are offsets from the pen, so subtracting them gives the column and row
  // in the row-major alpha buffer.
  const int col = x - m.left, row = y - m.top;
  if (col < 0 || row < 0 || col >= m.width || row >= m.height) return 0;
  return m.alpha[size_t(row) * size_t(m.width) + size_t(col)];
}

// A spread of families, sizes and faces, including size 0 for the system font, that the width and
// box tests run through.
const text_spec kSpecs[] = {
    {systemFont, 0, normal}, {geneva, 9, normal}, {newYork, 12, normal}, {monaco, 10, normal},
    {times, 18, normal},     {helvetica, 24, normal}, {courier, 14, italic}, {geneva, 12, bold},
};

TEST(Fonts, WidthsArePositiveAndAdditive) {
  const char* text = "Hello, World \xC9";
  for (const text_spec& spec : kSpecs) {
    int sum = 0;
    for (const char* p = text; *p; ++p) {
      const int w = font_char_width(spec, static_cast<unsigned char>(*p));
      EXPECT_GT(w, 0) << "font " << spec.font << " char " << *p;
      sum += w;
    }
    // A run's width is the sum of its character widths. Measuring from an offset gives the same
    // width as starting the text there.
    EXPECT_EQ(font_text_width(spec, text, 0, length(text)), sum);
    EXPECT_EQ(font_text_width(spec, text, 3, 4), font_text_width(spec, text + 3, 0, 4));
    // The leading \x05 is the length byte of the Pascal string.
    const unsigned char pascal[] = "\x05Hello";
    EXPECT_EQ(font_string_width(spec, pascal), font_text_width(spec, "Hello", 0, 5));
  }
}

TEST(Fonts, RenderedBoxIsTheLineBox) {
  for (const text_spec& spec : kSpecs) {
    const text_mask m = render(spec, "Hello");
    FontInfo info{};
    font_info(spec, &info);
    EXPECT_GT(info.ascent, 0);
    EXPECT_GT(info.descent, 0);
    EXPECT_EQ(m.advance, font_text_width(spec, "Hello", 0, 5));
    EXPECT_EQ(m.left, 0);
    // The mask starts at the pen and reaches from the ascent above the baseline to the descent
    // below, so top is negative.
    EXPECT_EQ(m.top, -info.ascent);
    EXPECT_EQ(m.height, info.ascent + info.descent);
    if (spec.face & italic)
      EXPECT_GE(m.width, m.advance);  // the slant may lean past the last advance
    else
      EXPECT_EQ(m.width, m.advance) << "font " << spec.font;
    int ink = 0;
    for (uint8_t a : m.alpha) ink += a;
    EXPECT_GT(ink, 0);
  }
}

TEST(Fonts, SmallInterfaceTextIsCrispAndLargeTextIsSmooth) {
  // Reports whether any pixel is fully inked and whether any is partly inked. Crisp text gives
  // (true, false).
  auto levels = [](const text_mask& m) {
    bool full = false, between = false;
    for (uint8_t a : m.alpha) {
      full |= a == 255;
      between |= a != 0 && a != 255;
    }
    return std::pair{full, between};
  };
  EXPECT_EQ(levels(render({geneva, 12, normal}, "Crisp menu text")), std::pair(true, false));
  EXPECT_EQ(levels(render({systemFont, 0, bold | underline}, "File Edit")), std::pair(true, false));
  EXPECT_TRUE(levels(render({geneva, 24, normal}, "Smooth")).second);
  EXPECT_TRUE(levels(render({times, 12, normal}, "Smooth")).second);
}

TEST(Fonts, MacRomanHighCharactersDrawTheirGlyphs) {
  EXPECT_EQ(mac_roman_to_unicode(0xC9), 0x2026u);
  EXPECT_EQ(mac_roman_to_unicode(0x80), 0xC4u);
  EXPECT_EQ(mac_roman_to_unicode('A'), uint32_t('A'));
  // The ellipsis is three dots on the baseline: no ink in the upper half of the line.
  const text_spec spec{geneva, 12, normal};
  const text_mask m = render(spec, "\xC9");
  FontInfo info{};
  font_info(spec, &info);
  int low_ink = 0, high_ink = 0;
  for (int y = m.top; y < m.top + m.height; ++y)
    for (int x = m.left; x < m.left + m.width; ++x) (y < -info.ascent / 2 ? high_ink : low_ink) += at(m, x, y);
  EXPECT_GT(low_ink, 0);
  EXPECT_EQ(high_ink, 0);
}

TEST(Fonts, UnknownFamiliesFallBackToTheApplicationFont) {
  // RealFont is false for an unknown family, yet measuring and drawing with it match applFont
  // exactly.
  EXPECT_FALSE(RealFont(999, 12));
  EXPECT_TRUE(RealFont(geneva, 12));
  EXPECT_TRUE(RealFont(systemFont, 12));
  const text_spec unknown{999, 12, normal}, appl{applFont, 12, normal};
  EXPECT_EQ(font_text_width(unknown, "Fallback", 0, 8), font_text_width(appl, "Fallback", 0, 8));
  EXPECT_EQ(render(unknown, "Fallback").alpha, render(appl, "Fallback").alpha);

  Str255 name;
  GetFontName(999, name);
  // An unknown number gives an empty name, and applFont names Geneva.
  EXPECT_EQ(name[0], 0);
  GetFontName(helvetica, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Helvetica");
  GetFontName(applFont, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Geneva");
  short number = -1;
  // GetFNum matches names in either case, as "times" shows, and gives 0 for a name it does not
  // know.
  GetFNum(reinterpret_cast<const unsigned char*>("\x05times"), &number);
  EXPECT_EQ(number, times);
  GetFNum(reinterpret_cast<const unsigned char*>("\x06Geneva"), &number);
  EXPECT_EQ(number, geneva);
  GetFNum(reinterpret_cast<const unsigned char*>("\x08Nonesuch"), &number);
  EXPECT_EQ(number, 0);
}

TEST(Fonts, StylesChangeEachCharactersWidth) {
  // extra is the change per character, so a run of n characters changes by n times it. For
  // example, shadow on the six characters of "Styled" adds 12.
  const struct {
    Style face;
    int extra;
  } cases[] = {
      {italic, 0}, {underline, 0}, {bold, 1}, {outline, 1}, {shadow, 2},
      {condense, -1}, {extend, 1}, {bold | extend, 2}, {outline | shadow, 2},
  };
  const char* text = "Styled";
  const int n = length(text);
  const int plain = font_text_width({geneva, 12, normal}, text, 0, int16_t(n));
  for (const auto& c : cases) {
    const text_spec spec{geneva, 12, c.face};
    EXPECT_EQ(font_text_width(spec, text, 0, int16_t(n)), plain + n * c.extra) << int(c.face);
    EXPECT_EQ(render(spec, text).advance, plain + n * c.extra) << int(c.face);
  }
  FontInfo plain_info{}, shadow_info{};
  font_info({geneva, 12, normal}, &plain_info);
  font_info({geneva, 12, shadow}, &shadow_info);
  // Shadow also raises the ascent by 1, the descent by 2 and widMax by 2.
  EXPECT_EQ(shadow_info.ascent, plain_info.ascent + 1);
  EXPECT_EQ(shadow_info.descent, plain_info.descent + 2);
  EXPECT_EQ(shadow_info.widMax, plain_info.widMax + 2);
}

TEST(Fonts, StylesDrawAsQuickDrawDrawsThem) {
  const text_mask plain = render({geneva, 12, normal}, "H");

  // Bold: every plain pixel, and the same pixel one to the right.
  const text_mask heavy = render({geneva, 12, bold}, "H");
  for (int y = plain.top; y < plain.top + plain.height; ++y)
    for (int x = plain.left; x < plain.left + plain.width; ++x)
      if (at(plain, x, y) == 255) {
        EXPECT_EQ(at(heavy, x, y), 255);
        EXPECT_EQ(at(heavy, x + 1, y), 255);
      }

  // Outline: the ink is hollow, and every ink pixel has an edge pixel next to it.
  const text_mask hollow = render({geneva, 12, outline}, "H");
  int ink = 0;
  for (int y = plain.top; y < plain.top + plain.height; ++y)
    for (int x = plain.left; x < plain.left + plain.width; ++x)
      if (at(plain, x, y) == 255) {
        ++ink;
        EXPECT_EQ(at(hollow, x, y), 0);
        EXPECT_TRUE(at(hollow, x - 1, y) || at(hollow, x + 1, y) || at(hollow, x, y - 1) || at(hollow, x, y + 1));
      }
  EXPECT_GT(ink, 0);

  // Underline: a full row one pixel below the baseline, as wide as the run.
  const text_mask under = render({geneva, 12, underline}, "lit");
  // x runs over the advance from the pen at 0, and y = 1 is the row just below the baseline.
  for (int x = 0; x < under.advance; ++x) EXPECT_EQ(at(under, x, 1), 255) << x;
}

TEST(Fonts, EmptyRunsDrawNothing) {
  text_mask m;
  // A zero-length run still succeeds but has no advance and an empty mask, and a negative length
  // measures as 0.
  EXPECT_TRUE(font_render_text({geneva, 12, normal}, text_bytes("x"), 0, &m));
  EXPECT_EQ(m.advance, 0);
  EXPECT_TRUE(m.alpha.empty());
  EXPECT_EQ(font_text_width({geneva, 12, normal}, "x", 0, -3), 0);
}

}  // namespace
