/*
 * Holds the last cursor point the drawing tools gave and formats its x or y into the read-out
 * texts. A new point makes both read-outs redraw, and the current port is restored afterwards.
 */
#include "masks/cursor_readouts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "masks/frisket_state.h"
#include "shell/number_texts.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

// Starts at the origin, so a first point of (0, 0) redraws nothing.
frisket_point readout_point = {0, 0};

// The read-out's text (item format_item of string list 1) with the value put in.
void format_readout(StringPtr buffer, int16_t format_item, Fixed value) {
  Str255 stored;
  GetIndString(stored, 1, format_item);
  const std::string text =
      fill_numbers(std::string_view(reinterpret_cast<const char*>(stored + 1), stored[0]), {double(value) / 65536.0});
  // Cut to 255 bytes, the most a length byte can count.
  buffer[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(buffer + 1, text.data(), buffer[0]);
}

}  // namespace

void set_cursor_readout_point(frisket_point p) {
  if (p.x == readout_point.x && p.y == readout_point.y) return;
  readout_point = p;
  GrafPtr saved;
  GetPort(&saved);
  frisket_hooks.sync_text_readout(cursor_x_readout_number, true);
  frisket_hooks.sync_text_readout(cursor_y_readout_number, true);
  SetPort(saved);
}
void format_cursor_x(StringPtr buffer) { format_readout(buffer, cursor_x_format, readout_point.x); }
void format_cursor_y(StringPtr buffer) { format_readout(buffer, cursor_y_format, readout_point.y); }
