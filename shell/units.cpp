/*
 * Converts lengths between pixels and display units through a single units-per-inch table.
 * pixels_to_units divides by the pixels each unit spans and units_to_pixels multiplies, while
 * percent goes through the reference length instead. The text helpers edit zero-terminated strings
 * in place.
 */
#include "shell/units.h"

#include <cstring>

char decimal_separator = '.';

namespace {
constexpr double cm_per_inch = 2.54;
constexpr double points_per_inch = 72.27;
constexpr double picas_per_inch = 6.0225;
constexpr double inches_per_column = 2.0;

// How many of the unit make one inch, for the units that scale with the resolution.
double units_per_inch(int16_t unit) {
  switch (unit) {
    case unit_inches:
      return 1.0;
    case unit_centimetres:
      return cm_per_inch;
    case unit_points:
      return points_per_inch;
    case unit_picas:
      return picas_per_inch;
    case unit_columns:
      // Half a column to the inch, so at 72 pixels an inch a column spans 144 pixels.
      return 1.0 / inches_per_column;
    default:
      // Zero marks pixels and unknown units, which both converters pass through unchanged.
      return 0.0;
  }
}

void exchange(char* text, char from, char to) {
  for (; *text; ++text)
    if (*text == from) *text = to;
}
}  // namespace

double pixels_to_units(double value, int16_t unit, double resolution, double reference) {
  if (unit == unit_percent) return value * 100.0 / reference;
  double per_inch = units_per_inch(unit);
  // Example: 300 pixels at 72 an inch in centimetres is 300 / (72 / 2.54), about 10.58.
  return per_inch == 0.0 ? value : value / (resolution / per_inch);
}

double units_to_pixels(double value, int16_t unit, double resolution, double reference) {
  if (unit == unit_percent) return value * reference / 100.0;
  double per_inch = units_per_inch(unit);
  return per_inch == 0.0 ? value : value * resolution / per_inch;
}

double units_identity(float resolution) { return resolution; }
double per_inch_to_per_cm(float resolution) { return resolution / cm_per_inch; }
double per_cm_to_per_inch(float resolution) { return resolution * cm_per_inch; }

void use_locale_decimal(char* text) { exchange(text, '.', decimal_separator); }
void use_dot_decimal(char* text) { exchange(text, decimal_separator, '.'); }

char* trim_leading_blanks(char* text) {
  size_t blanks = std::strspn(text, " ");
  // The regions overlap, hence memmove, and the + 1 moves the terminator too.
  if (blanks) std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
  return text;
}

char* strip_trailing_zeros(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == decimal_separator) --length;
  text[length] = '\0';
  return text;
}
