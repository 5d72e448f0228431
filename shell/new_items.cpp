/*
 * Names new items by joining a base name from a string resource to a counter that all callers
 * share, and formats a layer item's name by putting a number in place of "%d".
 */
#include "shell/new_items.h"

#include <cstdio>

#include "shell/cstrings.h"
#include "shell/pstrings.h"
#include "toolbox/resources.h"

int16_t new_item_counter = 1;

namespace {
constexpr short base_name_list = 1;
constexpr short base_name_item = 6;
}  // namespace

void new_item_name(Str255 name) {
  Str255 base;
  GetIndString(base, base_name_list, base_name_item);
  p_to_cstr(base);
  char text[300];
  // Example: with the counter at 1 the name is the base, "-1", and the counter then becomes 2. The
  // 300 bytes hold a 255-character base, the hyphen and any int16_t.
  std::snprintf(text, sizeof text, "%s-%d", reinterpret_cast<const char*>(base), int(new_item_counter));
  c_to_pstr(text);
  copy_pstring(name, reinterpret_cast<const unsigned char*>(text));
  ++new_item_counter;
}

void format_numbered_name(StringPtr name, ConstStr255Param format, int16_t number) {
  char digits[8];
  format_cstr_int(digits, number);
  Str255 text;
  text[0] = 0;
  bool placed = false;
  for (int16_t i = 1; i <= format[0] && text[0] < 255; ++i) {
    // Only the first "%d" is filled; later ones are copied as they stand. A "%" in the last
    // position has no letter after it and is copied as well.
    if (!placed && i < format[0] && format[i] == '%' && format[i + 1] == 'd') {
      for (const char* digit = digits; *digit != 0 && text[0] < 255; ++digit) text[++text[0]] = uint8_t(*digit);
      placed = true;
      ++i;
      continue;
    }
    text[++text[0]] = format[i];
  }
  // Example: "Layer %d" with 3 gives "Layer 3".
  copy_pstring32(name, text);
}
