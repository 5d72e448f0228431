#include "masks/cursor_readouts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "toolbox/resources.h"

namespace {

frisket_point readout_point = {0, 0};

// True when the format holds exactly one conversion and it is a real-number one (with flags,
// width and precision); "%%" is a plain percent sign.
bool is_one_real_format(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); i++) {
    if (format[i] != '%') continue;
    if (++i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0123456789.", format[i])) i++;
    if (i >= format.size() || !std::strchr("fFeEgG", format[i])) return false;
    conversions++;
  }
  return conversions == 1;
}

void format_readout(StringPtr buffer, int16_t format_item, Fixed value) {
  Str255 stored;
  GetIndString(stored, 1, format_item);
  std::string format(reinterpret_cast<const char*>(stored + 1), stored[0]);
  if (!is_one_real_format(format)) format = "%.1f";
  char text[256];
  const int length = std::snprintf(text, sizeof text, format.c_str(), double(value) / 65536.0);
  buffer[0] = uint8_t(length < 0 ? 0 : length > 255 ? 255 : length);
  std::memcpy(buffer + 1, text, buffer[0]);
}

}  // namespace

void set_cursor_readout_point(frisket_point p) { readout_point = p; }
void format_cursor_x(StringPtr buffer) { format_readout(buffer, cursor_x_format, readout_point.x); }
void format_cursor_y(StringPtr buffer) { format_readout(buffer, cursor_y_format, readout_point.y); }
