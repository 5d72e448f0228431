/*
 * Fills numbers into format texts without printf. fill_numbers scans the format: each "%" goes to
 * parse, which reads the flags, width, precision, an optional "l" or "h" and the kind into a
 * conversion. converted then builds the sign and the padding around digits_of, which writes only
 * the magnitude with std::to_chars. A conversion that does not parse, or that has no value left
 * for it, keeps its characters unchanged.
 */
#include "shell/number_texts.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int widest = 64, most_places = 16;

struct conversion {
  bool left = false, plus = false, space = false, zeros = false;
  int width = 0;
  int places = -1;  // none given
  char kind = 0;
  size_t length = 0;  // the characters it takes, "%" included
};

// The clamp at each digit stops overflow: "999" with a cap of 64 reads as 64.
int read_count(std::string_view text, size_t* at, int cap) {
  int value = 0;
  while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') {
    value = std::min(cap, value * 10 + (text[*at] - '0'));
    ++*at;
  }
  return value;
}

// The conversion at text[start] (a "%"); kind 0 when there is none.
conversion parse(std::string_view text, size_t start) {
  conversion c;
  size_t at = start + 1;
  // Flags may come in any order and may repeat.
  for (; at < text.size() && std::strchr("-+ 0", text[at]) != nullptr && text[at] != 0; ++at) {
    c.left |= text[at] == '-';
    c.plus |= text[at] == '+';
    c.space |= text[at] == ' ';
    c.zeros |= text[at] == '0';
  }
  c.width = read_count(text, &at, widest);
  if (at < text.size() && text[at] == '.') {
    ++at;
    c.places = read_count(text, &at, most_places);
  }
  if (at < text.size() && (text[at] == 'l' || text[at] == 'h')) ++at;
  // A failed parse returns the default conversion, whose kind 0 tells fill_numbers to copy the "%"
  // as it stands.
  if (at >= text.size() || std::strchr("difeg", text[at]) == nullptr || text[at] == 0) return {};
  // A precision on "%d" or "%i" is refused, so "%.2d" stays as written.
  if ((text[at] == 'd' || text[at] == 'i') && c.places >= 0) return {};
  c.kind = text[at];
  // Example: "%-8.2f" starting at 0 ends with "f" at 5, so length is 6.
  c.length = at + 1 - start;
  return c;
}

std::string digits_of(double value, const conversion& c) {
  char buffer[512];
  std::to_chars_result r{};
  const double magnitude = std::fabs(value);
  // NaN and infinity get no digits from to_chars, so they are written as words; converted still
  // adds the sign.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : "inf";
  const int places = c.places < 0 ? 6 : c.places;
  switch (c.kind) {
    case 'f': r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, places); break;
    case 'e': r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, places); break;
    case 'g':
      // A "%g" precision of 0 is taken as 1, as in printf.
      r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::general, std::max(places, 1));
      break;
    default:
      // Whole numbers are capped at 9e18 so that llround stays within long long.
      r = std::to_chars(buffer, buffer + sizeof buffer, std::llround(std::min(magnitude, 9.0e18)));
      break;
  }
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

std::string converted(double value, const conversion& c) {
  const bool whole = c.kind == 'd' || c.kind == 'i';
  // For whole kinds the sign follows the rounded value, so -0.4 gives "0". For decimal kinds
  // signbit is used, so -0.0 gives "-0.000000".
  const bool negative = whole ? std::llround(value) < 0 : std::signbit(value);
  const std::string sign = negative ? "-" : c.plus ? "+" : c.space ? " " : "";
  const std::string digits = digits_of(value, c);
  const size_t used = sign.size() + digits.size();
  // Example: width 6 with "-" and "12" leaves 3 to pad: "   -12", with the "0" flag "-00012". When
  // "-" and "0" are both given, "-" wins.
  const size_t pad = size_t(c.width) > used ? size_t(c.width) - used : 0;
  if (c.left) return sign + digits + std::string(pad, ' ');
  if (c.zeros) return sign + std::string(pad, '0') + digits;
  return std::string(pad, ' ') + sign + digits;
}

}  // namespace

std::string fill_numbers(std::string_view format, std::initializer_list<double> values) {
  std::string text;
  const double* next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      text += '%';
      ++i;
      continue;
    }
    const conversion c = parse(format, i);
    // Only the "%" is copied here; the characters after it are then copied one by one as ordinary
    // text.
    if (c.kind == 0 || next == values.end()) {
      text += format[i];
      continue;
    }
    text += converted(*next++, c);
    // Skips the rest of the conversion; the loop's own ++i passes its last character.
    i += c.length - 1;
  }
  return text;
}
