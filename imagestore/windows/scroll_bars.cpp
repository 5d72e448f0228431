// The scroll bars of a document window and their tracking, and the zoom box's standard state.
#include "imagestore/windows/scroll_bars.h"

#include <algorithm>

#include "imagestore/display/document_drawing.h"
#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_windows.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/records.h"

namespace {

// Each bar's control reference tells the two bars apart. The handlers here test only for
// horizontal_bar, so a control with any other reference is handled as the vertical bar.
enum : SRefCon { vertical_bar = 0, horizontal_bar = 1 };
constexpr int16_t bar_width = 16;
// These are offsets from the port's edges. For a port 400 high, the vertical bar runs from 44 down
// to 44 + (400 − 58) = 386. The horizontal bar likewise starts 51 from the left and is 65 shorter
// than the port's width.
constexpr int16_t vertical_bar_top = 44, vertical_bar_shorter = 58;
constexpr int16_t horizontal_bar_left = 51, horizontal_bar_shorter = 65;

// Shared by scroll_bar_click and scroll_by_control while TrackControl runs. part is the only part
// whose calls take effect, step is added to the bar's value on each call, and last_value is the
// value last applied to the view.
struct scroll_tracking {
  int16_t part;
  int16_t step;
  int16_t last_value;
};
// One record serves every window. scroll_bar_click fills it before each TrackControl and resets it
// afterwards.
scroll_tracking tracking = {};

template <typename Visit>
void for_each_bar(WindowPtr window, Visit visit) {
  // Reaches the control list through WindowPeek and visits every control in it, whether or not it
  // is a scroll bar.
  for (ControlHandle bar = reinterpret_cast<WindowPeek>(window)->controlList; bar; bar = (**bar).nextControl)
    visit(bar, GetControlReference(bar) == horizontal_bar);
}

int32_t view_height(const image_record* image) { return image->view_rect.bottom - image->view_rect.top; }
int32_t view_width(const image_record* image) { return image->view_rect.right - image->view_rect.left; }

// Control values are 16-bit, so the maximum is clamped to 0..32767 and the value to 0..maximum.
// For example, an image narrower than its view gives a negative maximum, which becomes 0 with
// value 0. After a new maximum the value is set again so it lands on the clamped value. Calls are
// skipped when nothing changed, so an unchanged bar is not redrawn.
void set_bar(ControlHandle bar, int32_t maximum, int32_t value) {
  maximum = std::clamp<int32_t>(maximum, 0, 32767);
  value = std::clamp<int32_t>(value, 0, maximum);
  if (GetControlMaximum(bar) != maximum) {
    SetControlMaximum(bar, int16_t(maximum));
    SetControlValue(bar, int16_t(value));
  } else if (GetControlValue(bar) != value) {
    SetControlValue(bar, int16_t(value));
  }
}

// The view drawn at once after a scroll, within an update of the window.
void redraw_scrolled_view(WindowPtr window, image_record* image) {
  // The drawing goes only into the update region, which EndUpdate then empties. The area the
  // scroll exposed is therefore painted now and is not painted again by a later update event.
  BeginUpdate(window);
  paint_view_margins(image);
  draw_document_view(image, nullptr, nullptr);
  // Item frames are not drawn while the text tool is current.
  if (current_tool != text_tool) draw_selected_item_frames(image);
  draw_window_mode_buttons(window);
  EndUpdate(window);
}

}  // namespace

