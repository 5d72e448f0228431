/*
 * Builds the texts of the selection read-outs. selection_readout_source picks the rectangle: the
 * selection bounds, the friskets' mask bounds or an empty rectangle. Each format_selection_
 * function takes one value of that rectangle. It puts the value into its format from string list 1
 * and writes a length-prefixed string.
 */
#include "floaters/selection_readouts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "floaters/floater_fields.h"
#include "floaters/selection_state.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t format_list = 1;
enum : int16_t { width_format = 376, height_format, top_format, left_format, bottom_format, right_format };

// Source 0 yields an empty rectangle, so every read-out shows 0.
Rect readout_rect() {
  image_record* document = current_document;
  switch (selection_readout_source()) {
    case 1: return document->header.bounds;
    case 2: return mask_bounds_of(document);
    default: return {0, 0, 0, 0};
  }
}

// The format's first "%d" is replaced by the value; a format without one is shown as it is.
void format_value(unsigned char* text, int16_t format_item, int32_t value) {
  Str255 format;
  GetIndString(format, format_list, format_item);
  // Str255 is length-prefixed: the first byte is the count, and the characters follow it.
  const std::string_view pattern(reinterpret_cast<const char*>(format + 1), format[0]);
  char number[16];
  const int digits = std::snprintf(number, sizeof number, "%d", int(value));
  std::string out(pattern);
  if (const size_t at = pattern.find("%d"); at != std::string_view::npos) out.replace(at, 2, number, size_t(digits));
  // The result is cut to 63 characters, whatever the format's length.
  const size_t length = std::min<size_t>(out.size(), 63);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, out.data(), length);
}

}  // namespace

// A selected item or marquee takes precedence over friskets; friskets count only when they both
// select and have an active member.
int16_t selection_readout_source() {
  image_record* document = current_document;
  if (document == nullptr) return 0;
  if (document->header.selected) return 1;
  return friskets_select(document) && any_frisket_active(document) ? 2 : 0;
}

void format_selection_width(unsigned char* text) {
  const Rect r = readout_rect();
  // The subtraction is done in 32 bits: a right of 32000 and a left of -32000 give 64000 without
  // 16-bit overflow.
  format_value(text, width_format, int32_t(r.right) - r.left);
}
void format_selection_height(unsigned char* text) {
  const Rect r = readout_rect();
  format_value(text, height_format, int32_t(r.bottom) - r.top);
}
void format_selection_top(unsigned char* text) { format_value(text, top_format, readout_rect().top); }
void format_selection_left(unsigned char* text) { format_value(text, left_format, readout_rect().left); }
void format_selection_bottom(unsigned char* text) { format_value(text, bottom_format, readout_rect().bottom); }
void format_selection_right(unsigned char* text) { format_value(text, right_format, readout_rect().right); }
