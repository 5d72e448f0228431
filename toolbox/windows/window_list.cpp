// The window list: making and closing windows, their order, showing and hiding, the active
// window, titles and reference values, and the desktop they lie on.
#include "toolbox/controls.h"
#include "toolbox/windows/window_list.h"

#include <algorithm>
#include <cstring>

#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/screen.h"
#include "toolbox/windows/definitions.h"
#include "toolbox/windows/window_events.h"

namespace {
void unlink(WindowPeek w) {
  // Walking pointers to the links lets the front window be removed like any other; a window not in
  // the list is left alone.
  for (WindowPeek* link = &wm().list; *link; link = &(*link)->nextWindow) {
    if (*link == w) {
      *link = w->nextWindow;
      w->nextWindow = nullptr;
      return;
    }
  }
}

// Links the window behind another; none puts it at the back, in_front_of_all at the front.
void link_behind(WindowPeek w, WindowPtr behind) {
  WindowPeek* link = &wm().list;
  if (behind != in_front_of_all) {
    while (*link && *link != peek(behind)) link = &(*link)->nextWindow;
    // Step past behind so the window goes after it.
    if (*link) link = &(*link)->nextWindow;
  }
  w->nextWindow = *link;
  *link = w;
}

// The desktop's zoom rectangle for a window: the desktop inset by 3, below the title bar.
Rect standard_state(const WindowRecord& w) {
  Rect desk = (**wm().gray).rgnBBox, c = content_rect(w), f = frame_rect(w, c);
  InsetRect(&desk, 3, 3);
  // The top moves down by the frame's height above the content, so the zoomed frame starts at the
  // inset line: desktop {20, 0, 480, 640} with 19 above the content gives {42, 3, 477, 637}.
  desk.top = int16_t(desk.top + (c.top - f.top));
  return desk;
}

void dispose_window_parts(WindowPeek w) {
  DisposeRgn(w->strucRgn);
  DisposeRgn(w->contRgn);
  DisposeRgn(w->updateRgn);
  DisposeHandle(w->dataHandle);
  // Fields are cleared so the record keeps no disposed handle; this also runs on a partly made
  // window when NewCWindow fails.
  w->strucRgn = w->contRgn = w->updateRgn = nullptr;
  w->dataHandle = nullptr;
  CloseCPort(&w->port);
}

// Every window's port draws into the main device's pixels: after the screen is remade they
// lie elsewhere, at another size.
void follow_screen_pixels() {
  const PixMap& screen = **(**GetMainDevice()).gdPMap;
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    PixMap& pm = **w->port.portPixMap;
    pm.baseAddr = screen.baseAddr;
    pm.rowBytes = screen.rowBytes;
    // Each port keeps its top-left, which fixes its global offset, and takes the new screen's size
    // and pixels.
    pm.bounds.bottom = int16_t(pm.bounds.top + screen.bounds.bottom - screen.bounds.top);
    pm.bounds.right = int16_t(pm.bounds.left + screen.bounds.right - screen.bounds.left);
    w->port.portBits.bounds = pm.bounds;
  }
}
}  // namespace

window_manager& wm() {
  static window_manager state;
  return state;
}

WindowPeek window_of_port(GrafPtr port) {
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    // Only a port that is a listed window's own matches, so callers use this to reject anything
    // else.
    if (&w->port == port) return w;
  }
  return nullptr;
}

Point port_global_offset(const GrafPort* port) {
  const Rect& bounds = port->portPixMap && *port->portPixMap ? (**port->portPixMap).bounds : port->portBits.bounds;
  // bounds holds minus the global position: top -40, left -100 give v 40, h 100. The pixel map's
  // bounds are used when there is one.
  return {int16_t(-bounds.top), int16_t(-bounds.left)};
}

bool window_manager_ready() { return wm().port_open && the_screen().pixels; }

