// The rulers' ticks, labels and fractions, and snapping to their ticks.
#include "imagestore/rulers/rulers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "imagestore/image/ruler_settings.h"
#include "imagestore/rulers/guides.h"
#include "imagestore/view/view_transform.h"
#include "shell/pstrings.h"
#include "shell/ui_font.h"
#include "shell/units.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/text.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"

// This stays zero until a ruler with a usable step is drawn, and snapping does nothing while
// major_pixels is 0.
ruler_drawing_state ruler_memory = {0.0, 0.0, 0};

namespace {

// Major ticks are at least 24 window pixels apart, and minor ticks at least 3 pixels apart.
constexpr double shortest_major_step = 24.0;  // window pixels
constexpr double shortest_minor_step = 3.0;
// A major step grows at most this many times: a resolution that needs more draws no ticks.
constexpr int most_growths = 64;
constexpr int16_t corner_picture = 149;
constexpr int16_t fraction_font = 3, fraction_size = 7;

// The unit's own major step in ruler units.
double unit_major_step(int16_t unit) {
  // An unknown unit gives 0, which makes ruler_major_step_of fail, so no ticks are drawn.
  switch (unit) {
    case unit_pixels: return 50;
    case unit_inches: return 1;
    case unit_centimetres: return 2;
    case unit_points: return 36;
    case unit_picas: return 6;
    default: return 0;
  }
}

// An image length in window pixels, the reduced views dividing with the zoom table's rounding.
double major_window_length(int16_t zoom_index, double pixels) {
  // Zoomed-in indices multiply by the step. Reduced ones add the rounding offset, then divide:
  // with step 2 and 100 pixels the result is (offset + 100) / 2.
  const int16_t step = zoom_step(zoom_index);
  if (zoom_index >= 0) return pixels * step;
  return (zoom_rounding_offset(zoom_index) + pixels) / step;
}

double window_length_real(int16_t zoom_index, double pixels) {
  const int16_t step = zoom_step(zoom_index);
  // This is the same as above without the rounding offset; it is used for the minor step's 3-pixel
  // test.
  return zoom_index >= 0 ? pixels * step : pixels / step;
}

// The length of the minor tick at subdivision i of n.
int16_t minor_tick_length(int16_t unit, int16_t i, int16_t n) {
  switch (unit) {
    case unit_inches: {
      // The subdivision is scaled to sixteenths. With n = 8, i = 4 gives 8, a tick of 7 (the
      // half); i = 2 gives 4, a tick of 5; i = 1 gives 2, a tick of 4. Odd sixteenths get 2.
      const int16_t sixteenths = int16_t(i * 16 / n);
      if (sixteenths % 8 == 0) return 7;
      if (sixteenths % 4 == 0) return 5;
      if (sixteenths % 2 == 0) return 4;
      return 2;
    }
    // The subdivision whose tenth is 5, the half, is longer.
    case unit_centimetres: return i * 10 / n == 5 ? 6 : 4;
    case unit_points:
    // Every third subdivision is longer.
    case unit_picas: return i % 3 == 0 ? 6 : 4;
    default: return 4;
  }
}

struct ruler_strip {
  Rect strip;
  bool horizontal;  // the top strip
  int16_t start() const { return horizontal ? strip.left : strip.top; }
  int16_t end() const { return horizontal ? strip.right : strip.bottom; }
  // A line across the strip at position, length pixels long from the edge next to the image.
  void tick(int16_t at, int16_t length) const {
    if (horizontal) {
      MoveTo(at, int16_t(strip.bottom - 1));
      LineTo(at, int16_t(strip.bottom - length));
    } else {
      MoveTo(int16_t(strip.right - 1), at);
      LineTo(int16_t(strip.right - length), at);
    }
  }
  // The strip's full breadth, used as the major tick length so that tick crosses the whole strip.
  int16_t breadth() const { return int16_t(horizontal ? strip.bottom - strip.top : strip.right - strip.left); }
};

void draw_ruler_fraction(int16_t numerator, int16_t denominator, int16_t h, int16_t v, bool inline_form) {
  TextFont(fraction_font);
  TextSize(fraction_size);
  Str255 top, bottom;
  NumToString(numerator, top);
  NumToString(denominator, bottom);
  // In the stacked form the numerator is drawn at v, a 4-pixel bar at v + 7, and the denominator
  // at v + 14. The inline form draws numerator/denominator on one line.
  if (!inline_form) {
    MoveTo(h, v);
    DrawString(top);
    MoveTo(h, int16_t(v + 7));
    LineTo(int16_t(h + 3), int16_t(v + 7));
    MoveTo(h, int16_t(v + 14));
    DrawString(bottom);
    return;
  }
  MoveTo(h, v);
  DrawString(top);
  DrawChar('/');
  DrawString(bottom);
}

// One major interval from the major position at, forward (direction 1) or backward (-1): its
// major tick and minor ticks; the subdivision count.
int16_t draw_ruler_interval(const ruler_strip& r, int16_t unit, double at, double length, int direction,
                            double image_extent) {
  // The interval start is floored to a whole pixel. Minor places step direction × length × i / n
  // from it, so backward intervals tick toward the strip's start.
  const int16_t major = int16_t(std::floor(at));
  r.tick(major, r.breadth());
  const int16_t n = ruler_subdivisions(unit, length);
  for (int16_t i = 1; i < n; ++i) {
    const int16_t place = int16_t(std::floor(at + direction * length * i / n));
    r.tick(place, minor_tick_length(unit, i, n));
    // The 1/2 label is only for inches, at the middle subdivision, and only when the image extent
    // is shorter than the interval length.
    const bool half = unit == unit_inches && i * 2 == n;
    if (half && image_extent / 2 < length / 2) {
      if (r.horizontal)
        draw_ruler_fraction(1, 2, int16_t(place + 2), int16_t(r.strip.bottom - 6), true);
      else
        draw_ruler_fraction(1, 2, int16_t(r.strip.right - 6), int16_t(place + 2), false);
    }
  }
  return n;
}

void draw_label(const ruler_strip& r, double at, double value) {
  char digits[32];
  // The value has no decimals and is converted in place to a Pascal string before drawing.
  std::snprintf(digits, sizeof digits, "%.0f", value);
  c_to_pstr(digits);
  use_ui_font();
  const int16_t place = int16_t(std::floor(at));
  if (r.horizontal)
    MoveTo(int16_t(place + 2), int16_t(r.strip.bottom - 6));
  else
    MoveTo(int16_t(r.strip.left + 2), int16_t(place + 9));
  DrawString(reinterpret_cast<const unsigned char*>(digits));
}

void draw_ruler_ticks(image_record* image, const ruler_strip& r) {
  ClipRect(&r.strip);
  ruler_major_step major;
  const int16_t unit = image->ruler->unit;
  // Without a usable major step the ticks are skipped, but the guide markers below are still
  // drawn.
  if (ruler_major_step_of(unit, image->resolution, image->zoom_index, &major)) {
    ruler_memory.major_pixels = major.pixels;
    Point origin;
    image_to_window_point(image, image->ruler->origin, &origin);
    const double o = r.horizontal ? origin.h : origin.v, s = major.window_length;
    const double extent = r.horizontal ? image->width : image->height;
    // Forward from the origin, starting at the first interval that reaches into the strip.
    for (int64_t k = std::max<int64_t>(0, int64_t(std::floor((r.start() - o) / s)));; ++k) {
      const double at = o + double(k) * s;
      if (at >= r.end()) break;
      ruler_memory.subdivisions = draw_ruler_interval(r, unit, at, s, 1, extent);
      draw_label(r, at, major.units * double(k));
    }
    // Backward from the origin when it lies after the strip's start.
    if (o > r.start()) {
      // Backward intervals stop once an interval ends at or before the strip's start, and a label
      // is drawn only when its major tick lies inside the strip. The label is k × units, the same
      // form as the forward side.
      for (int64_t k = std::max<int64_t>(1, int64_t(std::floor((o - r.end()) / s)));; ++k) {
        const double at = o - double(k) * s;
        if (at + s <= r.start()) break;
        draw_ruler_interval(r, unit, at, s, -1, extent);
        if (at >= r.start()) draw_label(r, at, major.units * double(k));
      }
    }
    // The minor step in image pixels is the major step's units divided by the subdivision count,
    // converted from the ruler unit.
    if (ruler_memory.subdivisions > 0)
      ruler_memory.minor_pixels =
          units_to_pixels(major.units / ruler_memory.subdivisions, unit, image->resolution, 0);
  }
  if (image->guides != nullptr && image->guides->shown) {
    // The top strip marks the ring of vertical guides, and the left strip the ring of horizontal
    // guides.
    ring_node* ring = &image->guides->rings[r.horizontal ? vertical_guides : horizontal_guides];
    for (ring_node* node = ring->next; node != ring; node = node->next)
      draw_guide_marker(image, guide_of(node), r.horizontal, r.strip);
  }
}

void draw_ruler_strip(image_record* image, const ruler_strip& r) {
  // The strip is erased, then a border is drawn along its inner edge before the ticks.
  EraseRect(&r.strip);
  ForeColor(blackColor);
  PenNormal();
  if (r.horizontal) {
    MoveTo(r.strip.left, int16_t(r.strip.bottom - 1));
    LineTo(int16_t(r.strip.right - 1), int16_t(r.strip.bottom - 1));
  } else {
    MoveTo(int16_t(r.strip.right - 1), r.strip.top);
    LineTo(int16_t(r.strip.right - 1), int16_t(r.strip.bottom - 1));
  }
  draw_ruler_ticks(image, r);
}

}  // namespace

