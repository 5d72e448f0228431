// Update regions and the events the Window Manager gives the Event Manager: the pending
// deactivate and activate events before the queue, an update event for the frontmost window
// with something to redraw after it.
#include "toolbox/windows/definitions.h"
#include "toolbox/windows/window_events.h"
#include "toolbox/windows/window_list.h"
#include "toolbox/windows/window_scripts.h"

namespace {
Boolean next_activate(EventMask, EventRecord* event, bool take) {
  window_manager& m = wm();
  WindowPeek* pending = m.pending_deactivate ? &m.pending_deactivate : &m.pending_activate;
  if (!*pending) return false;
  event->what = activateEvt;
  event->message = reinterpret_cast<uintptr_t>(*pending);
  event->modifiers = pending == &m.pending_activate ? (event->modifiers | activeFlag) : (event->modifiers & ~activeFlag);
  if (take) *pending = nullptr;
  return true;
}

// An update event stays until the window's update region is emptied (BeginUpdate).
Boolean next_update(EventMask, EventRecord* event, bool) {
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    if (w->visible && !EmptyRgn(w->updateRgn)) {
      event->what = updateEvt;
      event->message = reinterpret_cast<uintptr_t>(w);
      return true;
    }
  }
  return false;
}

// The screen was remade at a new size: QuickDraw's globals and the desktop follow it.
void screen_resized(int16_t, int16_t) {
  GrafPtr port;
  GetPort(&port);
  InitGraf();
  SetPort(port);
  InitWindows();
}

bool region_contains(RgnHandle region, Point global) { return PtInRgn(global, region); }

const window_event_source source = {next_activate, next_update, screen_resized};

// Adds the region (local coordinates of the current port's window) to the window's update
// region, or takes it away.
template <typename Change>
void change_update(const Rect* r, RgnHandle rgn, Change change) {
  GrafPtr port;
  GetPort(&port);
  WindowPeek w = window_of_port(port);
  RgnHandle global = w ? NewRgn() : nullptr;
  if (!global) return;
  if (r) {
    RectRgn(global, r);
  } else {
    CopyRgn(rgn, global);
  }
  Point offset = port_global_offset(port);
  OffsetRgn(global, offset.h, offset.v);
  change(w->updateRgn, global);
  SectRgn(w->updateRgn, w->contRgn, w->updateRgn);
  DisposeRgn(global);
}

void add(RgnHandle update, RgnHandle region) { UnionRgn(update, region, update); }
void take_away(RgnHandle update, RgnHandle region) { DiffRgn(update, region, update); }
}  // namespace

void install_window_events() {
  set_window_event_source(&source);
  set_region_contains_proc(region_contains);
  install_window_script_resolvers();
}

void InvalRect(const Rect* r) { change_update(r, nullptr, add); }
void InvalRgn(RgnHandle rgn) { change_update(nullptr, rgn, add); }
void ValidRect(const Rect* r) { change_update(r, nullptr, take_away); }
void ValidRgn(RgnHandle rgn) { change_update(nullptr, rgn, take_away); }

void BeginUpdate(WindowPtr window) {
  WindowPeek w = window_of_port(window);
  if (!w) return;
  RgnHandle vis = w->port.visRgn;
  RgnHandle update = NewRgn();
  if (update) {
    CopyRgn(w->updateRgn, update);
    Point offset = port_global_offset(window);
    OffsetRgn(update, int16_t(-offset.h), int16_t(-offset.v));
    SectRgn(vis, update, vis);
    DisposeRgn(update);
  }
  SetEmptyRgn(w->updateRgn);
  wm().updating = w;
}

// The visible region is computed afresh rather than restored, so that a change of the list
// during the update leaves it right.
void EndUpdate(WindowPtr window) {
  if (wm().updating != peek(window)) return;
  wm().updating = nullptr;
  CalcVis(window);
}

void DrawGrowIcon(WindowPtr window) {
  WindowPeek w = window_of_port(window);
  if (!w || !has_size_box(*w)) return;
  GrafPtr saved_port;
  GetPort(&saved_port);
  SetPort(window);
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  const Rect& r = window->portRect;
  int16_t left = int16_t(r.right - 15), top = int16_t(r.bottom - 15);
  MoveTo(left, r.top);
  LineTo(left, int16_t(r.bottom - 1));
  MoveTo(r.left, top);
  LineTo(int16_t(r.right - 1), top);
  Rect box = {int16_t(top + 1), int16_t(left + 1), r.bottom, r.right};
  EraseRect(&box);
  if (w->hilited) {
    Rect large = {int16_t(r.bottom - 10), int16_t(r.right - 10), int16_t(r.bottom - 2), int16_t(r.right - 2)};
    Rect small = {int16_t(r.bottom - 13), int16_t(r.right - 13), int16_t(r.bottom - 6), int16_t(r.right - 6)};
    FrameRect(&large);
    EraseRect(&small);
    FrameRect(&small);
  }
  SetPenState(&pen);
  SetPort(saved_port);
}