void InitWindows() {
  window_manager& m = wm();
  GrafPtr saved_port;
  GetPort(&saved_port);
  // A second call, as after a screen resize, closes and reopens the port.
  if (m.port_open) CloseCPort(&m.port);
  OpenCPort(&m.port);
  m.port_open = m.port.visRgn && m.port.portPixMap;
  if (!m.gray) m.gray = NewRgn();
  if (m.gray) {
    Rect screen = (**GetMainDevice()).gdRect;
    // The desktop is the main screen with its top set to the menu bar height; min keeps top at
    // most bottom on a very short screen.
    screen.top = std::min<int16_t>(menu_bar_height, screen.bottom);
    RectRgn(m.gray, &screen);
  }
  SetPort(saved_port);
  follow_screen_pixels();
  install_window_events();
  if (!m.port_open || !m.gray) return;
  // The whole desktop and every window are painted afresh.
  calc_all_vis();
  visible_parts parts = compute_visible_parts();
  paint_desk(parts.desk);
  // Each window's whole visible structure is painted, and its content is added to the update
  // region.
  for (auto& [window, region] : parts.windows) PaintOne(as_window(window), region);
  dispose_visible_parts(parts);
}

GrafPtr GetWMgrPort() { return &wm().port; }
CGrafPtr GetCWMgrPort() { return &wm().port; }
RgnHandle GetGrayRgn() { return wm().gray; }
int16_t GetMBarHeight() { return menu_bar_height; }

WindowPtr NewWindow(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, SRefCon refCon) {
  return NewCWindow(storage, bounds, title, visible, procID, behind, goAwayFlag, refCon);
}

CWindowPtr NewCWindow(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible,
                      int16_t procID, WindowPtr behind, Boolean goAwayFlag, SRefCon refCon) {
  auto w = static_cast<WindowPeek>(storage ? storage : NewPtrClear(sizeof(WindowRecord)));
  if (!w) return nullptr;
  GrafPtr saved_port;
  GetPort(&saved_port);
  std::memset(static_cast<void*>(w), 0, sizeof(WindowRecord));
  OpenCPort(&w->port);
  w->strucRgn = NewRgn();
  w->contRgn = NewRgn();
  w->updateRgn = NewRgn();
  w->dataHandle = NewHandleClear(sizeof(WStateData));
  // Any missing part undoes the rest and frees a record made here.
  if (!w->port.visRgn || !w->port.portPixMap || !w->strucRgn || !w->contRgn || !w->updateRgn || !w->dataHandle) {
    dispose_window_parts(w);
    if (!storage) DisposePtr(reinterpret_cast<Ptr>(w));
    SetPort(saved_port);
    return nullptr;
  }
  // Only records made here are listed; DisposeWindow frees just those.
  if (!storage) wm().allocated.push_back(w);
  // The content size comes from bounds with local origin (0, 0); MovePortTo, acting on the port
  // OpenCPort left current, puts that origin at the top-left of bounds.
  w->port.portRect = {0, 0, int16_t(bounds->bottom - bounds->top), int16_t(bounds->right - bounds->left)};
  MovePortTo(bounds->left, bounds->top);
  SetPort(saved_port);

  w->windowKind = userKind;
  w->procID = procID;
  w->goAwayFlag = goAwayFlag;
  w->spareFlag = (procID % 16 & zoomDocProc) != 0;
  w->hilited = is_floating(*w);  // floating windows look active whichever window is
  w->refCon = refCon;
  std::memcpy(w->title, title ? title : reinterpret_cast<const unsigned char*>(""), title ? title[0] + 1 : 1);
  calc_window_regions(*w);
  auto& states = **reinterpret_cast<WStateData**>(w->dataHandle);
  states.userState = *bounds;
  states.stdState = standard_state(*w);
  link_behind(w, behind);
  // Linked while still hidden, so nothing is uncovered yet; ShowWindow then paints it through its
  // guard.
  calc_all_vis();
  if (visible) ShowWindow(as_window(w));
  return as_window(w);
}

