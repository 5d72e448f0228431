// Window > Zoom to Fit: the largest zoom at which the current document fits the main screen.
#include <algorithm>

#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "shell/window_commands/window_commands.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/devices.h"

namespace {

// Room for the scroll bars across, and for them and the title bar down.
constexpr int32_t frame_width_extra = 15;
// Only the vertical room also has to leave space for the menu bar, which fit_screen_level adds
// from the room it is given.
constexpr int32_t frame_height_extra = 35;
// A quarter of full_turn, used to spot view angles of 90 and 270 degrees, which only swap width
// and height.
constexpr Fixed quarter_turn = full_turn / 4;

}  // namespace

// Tries zoom levels from zoom_index_max down and stops at the first whose scaled size plus frame
// fits, so the result is the largest fitting level. Levels of zero and up multiply by zoom_step,
// negative ones divide. On false, *level is untouched but the shown sizes hold those of
// zoom_index_min.
bool fit_screen_level(int32_t width, int32_t height, const screen_room& room, int16_t* level, int32_t* shown_width,
                      int32_t* shown_height) {
  for (int16_t at = zoom_index_max; at >= zoom_index_min; --at) {
    const int32_t step = zoom_step(at);
    *shown_width = at >= 0 ? width * step : width / step;
    *shown_height = at >= 0 ? height * step : height / step;
    if (*shown_width + frame_width_extra <= room.width &&
        room.menu_bar + *shown_height + frame_height_extra <= room.height) {
      *level = at;
      return true;
    }
  }
  return false;
}

void unzoomed_view_extent(const image_record* image, int32_t* width, int32_t* height) {
  *width = image->width;
  *height = image->height;
  if (!image->view_rotated) return;
  const Fixed angle = image->view_angle;
  if (angle == quarter_turn || angle == 3 * quarter_turn) {
    std::swap(*width, *height);
    return;
  }
  if (angle % quarter_turn == 0) return;
  // Other angles take the bounding box of the four image corners in window coordinates; Fixed sums
  // round to whole pixels by adding 0x8000 before shifting, so 100.5 becomes 101.
  Fixed corners[4][2];
  image_rect_corners_to_window(image, Rect{0, 0, image->height, image->width}, corners);
  Fixed low[2] = {corners[0][0], corners[0][1]}, high[2] = {corners[0][0], corners[0][1]};
  for (const auto& corner : corners)
    for (int axis = 0; axis < 2; ++axis) {
      low[axis] = std::min(low[axis], corner[axis]);
      high[axis] = std::max(high[axis], corner[axis]);
    }
  *width = (high[0] - low[0] + 0x8000) >> 16;
  *height = (high[1] - low[1] + 0x8000) >> 16;
  // The corners came out at the current zoom, so it is undone: a negative index, which divided
  // when drawing, is multiplied back here.
  const int16_t step = zoom_step(image->zoom_index);
  if (image->zoom_index < 0) {
    *width *= step;
    *height *= step;
  } else {
    *width /= step;
    *height /= step;
  }
}

void zoom_to_fit_screen() {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!image) return;
  const Rect screen = (**GetMainDevice()).gdRect;
  const screen_room room = {int16_t(screen.right - screen.left), int16_t(screen.bottom - GetMBarHeight()),
                            GetMBarHeight()};
  int32_t width = 0, height = 0;
  unzoomed_view_extent(image, &width, &height);
  // Starts at the current zoom so the level stays unchanged when nothing fits and set_zoom is
  // skipped.
  int16_t level = image->zoom_index;
  // From here width and height hold the sizes shown at the chosen level, which the window is then
  // sized to.
  if (fit_screen_level(width, height, room, &level, &width, &height)) set_zoom(level, nullptr);
  if (!full_screen) {
    // The frame goes to the screen's top left below the menu bar, where the size was measured.
    auto* peek = reinterpret_cast<WindowPeek>(window);
    // Title bar height, the gap between the structure and content region tops; MoveWindow places
    // the content, so adding it keeps the title bar below the menu bar.
    const int16_t title_height = int16_t((**peek->contRgn).rgnBBox.top - (**peek->strucRgn).rgnBBox.top);
    MoveWindow(window, screen.left, int16_t(room.menu_bar + title_height), false);
    // Capped at the room so a window with scroll bars never exceeds the screen.
    SizeWindow(window, int16_t(std::min<int32_t>(width + scroll_bar_strip, room.width)),
               int16_t(std::min<int32_t>(height + scroll_bar_strip, room.height)), true);
    // The port must be this window before the scroll bars are laid out at the new size, the view
    // transform recomputed and the bars updated, in that order.
    SetPort(window);
    layout_scroll_bars(window);
    refresh_view_transform(image);
    update_scroll_bars(window);
  }
  SetPort(window);
  // The whole port is invalidated so the next update redraws at the new zoom.
  InvalRect(&window->portRect);
}
