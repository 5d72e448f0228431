/*
 * Builds a message from item n of string list 27 in one pass over the length-prefixed format,
 * replacing only the first %s and the first %d; later ones are copied as they stand.
 */
#include "plugins/plugin_texts.h"

#include "toolbox/resources.h"

namespace {
constexpr int16_t plugin_text_list = 27;
}

std::string format_plugin_text(int16_t n, std::string_view word, int32_t number) {
  Str255 format;
  GetIndString(format, plugin_text_list, n);
  std::string text;
  bool word_used = false, number_used = false;
  for (int i = 1; i <= format[0]; ++i) {
    const char c = char(format[i]);
    // This is zero past the end, so a trailing % is copied.
    const char next = i < format[0] ? char(format[i + 1]) : 0;
    if (c == '%' && next == 's' && !word_used) {
      text += word;
      word_used = true;
      ++i;
    } else if (c == '%' && next == 'd' && !number_used) {
      text += std::to_string(number);
      number_used = true;
      ++i;
    } else if (c == '%' && next == '%') {
      text += '%';
      ++i;
    } else {
      text += c;
    }
  }
  return text;
}
