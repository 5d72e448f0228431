// The Window Manager's own state and the helpers its files share: the window list, the
// desktop, the active window and the pending activate events, and the repainting of what a
// change of the list uncovers.
#pragma once

#include <vector>

#include "toolbox/windows.h"

struct window_manager {
  CGrafPort port;  // over the whole screen: the desktop and the frames are drawn here
  bool port_open = false;
  RgnHandle gray = nullptr;  // the desktop: the screen less the menu bar
  WindowPeek list = nullptr;  // front first
  WindowPeek active = nullptr;  // the window the last activate event was for
  WindowPeek pending_deactivate = nullptr;
  WindowPeek pending_activate = nullptr;
  WindowPeek updating = nullptr;  // between BeginUpdate and EndUpdate
  std::vector<WindowPeek> allocated;  // records NewWindow allocated, which DisposeWindow frees
};
window_manager& wm();

inline WindowPeek peek(WindowPtr window) { return reinterpret_cast<WindowPeek>(window); }
inline WindowPtr as_window(WindowPeek window) { return reinterpret_cast<WindowPtr>(window); }
// The window of the list a port is, or none.
WindowPeek window_of_port(GrafPtr port);

// Global position of the port's local (0, 0).
Point port_global_offset(const GrafPort* port);

// What each window and the desktop show, taken before a change of the list. When it goes out
// of scope the visible regions are recomputed, what the change uncovered is repainted (frames
// drawn, content erased and added to update regions) and the desktop filled.
class exposure_guard {
 public:
  exposure_guard();
  ~exposure_guard();
  exposure_guard(const exposure_guard&) = delete;
  exposure_guard& operator=(const exposure_guard&) = delete;
  // The window moved by (dh, dv): what it showed moves with it, bits included.
  void moved(WindowPeek window, int16_t dh, int16_t dv);
  // The window changed shape: its frame is redrawn, its content kept where it still lies;
  // new content is added to the update region only when asked.
  void reshaped(WindowPeek window, bool update_new_content);
  // The window is drawn afresh: its whole content goes to the update region.
  void redrawn(WindowPeek window);

 private:
  struct shown {
    WindowPeek window;
    RgnHandle region;  // visible structure, global
    int16_t dh, dv;    // moved by
    bool reshaped;
    bool update_new_content;
  };
  std::vector<shown> before_;
  RgnHandle desk_before_;
  shown* find(WindowPeek window);
};

// The visible part of each window's structure, front to back (hidden windows: empty), and of
// the desktop. The caller disposes the regions.
struct visible_parts {
  std::vector<std::pair<WindowPeek, RgnHandle>> windows;
  RgnHandle desk;
};
visible_parts compute_visible_parts();
void dispose_visible_parts(visible_parts& parts);

// The visible part of one window's structure (global); the caller disposes it.
RgnHandle visible_structure(WindowPeek window);

// Runs drawing in the Window Manager's port clipped to a region, leaving the current port and
// that port's clip region as they were.
template <typename Draw>
inline void in_wmgr_port(RgnHandle clip, Draw draw) {
  window_manager& m = wm();
  if (!m.port_open) return;
  GrafPtr saved_port;
  GetPort(&saved_port);
  SetPort(&m.port);
  RgnHandle saved_clip = NewRgn();
  if (saved_clip) {
    GetClip(saved_clip);
    SetClip(clip);
    PenNormal();
    draw();
    SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
  SetPort(saved_port);
}

// Draws the window's frame where it meets the region (global), in the Window Manager's port.
void paint_frame(WindowPeek window, RgnHandle where);
void paint_desk(RgnHandle where);
// Draws the window's frame again where it shows.
void repaint_frame(WindowPeek window);
// Sets every window's visible region from the list.
void calc_all_vis();
// Makes the frontmost visible window that is not floating the active one, with a deactivate
// event for the one before and an activate event for the new one.
void update_active_window();
// The frontmost visible window that is a document (not floating, not a dialog), or none.
WindowPeek front_document_window();
