#include "shell/plugin_errors.h"

#include <cstring>

#include "shell/messages.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"
#include "toolbox/events/events.h"

bool plugin_errors_quiet = false;

namespace {
constexpr int16_t plugin_error_list = 25;
constexpr int16_t message_alert = 6;

void append(unsigned char* text, unsigned char c) {
  if (text[0] < 255) text[++text[0]] = c;
}

// Expands only "%c" (one character of the code each, most significant first) and "%%"; any
// other character of the format, "%" included, is copied as it stands.
void fill_code(const unsigned char* format, OSType code, unsigned char* text) {
  int next_char = 0;
  text[0] = 0;
  for (int i = 1; i <= format[0]; ++i) {
    bool directive = format[i] == '%' && i < format[0];
    if (directive && format[i + 1] == 'c' && next_char < 4) {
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
}  // namespace

int16_t report_plugin_error(int16_t n, OSType code, const char* extra) {
  if (plugin_errors_quiet) {
    SysBeep(1);
    return 1;
  }
  Str255 format;
  GetIndString(format, plugin_error_list, n);
  Str255 text;
  fill_code(format, code, text);
  if (extra)
    for (const char* c = extra; *c; ++c) append(text, uint8_t(*c));
  const unsigned char empty[1] = {0};
  ParamText(text, empty, empty, empty);
  return show_stop_alert(message_alert);
}
