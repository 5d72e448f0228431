// Length units and the decimal separator. Lengths are kept in pixels and resolutions in pixels
// an inch; dialogs and the read-out show them in the unit the user chose.
#pragma once

#include <cstdint>

// Display units of lengths.
enum : int16_t {
  unit_pixels = 1,
  unit_inches = 2,
  unit_centimetres = 3,
  unit_points = 4,    // 72.27 to the inch
  unit_picas = 5,     // 6.0225 to the inch
  unit_columns = 6,   // 2 inches each
  unit_percent = 7,   // of a reference length
};

// Resolution unit 1 shows pixels an inch; any other shows pixels a centimetre.
enum : int16_t { resolution_per_inch = 1 };

// The user's decimal separator, set from the system at start-up; "." until then. Numbers are
// formatted and parsed with "." and exchanged for it on the way out and back on the way in.
extern char decimal_separator;

// resolution: pixels an inch; reference: the length in pixels that is 100 percent. An unknown
// unit leaves the value as it is.
double pixels_to_units(double value, int16_t unit, double resolution, double reference);
double units_to_pixels(double value, int16_t unit, double resolution, double reference);

double units_identity(float resolution);
double per_inch_to_per_cm(float resolution);
double per_cm_to_per_inch(float resolution);

// In place on zero-terminated texts.
void use_locale_decimal(char* text);  // "." to the separator
void use_dot_decimal(char* text);     // the separator to "."
char* trim_leading_blanks(char* text);
// On a text holding the separator: trailing zeros go, then the separator when nothing is left
// behind it ("2.500" gives "2.5", "2.000" gives "2").
char* strip_trailing_zeros(char* text);
