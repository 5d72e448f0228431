/*
 * Turns 16.16 slider values into Pascal strings: whole degrees spliced into a resource pattern, or
 * a number with one decimal.
 */
#include "effects/slider_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "toolbox/resources.h"

namespace {
constexpr int16_t degrees_format_list = 1, degrees_format_item = 373;
}  // namespace

void format_slider_degrees(Fixed value, unsigned char* text) {
  Str255 format;
  GetIndString(format, degrees_format_list, degrees_format_item);
  std::string shown(reinterpret_cast<const char*>(format + 1), format[0]);
  // Radians to rounded degrees: 102,944 (about 1.5708) gives 90.
  const std::string number = std::to_string(std::lround(value / 65536.0 * 180.0 / std::numbers::pi));
  // Only the first ^0 is replaced; a pattern without one is shown as it is.
  if (const size_t at = shown.find("^0"); at != std::string::npos) shown.replace(at, 2, number);
  text[0] = uint8_t(std::min<size_t>(shown.size(), 255));
  std::memcpy(text + 1, shown.data(), text[0]);
}

void format_slider_one_decimal(Fixed value, unsigned char* text) {
  char digits[16];
  // The width of 4 pads short numbers: 0x8000 gives " 0.5".
  const int length = std::snprintf(digits, sizeof digits, "%4.1f", value / 65536.0);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, digits, size_t(length));
}