// In full screen the window shows no bars and the view is the whole port. Otherwise each bar is
// set along the right or bottom edge, and the strip it takes is cut from the view. The view is
// then stored with its origin at 0,0, its centre in 16.16 fixed, and the visible image rectangle
// recomputed from it.
void layout_scroll_bars(WindowPtr window) {
  image_record* image = document_of_window(window);
  if (!image) return;
  SetPort(window);
  const Rect port = window->portRect;
  Rect view = port;
  if (!(full_screen && window == full_screen_window)) {
    const int16_t height = int16_t(port.bottom - port.top), width = int16_t(port.right - port.left);
    for_each_bar(window, [&](ControlHandle bar, bool horizontal) {
      // The bar is hidden while it is moved and sized, so it is drawn only once, at its final
      // place, by ShowControl.
      HideControl(bar);
      if (horizontal) {
        MoveControl(bar, int16_t(port.left + horizontal_bar_left), int16_t(port.bottom - scroll_bar_strip));
        SizeControl(bar, int16_t(width - horizontal_bar_shorter), bar_width);
      } else {
        MoveControl(bar, int16_t(port.right - scroll_bar_strip), int16_t(port.top + vertical_bar_top));
        SizeControl(bar, bar_width, int16_t(height - vertical_bar_shorter));
      }
      ShowControl(bar);
    });
    view.bottom = int16_t(view.bottom - scroll_bar_strip);
    view.right = int16_t(view.right - scroll_bar_strip);
  }
  const int16_t view_h = int16_t(view.bottom - view.top), view_w = int16_t(view.right - view.left);
  image->view_rect = Rect{0, 0, view_h, view_w};
  // The halving is integer, so a view 385 wide gives window_center[0] = 192 << 16.
  image->window_center[0] = Fixed(view_w / 2) << 16;
  image->window_center[1] = Fixed(view_h / 2) << 16;
  compute_visible_image_rect(image);
  // The clip becomes the whole port again, bar area included, rather than just the view.
  ClipRect(&window->portRect);
}

// Each bar's maximum is the scrolled extent less the view, and its value is the view's offset on
// that axis; both are divided by scroll_scale so they fit a 16-bit control. For example,
// scroll_width 100000, view width 500 and scale 4 give maximum 24875, and an offset of 2000 gives
// value 500. A scale below 1 is taken as 1, which avoids dividing by zero.
void update_scroll_bars(WindowPtr window) {
  image_record* image = document_of_window(window);
  if (!image) return;
  const int32_t scale = std::max<int32_t>(image->scroll_scale, 1);
  for_each_bar(window, [&](ControlHandle bar, bool horizontal) {
    if (horizontal)
      set_bar(bar, (image->scroll_width - view_width(image)) / scale, image->view_in_scroll.min.second / scale);
    else
      set_bar(bar, (image->scroll_height - view_height(image)) / scale, image->view_in_scroll.min.first / scale);
  });
}

// The arrows step by scroll_arrow_step. The page areas step by half the view, but never less than
// scroll_page_least, so a view 300 high pages by 150 and one 20 high by 16. Steps toward the top
// or left are negative. The thumb and any other part give 0.
int16_t scroll_step_for_part(int16_t part, int16_t view_extent) {
  switch (part) {
    case inUpButton: return -scroll_arrow_step;
    case inDownButton: return scroll_arrow_step;
    case inPageUp: return int16_t(-std::max<int16_t>(int16_t(view_extent / 2), scroll_page_least));
    case inPageDown: return std::max<int16_t>(int16_t(view_extent / 2), scroll_page_least);
    default: return 0;
  }
}

// A thumb drag is tracked with no action procedure, and its result is applied once after release.
// Arrows and page areas go through scroll_bar_action, which scrolls on each call. Recording
// last_value before tracking lets every scroll apply only the change since the previous one.
void scroll_bar_click(WindowPtr window, EventRecord* event) {
  image_record* image = document_of_window(window);
  if (!image) return;
  ControlHandle bar = nullptr;
  const int16_t part = FindControl(event->where, window, &bar);
  if (part == 0 || !bar) return;
  tracking.last_value = GetControlValue(bar);
  const bool horizontal = GetControlReference(bar) == horizontal_bar;
  if (part == inThumb) {
    TrackControl(bar, event->where, nullptr);
  } else {
    tracking.part = part;
    tracking.step = scroll_step_for_part(part, int16_t(horizontal ? view_width(image) : view_height(image)));
    TrackControl(bar, event->where, scroll_bar_action);
  }
  // With the part set to thumb and the step to 0, the last call applies whatever difference
  // remains between the bar's value and last_value. After a thumb drag that is the whole move;
  // after arrows or pages it is usually nothing, since each step already brought last_value up to
  // date.
  tracking.part = inThumb;
  tracking.step = 0;
  scroll_by_control(bar, inThumb);
}

