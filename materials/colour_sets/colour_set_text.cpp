/*
 * Parses and writes the lines of a colour-set file. parse_colour_set_line tries a setting keyword
 * first and otherwise a colour line; any failure along the way answers the default, faulty line. A
 * colour line needs R, G and B. It may go on with an AR, AG, AB group and then an HV, SV, VV
 * group, and the rest of the line is the name.
 */
#include "materials/colour_sets/colour_set_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/tokenizer.h"

namespace {

struct setting_keyword {
  const char* word;
  // A pointer to the grid field, so that parsing and writing share one table and its order.
  int16_t colour_set_grid::*field;
};
constexpr setting_keyword setting_keywords[] = {
    {"ROWS", &colour_set_grid::rows},          {"COLS", &colour_set_grid::cols},
    {"WIDTH", &colour_set_grid::width},        {"HEIGHT", &colour_set_grid::height},
    {"TEXTHEIGHT", &colour_set_grid::text_height}, {"SPACING", &colour_set_grid::spacing},
};
constexpr int16_t setting_count = int16_t(sizeof setting_keywords / sizeof setting_keywords[0]);

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A tag of one or two letters (either case), then ':' with separators around it.
bool read_tag(const char** text, const char* tag) {
  skip_separators(text);
  const char* at = *text;
  for (; *tag != 0; ++tag, ++at)
    if (upper(*at) != *tag) return false;
  skip_separators(&at);
  // text moves past the ':' only on success, so a failed tag leaves it where it was.
  if (*at != ':') return false;
  *text = at + 1;
  return true;
}

bool read_comma(const char** text) {
  skip_separators(text);
  if (**text != ',') return false;
  ++*text;
  return true;
}

// A colour component: an optional '-' and digits, which must make 0 to 255.
bool read_component(const char** text, uint32_t* value) {
  skip_separators(text);
  const char* at = *text;
  const bool negative = *at == '-';
  if (negative) ++at;
  if (*at < '0' || *at > '9') return false;
  int32_t v = 0;
  // The value is capped at 100000 so that a long run of digits cannot overflow. "256" is refused,
  // "-0" reads as 0, and "-5" is refused.
  for (; *at >= '0' && *at <= '9'; ++at) v = std::min(v * 10 + (*at - '0'), 100000);
  if (v > 255 || (negative && v != 0)) return false;
  *text = at;
  *value = uint32_t(v);
  return true;
}

// A variability: the number x 65536 + 0.5, cut toward zero (held to what 16.16 can hold).
bool read_variability(const char** text, Fixed* value) {
  skip_separators(text);
  double number = 0;
  if (!read_number(text, &number)) return false;
  // 0.5 gives 32768.5, cut to 32768; -0.5 gives -32767.5, cut to -32767, since the cut is toward
  // zero.
  const double scaled = std::clamp(number * 65536.0 + 0.5, -2147483647.0, 2147483647.0);
  *value = Fixed(std::trunc(scaled));
  return true;
}

// The group begins with these two letters (either case) and a space or ':'.
bool group_begins(const char* text, char first, char second) {
  return upper(text[0]) == first && upper(text[1]) == second && (text[2] == ' ' || text[2] == ':');
}

bool read_rgb(const char** text, const char* (&tags)[3], uint32_t* color) {
  uint32_t c[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !read_comma(text)) return false;
    if (!read_tag(text, tags[i]) || !read_component(text, &c[i])) return false;
  }
  *color = c[0] << 16 | c[1] << 8 | c[2];
  return true;
}

bool read_colour_line(const char* line, colour_set_line* out) {
  const char* text = line;
  static const char* colour_tags[3] = {"R", "G", "B"};
  static const char* alternate_tags[3] = {"AR", "AG", "AB"};
  static const char* variability_tags[3] = {"HV", "SV", "VV"};
  color_swatch& swatch = out->swatch;
  if (!read_rgb(&text, colour_tags, &swatch.color)) return false;
  // Without an AR group, the alternate colour equals the colour.
  swatch.alternate = swatch.color;
  skip_separators(&text);
  if (group_begins(text, 'A', 'R')) {
    if (!read_rgb(&text, alternate_tags, &swatch.alternate)) return false;
    skip_separators(&text);
  }
  if (group_begins(text, 'H', 'V')) {
    Fixed* values[3] = {&swatch.hue_variability, &swatch.saturation_variability, &swatch.lightness_variability};
    for (int i = 0; i < 3; ++i) {
      if (i > 0 && !read_comma(&text)) return false;
      if (!read_tag(&text, variability_tags[i]) || !read_variability(&text, values[i])) return false;
    }
    skip_separators(&text);
  }
  // The name is whatever follows the separators after the last group, possibly empty, cut to
  // longest_swatch_name characters.
  out->name_start = int16_t(text - line);
  out->name_length = int16_t(std::min<size_t>(std::strlen(text), longest_swatch_name));
  out->kind = colour_set_line_kind::colour;
  return true;
}

}  // namespace

colour_set_line parse_colour_set_line(const char* line) {
  colour_set_line out;
  const char* text = line;
  skip_separators(&text);
  char word[kWordLength + 1];
  const char* after_word = text;
  if (read_word(&after_word, word, true)) {
    for (int16_t i = 0; i < setting_count; ++i) {
      if (std::strcmp(word, setting_keywords[i].word) != 0) continue;
      skip_separators(&after_word);
      // A keyword without a number is faulty and is not read again as a colour line. A word that
      // is no keyword falls through to colour-line parsing from the line's start.
      if (!read_int(&after_word, &out.value)) return out;
      out.kind = colour_set_line_kind::setting;
      out.setting = i;
      return out;
    }
  }
  if (!read_colour_line(line, &out)) out = {};
  return out;
}

void apply_setting(const colour_set_line& line, colour_set_grid* grid) {
  // Lines of other kinds leave the grid unchanged.
  if (line.kind == colour_set_line_kind::setting) grid->*setting_keywords[line.setting].field = line.value;
}

std::string colour_set_text() {
  std::string text;
  char line[400];
  for (const setting_keyword& k : setting_keywords) {
    std::snprintf(line, sizeof line, "%s %d\n", k.word, int(color_set.grid.*k.field));
    text += line;
  }
  for (int16_t i = 0; color_set.swatches != nullptr && i < color_set.count; ++i) {
    const color_swatch& s = *swatch_at(i);
    const auto fraction = [](Fixed v) { return double(float(v) * (1.0f / 65536.0f)); };
    // Each component is padded to three digits. Each variability is its Fixed value / 65536 with
    // two decimals, so 32768 gives 0.50.
    std::snprintf(line, sizeof line, "R: %03d, G:%03d, B:%03d HV:%1.2f, SV:%1.2f, VV:%1.2f %s\n", int((s.color >> 16) & 255),
                  int((s.color >> 8) & 255), int(s.color & 255), fraction(s.hue_variability),
                  fraction(s.saturation_variability), fraction(s.lightness_variability), swatch_name(s));
    text += line;
  }
  return text;
}
