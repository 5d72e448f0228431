/*
 * Counts the Equalize histogram into the shared equalize settings, finds its automatic black and
 * white points, builds the 256-entry curve and formats the percentage labels. compute_histogram
 * fills equalize.histogram row by row and then calls set_automatic_points. build_equalize_table
 * reads only the points, the thumb and the track length, so it can be rerun for every preview.
 */
#include "effects/tone/equalize_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagestore/pixels/pixel_rows.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/units.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

equalize_settings equalize;

namespace {

constexpr int16_t message_list = 1, counting_message = 167;
constexpr int16_t message_no_memory = 11;

uint8_t counted_level(uint32_t p, bool mask) {
  // A mask byte is the pixel's top byte. Colour is weighted R, G and B with +50 to round: pure red
  // 255 counts as (7650 + 50) / 100 = 77.
  if (mask) return uint8_t(p >> 24);
  return uint8_t((30 * ((p >> 16) & 255) + 59 * ((p >> 8) & 255) + 11 * (p & 255) + 50) / 100);
}

}  // namespace

void compute_histogram(image_record* image, const Rect& area) {
  // Cleared first, so an empty area or a failed allocation leaves every count 0.
  std::fill(std::begin(equalize.histogram), std::end(equalize.histogram), 0u);
  const int16_t width = int16_t(area.right - area.left);
  const int16_t height = int16_t(area.bottom - area.top);
  if (width <= 0 || height <= 0) return;
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
  if (row == nullptr) {
    report_error(message_no_memory);
    return;
  }
  const bool mask = image->mask_editing != 0;
  Str255 text;
  GetIndString(text, message_list, counting_message);
  begin_progress(text);
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read_pixel_row(&image->image_grid, y, area.left, width, row);
    for (int16_t i = 0; i < width; ++i) ++equalize.histogram[counted_level(row[i], mask)];
    // Cancel is not checked during the count, and any cancel flag the progress leaves is cleared
    // afterwards.
    progress.no_cancel_check = 1;
    update_progress(uint16_t(int32_t(y - area.top) * 65536 / height));
    progress.no_cancel_check = 0;
  }
  end_progress();
  progress.cancelled = 0;
  DisposePtr(reinterpret_cast<Ptr>(row));
  set_automatic_points(equalize);
}

void set_automatic_points(equalize_settings& s) {
  uint64_t total = 0;
  for (uint32_t count : s.histogram) total += count;
  // Example: 10000 counts give beyond = 100. If levels 0 to 4 hold 20 each and level 5 holds 30,
  // the running sum first exceeds 100 at level 5, which becomes the black point. With no counts at
  // all, neither loop finds a level and the points stay as they were.
  const uint64_t beyond = total / 100;
  uint64_t sum = 0;
  for (int level = 0; level < 256; ++level)
    if ((sum += s.histogram[level]) > beyond) {
      s.black_point = int16_t(level);
      break;
    }
  sum = 0;
  for (int level = 255; level >= 0; --level)
    if ((sum += s.histogram[level]) > beyond) {
      s.white_point = int16_t(level);
      break;
    }
  // Equal points are pulled one level apart: black moves down, unless it is 0, in which case white
  // moves up.
  if (s.black_point == s.white_point) {
    if (s.black_point > 0) --s.black_point;
    else ++s.white_point;
  }
  if (s.white_point <= s.black_point) {
    s.black_point = 0;
    s.white_point = 255;
  }
}

void build_equalize_table(const equalize_settings& s, uint8_t table[256]) {
  const int lo = std::clamp<int>(s.black_point, 0, 254);
  const int hi = std::clamp<int>(s.white_point, lo + 1, 255);
  const int span = hi - lo;
  double exponent = 1.0;
  if (const int k = span - 1; k != 0) {
    const int steps = std::max(s.midtone_track_length - 1, 1);
    // The thumb's pixel position, as a rounded fraction of the track, picks the level mid that
    // maps to one half; the exponent solves ((mid - lo) / span)^exponent = 1/2. Example: with
    // points 0 and 255 and the thumb at 89 of a 178-pixel track, mid = (254 x 89 + 88) / 177 = 128
    // and the exponent is about 1.006.
    int mid = lo + (k * s.midtone_thumb + (steps - 1) / 2) / steps;
    // Kept strictly between the points, so the logarithm is taken of a fraction between 0 and 1.
    mid = std::clamp(mid, lo + 1, hi - 1);
    exponent = -1.0 / std::log2(double(mid - lo) / span);
  }
  for (int i = 0; i <= lo; ++i) table[i] = 0;
  for (int i = hi; i < 256; ++i) table[i] = 255;
  for (int i = lo + 1; i < hi; ++i) {
    const double level = std::trunc(255.0 * std::pow(double(i - lo) / span, exponent) + 0.5);
    table[i] = uint8_t(std::clamp(level, 0.0, 255.0));
  }
}

void format_tenths_percent(int16_t tenths, unsigned char* text) {
  const int value = std::clamp<int>(tenths, 0, 9999);
  char digits[16] = {char(value >= 1000 ? '0' + value / 1000 : ' '), char(value >= 100 ? '0' + value / 100 % 10 : ' '),
                    char('0' + value / 10 % 10), '.', char('0' + value % 10), '%'};
  use_locale_decimal(digits);
  text[0] = uint8_t(std::strlen(digits));
  // Pascal string: the length byte comes first.
  std::memcpy(text + 1, digits, text[0]);
}

void format_slider_tenths_percent(Fixed value, unsigned char* text) {
  // Converts a 16.16 value to tenths: 0x8000 gives 500, shown as " 50.0%".
  format_tenths_percent(int16_t(std::lround(value * 1000.0 / 65536.0)), text);
}
