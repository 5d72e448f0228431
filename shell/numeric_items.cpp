/*
 * Reads and writes numbers in dialog text items. Whole numbers go through read_whole_number, which
 * gives a sign and a magnitude, and then get_item_whole, which checks the number against its type
 * and the range. Real numbers go through parse_real_in_range after the user's decimal separator
 * has been turned into "." for sscanf. Writers format with snprintf, put the local separator back
 * and set the item's text through set_item_cstr. Messages are only shown when a range is given.
 */
#include "shell/numeric_items.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/units.h"
#include "toolbox/dialogs.h"

namespace {
constexpr int16_t message_not_whole = 12;
constexpr int16_t message_out_of_range = 13;
constexpr int16_t message_not_real = 87;
constexpr int max_decimals = 15;

bool has_range(double minimum, double maximum) { return minimum <= maximum; }

// The item's text with blanks dropped, as a sign and a magnitude that stops growing once it
// passes every 32-bit value. False when the text is no whole number.
bool read_whole_number(Handle item, bool* negative, uint64_t* magnitude) {
  Str255 text;
  GetDialogItemText(item, text);
  // The magnitude stops growing at or after 2^32, which is still beyond every int32_t, so a long
  // run of digits ends as out of range and is never wrapped. A magnitude kept below 2^33 also
  // negates safely in int64_t.
  constexpr uint64_t beyond_32_bits = uint64_t(1) << 32;
  bool digit_seen = false;
  *negative = false;
  *magnitude = 0;
  for (int i = 1; i <= text[0]; ++i) {
    unsigned char c = text[i];
    if (c >= '0' && c <= '9') {
      digit_seen = true;
      if (*magnitude < beyond_32_bits) *magnitude = *magnitude * 10 + (c - '0');
    } else if (c == '-' && !digit_seen && !*negative) {
      *negative = true;
    } else if (c != ' ') {
      return false;
    }
  }
  // A text with no digits, such as "-" or only blanks, is no number. "1 2" reads as 12 and "1-2"
  // is refused.
  return digit_seen;
}

template <typename Int>
bool get_item_whole(Handle item, Int* value, Int minimum, Int maximum) {
  bool ranged = has_range(minimum, maximum);
  bool negative;
  uint64_t magnitude;
  if (!read_whole_number(item, &negative, &magnitude)) {
    if (ranged) report_error(message_not_whole);
    return false;
  }
  int64_t number = negative ? -int64_t(magnitude) : int64_t(magnitude);
  // The type's own limits are checked before the range, so 40000 into an int16_t is refused with
  // message 13.
  bool fits = number >= std::numeric_limits<Int>::min() && number <= std::numeric_limits<Int>::max();
  if (fits && (!ranged || (number >= minimum && number <= maximum))) {
    *value = Int(number);
    return true;
  }
  if (ranged) report_error(message_out_of_range);
  return false;
}

bool starts_number(const char* text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // A leading sign is not accepted, so "-3" gives get_item_real 0.0.
  return digit(text[0]) || (text[0] == '.' && digit(text[1]));
}

// Formats into a zero-terminated text, removes its leading blanks and sets it as the item's.
void set_item_cstr(Handle item, char* text) {
  trim_leading_blanks(text);
  c_to_pstr(text);
  SetDialogItemText(item, reinterpret_cast<unsigned char*>(text));
}

// Room for any double in "%f": 309 digits, a sign, a point and the decimals.
constexpr size_t number_text_size = 400;

void set_item_fixed(Handle item, double value, int width, int16_t decimals) {
  char text[number_text_size];
  // Decimals are clamped to 0 through 15.
  int places = decimals < 0 ? 0 : decimals > max_decimals ? max_decimals : decimals;
  std::snprintf(text, sizeof text, "%*.*f", width, places, value);
  use_locale_decimal(text);
  set_item_cstr(item, text);
}
}  // namespace

bool get_item_short(Handle item, int16_t* value, int16_t minimum, int16_t maximum) {
  return get_item_whole(item, value, minimum, maximum);
}

bool get_item_long(Handle item, int32_t* value, int32_t minimum, int32_t maximum) {
  return get_item_whole(item, value, minimum, maximum);
}

double get_item_real(Handle item) {
  Str255 text;
  GetDialogItemText(item, text);
  p_to_cstr(text);
  char* start = reinterpret_cast<char*>(text);
  start += std::strspn(start, " ");
  // sscanf reads only ".", so the user's separator is turned into it first.
  use_dot_decimal(start);
  double value = 0.0;
  if (starts_number(start)) std::sscanf(start, "%lf", &value);
  return value;
}

bool parse_real_in_range(unsigned char* text, double* value, double minimum, double maximum) {
  bool ranged = has_range(minimum, maximum);
  p_to_cstr(text);
  char* start = reinterpret_cast<char*>(text);
  start += std::strspn(start, " ");
  // A text empty after its blanks is no number.
  bool number = *start != '\0';
  for (char* c = start; number && *c; ++c) {
    if (*c == decimal_separator) *c = '.';
    // Any other character refuses the whole text: "12a" fails, and so does "1 2", because only
    // leading blanks are skipped.
    number = (*c >= '0' && *c <= '9') || std::strchr(".eE+-", *c);
  }
  double read = 0.0;
  number = number && std::sscanf(start, "%lf", &read) == 1;
  if (!number) {
    if (ranged) report_error(message_not_real);
    return false;
  }
  // A value such as "1e999" reads as infinity and is refused as out of range, with message 13 when
  // a range is given.
  if (std::isfinite(read) && (!ranged || (read >= minimum && read <= maximum))) {
    *value = read;
    return true;
  }
  if (ranged) report_error(message_out_of_range);
  return false;
}

bool get_dialog_item_number(Handle item, double* value, double minimum, double maximum) {
  Str255 text;
  GetDialogItemText(item, text);
  // The text is copied because parse_real_in_range changes it in place.
  return parse_real_in_range(text, value, minimum, maximum);
}

void set_item_real1(Handle item, double value) { set_item_fixed(item, value, 7, 1); }
void set_item_real(Handle item, double value, int16_t decimals) { set_item_fixed(item, value, 10, decimals); }
void set_item_real7(Handle item, double value, int16_t decimals) { set_item_fixed(item, value, 7, decimals); }

void set_item_unit_value(Handle item, double value, int16_t unit) {
  char text[number_text_size];
  if (unit == unit_pixels) {
    std::snprintf(text, sizeof text, "%ld", long(round_float(float(value))));
  } else {
    std::snprintf(text, sizeof text, "%9.3f", value);
    size_t length = std::strlen(text);
    while (length > 1 && text[length - 1] == '0' && text[length - 2] != '.') text[--length] = '\0';
    use_locale_decimal(text);
  }
  set_item_cstr(item, text);
}

void set_item_int(Handle item, int16_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  set_item_cstr(item, text);
}

void set_item_long(Handle item, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", long(value));
  set_item_cstr(item, text);
}
