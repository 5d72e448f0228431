/*
 * Reports errors from plug-ins in alert 6. report_plugin_error takes format n of string list 25,
 * fills each "%c" with one character of a four-character code through fill_code, appends any extra
 * text and shows the result through ^0. The two not-implemented helpers build that extra text, one
 * from a name and one from list 27's format filled by fill_word, and both answer the same code. A
 * quiet flag turns every report into a beep.
 */
#include "shell/plugin_errors.h"

#include <cstring>
#include <string>

#include "shell/messages.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"
#include "toolbox/events/events.h"

bool plugin_errors_quiet = false;

namespace {
constexpr int16_t plugin_error_list = 25;
constexpr int16_t message_alert = 6;
constexpr int16_t plugin_text_list = 27;
constexpr int16_t unimplemented_callback_format = 3;
constexpr int16_t unimplemented_error_item = 8;
constexpr OSType not_implemented = four_cc("!IMP");

void append(unsigned char* text, unsigned char c) {
  // Characters past 255 are dropped, so a long extra text is cut short.
  if (text[0] < 255) text[++text[0]] = c;
}

// Expands only "%c" (one character of the code each, most significant first) and "%%"; any
// other character of the format, "%" included, is copied as it stands.
void fill_code(const unsigned char* format, OSType code, unsigned char* text) {
  int next_char = 0;
  text[0] = 0;
  for (int i = 1; i <= format[0]; ++i) {
    // A "%" in the last position has nothing after it and is copied.
    bool directive = format[i] == '%' && i < format[0];
    if (directive && format[i + 1] == 'c' && next_char < 4) {
      // next_char 0 shifts by 24 and takes the code's top byte, then 16, 8 and 0. A fifth "%c" is
      // copied as it stands.
      append(text, uint8_t(code >> (8 * (3 - next_char++))));
      ++i;
    } else if (directive && format[i + 1] == '%') {
      append(text, '%');
      ++i;
    } else {
      append(text, format[i]);
    }
  }
}
// Expands the format's first "%s" with word and "%%" as "%"; every other character, "%"
// included, is copied as it stands. A zero-terminated result of at most 255 characters.
void fill_word(const unsigned char* format, const char* word, char* text) {
  unsigned char filled[256] = {0};
  bool word_used = false;
  for (int i = 1; i <= format[0]; ++i) {
    bool directive = format[i] == '%' && i < format[0];
    if (directive && format[i + 1] == 's' && !word_used) {
      for (const char* c = word; *c; ++c) append(filled, uint8_t(*c));
      word_used = true;
      ++i;
    } else if (directive && format[i + 1] == '%') {
      append(filled, '%');
      ++i;
    } else {
      append(filled, format[i]);
    }
  }
  // filled starts zeroed with length 0, so an empty format gives an empty text.
  std::memcpy(text, filled + 1, filled[0]);
  text[filled[0]] = 0;
}
}  // namespace

int16_t report_plugin_error(int16_t n, OSType code, const char* extra) {
  if (plugin_errors_quiet) {
    SysBeep(1);
    // Answers 1, as if the first button had been hit.
    return 1;
  }
  Str255 format;
  GetIndString(format, plugin_error_list, n);
  Str255 text;
  fill_code(format, code, text);
  if (extra)
    for (const char* c = extra; *c; ++c) append(text, uint8_t(*c));
  const unsigned char empty[1] = {0};
  // Alert 6 shows only ^0, so the other three are set empty.
  ParamText(text, empty, empty, empty);
  return show_stop_alert(message_alert);
}

OSType callback_not_implemented(int16_t n, OSType code, const char* name) {
  std::string extra = std::string(name) + " is not implemented";
  report_plugin_error(n, code, extra.c_str());
  return not_implemented;
}

OSType report_unimplemented_callback() {
  Str255 format;
  GetIndString(format, plugin_text_list, unimplemented_callback_format);
  char text[256];
  fill_word(format, "CALLBACK", text);
  // "CALLBACK" goes into list 27's format, and the result follows list 25's item 8 with the
  // not-implemented code filling its "%c".
  report_plugin_error(unimplemented_error_item, not_implemented, text);
  return not_implemented;
}

OSType not_implemented_code() { return not_implemented; }
