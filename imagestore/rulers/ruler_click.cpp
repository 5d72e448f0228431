// Clicks in the rulers: the units dialog with Option, guides, and the origin from the corner.
#include <cstdlib>

#include "imagestore/rulers/guides.h"
#include "imagestore/rulers/rulers.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t origin_cursor = 216;
constexpr int16_t double_click_slop = 3;
// The corner must be held this many ticks (half a second at 60 ticks per second) before the origin
// starts to follow the mouse.
constexpr uint32_t origin_hold_ticks = 30;
constexpr int16_t xor_mode = 10;
// The clip is widened to the whole plane while the origin lines are drawn, then restored to the
// port.
const Rect whole_plane = {-32767, -32767, 32767, 32767};

struct click_memory {
  uint32_t when;
  Point where;
  // This is false until the first ruler click, so the very first click can never count as a
  // double.
  bool any;
};
click_memory last_ruler_click = {0, {0, 0}, false};
bool origin_lines_shown = false;

// A double click: within the double-click time of the last ruler click and strictly within 3
// pixels of it on both axes. The click is remembered.
bool double_ruler_click(const EventRecord* event) {
  const click_memory& last = last_ruler_click;
  // The difference of the when values is taken in unsigned arithmetic.
  const bool twice = last.any && event->when - last.when <= GetDblTime() &&
                     std::abs(event->where.h - last.where.h) < double_click_slop &&
                     std::abs(event->where.v - last.where.v) < double_click_slop;
  // Every click is remembered, double or not, so a third quick click pairs with the second.
  last_ruler_click = {event->when, event->where, true};
  return twice;
}

// The lines through the origin across the view, in XOR.
void xor_ruler_origin(image_record* image, WindowPtr window) {
  Point origin;
  image_to_window_point(image, image->ruler->origin, &origin);
  const Rect port = window->portRect;
  ClipRect(&whole_plane);
  PenNormal();
  PenMode(xor_mode);
  MoveTo(origin.h, int16_t(port.top + ruler_band));
  LineTo(origin.h, int16_t(port.bottom - ruler_band));
  MoveTo(int16_t(port.left + ruler_band), origin.v);
  LineTo(int16_t(port.right - ruler_band), origin.v);
  PenNormal();
  ClipRect(&port);
  // Drawing in XOR a second time at the same origin erases the lines, so this flag tracks whether
  // they are on screen.
  origin_lines_shown = !origin_lines_shown;
}

void corner_click(image_record* image, WindowPtr window, const EventRecord* event, bool double_click) {
  if (double_click) {
    // A double click in the corner resets the origin to 0, 0 and redraws the whole window.
    image->ruler->origin[0] = image->ruler->origin[1] = 0;
    image->changed = 1;
    InvalRect(&window->portRect);
    return;
  }
  // The origin moves only once the button has been held a while.
  while (TickCount() - event->when < origin_hold_ticks)
    if (!StillDown()) return;
  if (CursHandle cursor = GetCursor(origin_cursor)) SetCursor(*cursor);
  origin_lines_shown = false;
  // The starting point is one the mouse cannot report, so the first sample always draws.
  Point last = {-32768, -32768};
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    // An unmoved mouse is skipped, which avoids redrawing the same lines.
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    // The old lines must be erased before the origin changes, because XOR only erases at the same
    // position.
    if (origin_lines_shown) xor_ruler_origin(image, window);
    window_to_image_point(image, &now, image->ruler->origin);
    xor_ruler_origin(image, window);
  }
  // The last lines are erased, then the whole port is invalidated so the rulers redraw from the
  // new origin.
  if (origin_lines_shown) xor_ruler_origin(image, window);
  image->changed = 1;
  SetCursor(&arrow_cursor);
  InvalRect(&window->portRect);
}

}  // namespace

void ruler_click(EventRecord* event) {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (image == nullptr || image->ruler == nullptr || !image->ruler->shown) return;
  SetPort(window);
  // This is computed before dispatch so that every ruler click is remembered, including clicks in
  // the corner.
  const bool double_click = double_ruler_click(event);
  const ruler_places places = ruler_places_of(window->portRect);
  if (PtInRect(event->where, &places.corner)) {
    corner_click(image, window, event, double_click);
    return;
  }
  const bool top = PtInRect(event->where, &places.top);
  if (!top && !PtInRect(event->where, &places.left)) return;
  // An Option-click on either strip opens the units dialog instead of working on guides.
  if (event->modifiers & optionKey) {
    ruler_units_dialog();
    InvalRect(&window->portRect);
    return;
  }
  guide_ruler_click(event, top, top ? places.top : places.left, double_click);
}