ruler_places ruler_places_of(const Rect& port) {
  // The top strip runs from left + 15 to right − 15 and the left strip from top + 15 to bottom −
  // 15; the corner is the 15 × 15 square at the top left.
  return {Rect{port.top, int16_t(port.left + ruler_band), int16_t(port.top + ruler_band), int16_t(port.right - ruler_band)},
          Rect{int16_t(port.top + ruler_band), port.left, int16_t(port.bottom - ruler_band), int16_t(port.left + ruler_band)},
          Rect{port.top, port.left, int16_t(port.top + ruler_band), int16_t(port.left + ruler_band)}};
}

bool ruler_major_step_of(int16_t unit, double resolution, int16_t zoom_index, ruler_major_step* step) {
  double units = unit_major_step(unit);
  if (units <= 0 || !(resolution > 0) || !std::isfinite(resolution)) return false;
  // Each growth multiplies by the zoom step, or by 2 at full size where the step is 1.
  const int16_t growth = std::max<int16_t>(zoom_step(zoom_index), 2);
  for (int i = 0; i <= most_growths; ++i) {
    const double pixels = units_to_pixels(units, unit, resolution, 0);
    const double length = major_window_length(zoom_index, pixels);
    if (!(pixels > 0) || !std::isfinite(length)) return false;
    // Example: pixels at full size are 50 window pixels, returned at once. At a reduced view with
    // step 4, (offset + 50) / 4 stays under 24 for any offset below 46, so the units grow to 200.
    if (length >= shortest_major_step) {
      *step = {units, pixels, length};
      return true;
    }
    units *= growth;
  }
  // This is reached after 65 tries that are all still shorter than 24 window pixels.
  return false;
}

