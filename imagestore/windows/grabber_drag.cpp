// The grabber: the view follows the mouse while the button is held; a click without a drag
// centres the image. center_view also serves the zoom box and the fit command.
#include <cstdlib>

#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"

namespace {

// A release fewer than 3 pixels from the press on each axis, and under 30 ticks after it, counts
// as a click.
constexpr int16_t click_slop = 3;
constexpr uint32_t click_ticks = 30;

struct grabber_state {
  bool active;
  Point start;
  Point last;
  uint32_t start_tick;
};
// Holds the press point and tick together with the last mouse point the idle handler saw.
grabber_state grabber = {};

}  // namespace

void begin_grabber_drag(EventRecord* event) {
  if (!current_document_window) return;
  SetPort(current_document_window);
  grabber = {true, event->where, event->where, TickCount()};
  if (CursHandle cursor = GetCursor(grabber_cursor)) SetCursor(*cursor);
}

bool grabber_drag_active() { return grabber.active; }

// Each call scrolls by the movement since the last call, reversed: a move of 5 pixels right gives
// dh = -5, so the image follows the mouse.
void grabber_drag_idle() {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!grabber.active || !image) return;
  SetPort(window);
  Point now;
  GetMouse(&now);
  if (now.h == grabber.last.h && now.v == grabber.last.v) return;
  const int32_t dh = grabber.last.h - now.h, dv = grabber.last.v - now.v;
  grabber.last = now;
  scroll_view_by(window, image, dh, dv);
  update_scroll_bars(window);
}

void end_grabber_drag() {
  if (!grabber.active) return;
  grabber.active = false;
  // The test uses the last point the idle handler saw, not the release point.
  if (std::abs(grabber.last.h - grabber.start.h) < click_slop && std::abs(grabber.last.v - grabber.start.v) < click_slop &&
      TickCount() - grabber.start_tick < click_ticks)
    center_view();
}

// The image's middle and the current image_center are both converted to scroll coordinates, and
// the view scrolls by their difference.
void center_view() {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!image) return;
  const Fixed target[2] = {Fixed(image->width) << 15, Fixed(image->height) << 15};
  int32_t now_v, now_h, target_v, target_h;
  image_to_scroll_point(image, image->image_center, &now_v, &now_h);
  image_to_scroll_point(image, target, &target_v, &target_h);
  SetPort(window);
  InvalRect(&image->visible_image_rect);
  scroll_view_by(window, image, target_h - now_h, target_v - now_v);
  update_scroll_bars(window);
}