void scroll_bar_action(ControlHandle bar, int16_t part) { scroll_by_control(bar, part); }

void scroll_by_control(ControlHandle bar, int16_t part) {
  // TrackControl passes a different part, such as 0, while the mouse is outside the pressed part.
  // Such calls are ignored, so stepping pauses until the mouse returns.
  if (part != tracking.part) return;
  WindowPtr window = (**bar).contrlOwner;
  image_record* image = document_of_window(window);
  if (!image) return;
  // The new value is pinned to the bar's range. With scale 4, a change from 10 to 12 scrolls the
  // view by 8.
  const int16_t value = int16_t(std::clamp<int32_t>(GetControlValue(bar) + tracking.step, GetControlMinimum(bar),
                                                     GetControlMaximum(bar)));
  // At either end of the range, or for a thumb released where it started, nothing is scrolled or
  // redrawn.
  if (value == tracking.last_value) return;
  SetControlValue(bar, value);
  const int32_t amount = int32_t(value - tracking.last_value) * image->scroll_scale;
  if (GetControlReference(bar) == horizontal_bar) scroll_view_by(window, image, amount, 0);
  else scroll_view_by(window, image, 0, amount);
  tracking.last_value = GetControlValue(bar);
  redraw_scrolled_view(window, image);
}

// The zoom box's standard state is built on the screen whose rectangle overlaps the content region
// most. Its top is lowered by the window's title height, which is the gap between the structure
// and content tops less 1. The right and bottom are pulled in to the image's size at its zoom plus
// the bar strip.
void fit_window_to_screen() {
  WindowPtr window = current_document_window;
  image_record* image = document_of_window(window);
  if (!image) return;
  auto* peek = reinterpret_cast<WindowPeek>(window);
  const Rect content = (**peek->contRgn).rgnBBox;
  int16_t title_height = int16_t(content.top - (**peek->strucRgn).rgnBBox.top - 1);
  GDHandle best = GetMainDevice();
  // Starting at −1 lets any intersecting screen win. When none intersects, the main screen stays
  // chosen.
  int32_t best_area = -1;
  for (GDHandle device = GetDeviceList(); device; device = GetNextDevice(device)) {
    Rect common;
    if (!SectRect(&content, &(**device).gdRect, &common)) continue;
    const int32_t area = int32_t(common.bottom - common.top) * (common.right - common.left);
    if (area > best_area) {
      best_area = area;
      best = device;
    }
  }
  if (!best) return;
  // On the main screen the menu bar's height is added too, so the window's title clears it.
  if (best == GetMainDevice()) title_height = int16_t(title_height + GetMBarHeight());
  Rect state = (**best).gdRect;
  InsetRect(&state, 2, 2);
  state.top = int16_t(state.top + title_height);
  int16_t height = image->height, width = image->width;
  image_size_to_window(image, &height, &width);
  // For example, a screen inset to left 2 and an image 300 wide at its zoom give right =
  // min(screen right − 2, 302 + scroll_bar_strip).
  state.right = std::min<int16_t>(state.right, int16_t(state.left + width + scroll_bar_strip));
  state.bottom = std::min<int16_t>(state.bottom, int16_t(state.top + height + scroll_bar_strip));
  // The state is written only when the window has a data handle to hold it.
  if (peek->dataHandle) reinterpret_cast<WStateData*>(*peek->dataHandle)->stdState = state;
}