int16_t ruler_subdivisions(int16_t unit, double s) {
  switch (unit) {
    // For pixels there is one subdivision per 10 window pixels, clamped to 1..32767: s = 55 gives
    // 5.
    case unit_pixels: return int16_t(std::clamp(std::trunc(s / 10), 1.0, 32767.0));
    // Inches use 16 subdivisions when s ≥ 48 (each at least 3 pixels), 8 when s ≥ 24, and 4
    // otherwise.
    case unit_inches: return s / 16 >= 3 ? 16 : s / 8 >= 3 ? 8 : 4;
    // Centimetres use 10 subdivisions when s ≥ 30, and 5 otherwise.
    case unit_centimetres: return s * 0.1 >= 3 ? 10 : 5;
    // Other units use 12 subdivisions when s ≥ 36, 6 when s ≥ 18, and 3 otherwise.
    default: return s / 12 >= 3 ? 12 : s / 6 >= 3 ? 6 : 3;
  }
}

double ruler_minor_step(int16_t zoom_index, double major, int16_t unit) {
  // The first step, finest first, whose window length reaches 3 pixels is chosen; when none does,
  // the coarsest is used.
  const auto finest = [zoom_index](std::initializer_list<double> steps) {
    double last = 0;
    for (double step : steps) {
      last = step;
      if (window_length_real(zoom_index, step) >= shortest_minor_step) return step;
    }
    return last;
  };
  switch (unit) {
    // Pixels always take a tenth of the major step, with no window-length test.
    case unit_pixels: return major / 10;
    case unit_inches: return finest({major / 16, major / 8, major / 4});
    case unit_centimetres: return finest({major * 0.1, major * 0.2});
    default: return finest({major / 12, major / 6, major / 3});
  }
}

void draw_rulers(image_record* image) {
  WindowPtr window = static_cast<WindowPtr>(image->window);
  if (window == nullptr || image->ruler == nullptr || !image->ruler->shown) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  const ruler_places places = ruler_places_of(window->portRect);
  draw_ruler_strip(image, {places.top, true});
  draw_ruler_strip(image, {places.left, false});
  ClipRect(&window->portRect);
  EraseRect(&places.corner);
  // The current resource file is saved and restored around the picture lookup. The picture is
  // drawn only if found, and locked while it draws.
  const short saved_file = CurResFile();
  if (Handle picture = GetResource(four_cc("PICT"), corner_picture)) {
    HLock(picture);
    DrawPicture(reinterpret_cast<PicHandle>(picture), &places.corner);
    HUnlock(picture);
  }
  UseResFile(saved_file);
  SetPort(saved);
}

void snap_to_ruler_ticks(const image_record* image, Fixed point[2]) {
  const ruler_record* ruler = image->ruler;
  if (ruler == nullptr || !ruler->shown || !ruler->snap_to_ticks || !(ruler_memory.major_pixels > 0)) return;
  // The first axis takes its step from ruler_minor_step, and the second from the minor step stored
  // by the last strip drawn.
  const double steps[2] = {ruler_minor_step(image->zoom_index, ruler_memory.major_pixels, ruler->unit),
                           ruler_memory.minor_pixels};
  for (int axis = 0; axis < 2; ++axis) {
    if (!(steps[axis] > 0)) continue;
    const double origin = ruler->origin[axis] / 65536.0;
    // The point is rounded to the nearest step counted from the origin. With origin 10, step 8 and
    // point 27: floor(17 / 8 + 0.5) = 2, giving 26.
    const double n = std::floor((point[axis] / 65536.0 - origin) / steps[axis] + 0.5);
    point[axis] = Fixed((n * steps[axis] + origin) * 65536.0 + 0.5);
  }
}
