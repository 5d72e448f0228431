// Full screen: the current document window's content fills the desktop below its title bar,
// without scroll bars or mode buttons, until it is left again.
#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "shell/main_loop/event_loop.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"

// full_screen is true from enter_full_screen to leave_full_screen, and full_screen_window is the
// window it applies to.
bool full_screen = false;
WindowPtr full_screen_window = nullptr;
// full_screen_busy is true while the window is being moved and sized on either path.
// maximising_child is true only during entering's move.
bool full_screen_busy = false;
bool maximising_child = false;

namespace {

// Restored by leave_full_screen.
Rect saved_content = {};  // global, before full screen

// Each control in the window's control list is shown or hidden.
void show_bars(WindowPtr window, bool show) {
  for (ControlHandle bar = reinterpret_cast<WindowPeek>(window)->controlList; bar; bar = (**bar).nextControl)
    show ? ShowControl(bar) : HideControl(bar);
}

// Passing true to SizeWindow lets the resize add to the update region, and mouse events queued
// during the move are drained.
void place_content(WindowPtr window, const Rect& content) {
  MoveWindow(window, content.left, content.top, false);
  SizeWindow(window, int16_t(content.right - content.left), int16_t(content.bottom - content.top), true);
  drain_mouse_events();
}

// The state's end shared by entering and leaving: the view fitted to the window, all redrawn.
void refit(WindowPtr window) {
  image_record* image = document_of_window(window);
  layout_scroll_bars(window);
  refresh_view_transform(image);
  update_scroll_bars(window);
  SetPort(window);
  ClipRect(&window->portRect);
  InvalRect(&window->portRect);
  // A selection's window rectangle is recomputed for the new view.
  if (image->header.selected) image_rect_to_window(image, &image->header.bounds, &image->selection_window_rect);
}

}  // namespace

// Does nothing when already full screen or when the current window is not a document window. The
// desktop's top is lowered by the title height so the title bar stays visible.
void enter_full_screen() {
  WindowPtr window = current_document_window;
  if (full_screen || !document_of_window(window)) return;
  full_screen_busy = true;
  auto* peek = reinterpret_cast<WindowPeek>(window);
  saved_content = (**peek->contRgn).rgnBBox;
  const int16_t title_height = int16_t(saved_content.top - (**peek->strucRgn).rgnBBox.top);
  show_bars(window, false);
  maximising_child = true;
  full_screen = true;
  full_screen_window = window;
  Rect desktop = (**GetGrayRgn()).rgnBBox;
  desktop.top = int16_t(desktop.top + title_height);
  place_content(window, desktop);
  maximising_child = false;
  full_screen_busy = false;
  refit(window);
}

// The state is cleared before the window moves back, so draw_window_mode_buttons and
// document_content_rect treat it as an ordinary window again.
void leave_full_screen() {
  if (!full_screen) return;
  WindowPtr window = full_screen_window;
  full_screen_busy = true;
  full_screen = false;
  full_screen_window = nullptr;
  if (document_of_window(window)) {
    place_content(window, saved_content);
    show_bars(window, true);
  }
  full_screen_busy = false;
  if (document_of_window(window)) refit(window);
}

void toggle_full_screen() { full_screen ? leave_full_screen() : enter_full_screen(); }