void CloseWindow(WindowPtr window) {
  WindowPeek w = peek(window);
  window_manager& m = wm();
  if (!window_of_port(window)) return;
  if (m.updating == w) EndUpdate(window);
  {
    // The guard ends with this block, so what the window covered is repainted before its parts are
    // disposed.
    exposure_guard guard;
    unlink(w);
  }
  // Pending events and the active slot drop the window, so none names a disposed record.
  if (m.pending_activate == w) m.pending_activate = nullptr;
  if (m.pending_deactivate == w) m.pending_deactivate = nullptr;
  if (m.active == w) m.active = nullptr;
  update_active_window();
  dispose_window_controls(window);
  dispose_window_parts(w);
}

void DisposeWindow(WindowPtr window) {
  if (!window_of_port(window)) return;
  CloseWindow(window);
  // erase returns how many it removed, so only a record NewWindow allocated is freed.
  if (std::erase(wm().allocated, peek(window))) DisposePtr(reinterpret_cast<Ptr>(window));
}

void ShowHide(WindowPtr window, Boolean show) {
  WindowPeek w = peek(window);
  if (!window_of_port(window) || w->visible == show) return;
  exposure_guard guard;
  // On show the old region is empty, so all the window shows is painted and its content added to
  // the update region; on hide what it covered is repainted.
  w->visible = show;
}

void ShowWindow(WindowPtr window) {
  ShowHide(window, true);
  update_active_window();
}

void HideWindow(WindowPtr window) {
  ShowHide(window, false);
  update_active_window();
}

void BringToFront(WindowPtr window) {
  WindowPeek w = peek(window);
  // Brings the window forward without changing the active window; SelectWindow does both.
  if (!window_of_port(window) || wm().list == w) return;
  exposure_guard guard;
  unlink(w);
  link_behind(w, in_front_of_all);
}

void SelectWindow(WindowPtr window) {
  BringToFront(window);
  update_active_window();
}

void SendBehind(WindowPtr window, WindowPtr behind) {
  WindowPeek w = peek(window);
  if (!window_of_port(window) || window == behind) return;
  {
    exposure_guard guard;
    unlink(w);
    link_behind(w, behind);
  }
  update_active_window();
}

void HiliteWindow(WindowPtr window, Boolean hilite) {
  WindowPeek w = peek(window);
  if (!window_of_port(window) || w->hilited == hilite) return;
  w->hilited = hilite;
  // Only the frame is redrawn to show the new state.
  repaint_frame(w);
}

WindowPtr FrontWindow() {
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    if (w->visible) return as_window(w);
  }
  return nullptr;
}

void update_active_window() {
  window_manager& m = wm();
  WindowPeek front = m.list;
  while (front && (!front->visible || is_floating(*front))) front = front->nextWindow;
  if (front == m.active) return;
  if (WindowPeek old = m.active) {
    HiliteWindow(as_window(old), false);
    // Overwrites a deactivate not yet taken by the Event Manager.
    m.pending_deactivate = old;
  }
  m.active = front;
  if (front) {
    HiliteWindow(as_window(front), true);
    m.pending_activate = front;
  }
}

WindowPeek front_document_window() {
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    if (w->visible && !is_floating(*w) && !is_dialog_frame(*w) && w->windowKind >= 0 && w->windowKind != dialogKind) {
      return w;
    }
  }
  return nullptr;
}

void SetWTitle(WindowPtr window, ConstStr255Param title) {
  WindowPeek w = peek(window);
  if (!window_of_port(window)) return;
  // Copies the length byte and that many characters.
  std::memcpy(w->title, title, title[0] + 1u);
  repaint_frame(w);
}

void GetWTitle(WindowPtr window, Str255 title) { std::memcpy(title, peek(window)->title, peek(window)->title[0] + 1u); }
void SetWRefCon(WindowPtr window, SRefCon refCon) { peek(window)->refCon = refCon; }
SRefCon GetWRefCon(WindowPtr window) { return peek(window)->refCon; }
