// Where the mouse is among the windows, and what it does with them: dragging by the title
// bar, the size box, the close and zoom boxes; moving, sizing and zooming.
#include <algorithm>

#include "toolbox/events/keyboard.h"
#include "toolbox/windows/definitions.h"
#include "toolbox/windows/window_list.h"

namespace {
bool command_key_down() {
  KeyMap keys;
  GetKeys(keys);
  // Reads element code >> 3 of the map and bit code & 7 within it, so code 13 is bit 5 of element
  // 1.
  return (keys[command_key_code >> 3] >> (command_key_code & 7)) & 1;
}

Point pinned(Point p, const Rect& limit) {
  // Clamps to rows top to bottom - 1 and columns left to right - 1; the max keeps clamp's bounds
  // ordered for an empty limit. With limit {0, 0, 100, 200}, v 150, h -5 becomes v 99, h 0.
  return {std::clamp<int16_t>(p.v, limit.top, int16_t(std::max(limit.top, int16_t(limit.bottom - 1)))),
          std::clamp<int16_t>(p.h, limit.left, int16_t(std::max(limit.left, int16_t(limit.right - 1))))};
}

// Draws with the gray pen in XOR, so that drawing the same outline again takes it away.
void gray_xor_pen() {
  PenNormal();
  PenMode(patXor);
  PenPat(&qd.gray);
}

// Follows the mouse while the button is down, showing a box pressed while the mouse is in it.
// True when the button comes up inside the box.
bool track_box(WindowPeek w, int16_t part) {
  Rect box = part == inGoAway ? go_away_box(*w) : zoom_box(*w);
  // Drawing is clipped to the window's visible structure so the box never shows through windows in
  // front; without that region no tracking happens.
  RgnHandle clip = visible_structure(w);
  if (!clip) return false;
  GrafPtr saved_port;
  GetPort(&saved_port);
  SetPort(GetWMgrPort());
  // The box starts pressed and is redrawn only when the mouse crosses its edge.
  bool inside = true;
  in_wmgr_port(clip, [&] { draw_box_pressed(*w, part, true); });
  Point p;
  while (StillDown()) {
    GetMouse(&p);
    if (PtInRect(p, &box) != inside) {
      inside = !inside;
      in_wmgr_port(clip, [&] { draw_box_pressed(*w, part, inside); });
    }
  }
  GetMouse(&p);
  if (inside) in_wmgr_port(clip, [&] { draw_box_pressed(*w, part, false); });
  DisposeRgn(clip);
  SetPort(saved_port);
  return PtInRect(p, &box);
}

// Places the window's content at the rectangle (global), its content drawn afresh.
void place_content(WindowPeek w, const Rect& content) {
  exposure_guard guard;
  // All the content is treated as new, so it is erased and added to the update region.
  guard.redrawn(w);
  GrafPtr saved_port;
  GetPort(&saved_port);
  SetPort(as_window(w));
  // MovePortTo and PortSize act on the current port, hence the switch to the window's own.
  MovePortTo(content.left, content.top);
  PortSize(int16_t(content.right - content.left), int16_t(content.bottom - content.top));
  SetPort(saved_port);
  calc_window_regions(*w);
  // The old update region is dropped; the guard, destroyed at return after this line, then adds
  // the whole visible new content.
  SetEmptyRgn(w->updateRgn);
}
}  // namespace

int16_t FindWindow(Point where, WindowPtr* window) {
  *window = nullptr;
  const Rect& screen = (**GetMainDevice()).gdRect;
  Rect menu_bar = {screen.top, screen.left, int16_t(screen.top + GetMBarHeight()), screen.right};
  if (PtInRect(where, &menu_bar)) return inMenuBar;
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    if (w->visible && PtInRgn(where, w->strucRgn)) {
      *window = as_window(w);
      return frame_hit(*w, where);
    }
  }
  return inDesk;
}

int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    void (*action)()) {
  RgnHandle outline = NewRgn();
  if (!outline) return drag_cancelled;
  CopyRgn(region, outline);
  PenState saved_pen;
  GetPenState(&saved_pen);
  gray_xor_pen();
  Point offset = {0, 0};
  bool shown = true;
  FrameRgn(outline);
  // The offset that puts the mouse at p, kept within the limit and the axis.
  auto offset_for = [&](Point p) {
    Point at = pinned(p, *limit);
    // Points are v then h. With start (100, 100), limit {0, 0, 300, 400} and the mouse at (350,
    // 120), the pinned point (299, 120) gives offset (199, 20); an axis constraint zeroes one
    // part.
    return Point{int16_t(axis == hAxisOnly ? 0 : at.v - start.v), int16_t(axis == vAxisOnly ? 0 : at.h - start.h)};
  };
  Point p = start;
  while (StillDown()) {
    GetMouse(&p);
    Point next = offset_for(p);
    bool show = PtInRect(p, slop);
    if (next == offset && show == shown) continue;
    // Nothing is drawn unless the offset or the inside-slop state changed; XOR drawing removes the
    // old outline before the moved one is drawn.
    if (shown) FrameRgn(outline);
    OffsetRgn(outline, int16_t(next.h - offset.h), int16_t(next.v - offset.v));
    offset = next;
    shown = show;
    if (shown) FrameRgn(outline);
    if (action) action();
  }
  if (shown) FrameRgn(outline);
  SetPenState(&saved_pen);
  DisposeRgn(outline);
  GetMouse(&p);
  // Released outside slop, the drag counts as cancelled.
  if (!PtInRect(p, slop)) return drag_cancelled;
  offset = offset_for(p);
  // v goes in the high word and h in the low: offset v -3, h 5 packs to 0xFFFD0005.
  return int32_t(uint32_t(uint16_t(offset.v)) << 16 | uint16_t(offset.h));
}

void DragWindow(WindowPtr window, Point start, const Rect* bounds) {
  WindowPeek w = window_of_port(window);
  if (!w) return;
  // Read at the click: with the command key down the window moves without coming to the front.
  bool command = command_key_down();
  GrafPtr saved_port;
  GetPort(&saved_port);
  SetPort(GetWMgrPort());
  RgnHandle saved_clip = NewRgn(), outline = NewRgn();
  int32_t moved = drag_cancelled;
  if (saved_clip && outline) {
    GetClip(saved_clip);
    SetClip(GetGrayRgn());
    // The outline is clipped to the desktop less the windows in front of this one.
    ClipAbove(window);
    CopyRgn(w->strucRgn, outline);
    moved = DragGrayRgn(outline, start, bounds, bounds, noConstraint, nullptr);
    SetClip(saved_clip);
  }
  DisposeRgn(saved_clip);
  DisposeRgn(outline);
  SetPort(saved_port);
  if (moved == drag_cancelled) return;
  int16_t dv = int16_t(moved >> 16), dh = int16_t(moved & 0xFFFF);
  Rect c = content_rect(*w);
  MoveWindow(window, int16_t(c.left + dh), int16_t(c.top + dv), !command);
}

void MoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front) {
  WindowPeek w = window_of_port(window);
  if (!w) return;
  Rect c = content_rect(*w);
  // Offsets of the new top-left of the content from the old; with none nothing is redrawn, though
  // front still applies.
  int16_t dh = int16_t(h - c.left), dv = int16_t(v - c.top);
  if (dh || dv) {
    exposure_guard guard;
    guard.moved(w, dh, dv);
    GrafPtr saved_port;
    GetPort(&saved_port);
    SetPort(window);
    MovePortTo(h, v);
    SetPort(saved_port);
    calc_window_regions(*w);
    // The update region is global and moves with the window; the guard, ending with this block,
    // then copies the bits and paints what was uncovered.
    OffsetRgn(w->updateRgn, dh, dv);
  }
  if (front) SelectWindow(window);
}

void SizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update) {
  WindowPeek w = window_of_port(window);
  if (!w) return;
  const Rect& r = window->portRect;
  if (width == r.right - r.left && height == r.bottom - r.top) return;
  exposure_guard guard;
  guard.reshaped(w, update);
  GrafPtr saved_port;
  GetPort(&saved_port);
  SetPort(window);
  PortSize(width, height);
  SetPort(saved_port);
  calc_window_regions(*w);
  SectRgn(w->updateRgn, w->contRgn, w->updateRgn);
}

int32_t GrowWindow(WindowPtr window, Point start, const Rect* size_limits) {
  WindowPeek w = window_of_port(window);
  if (!w) return 0;
  const Rect c = content_rect(*w);
  const int16_t width = int16_t(c.right - c.left), height = int16_t(c.bottom - c.top);
  GrafPtr saved_port;
  GetPort(&saved_port);
  SetPort(GetWMgrPort());
  RgnHandle saved_clip = NewRgn();
  if (!saved_clip) {
    SetPort(saved_port);
    return 0;
  }
  GetClip(saved_clip);
  SetClip(GetGrayRgn());
  PenState saved_pen;
  GetPenState(&saved_pen);
  gray_xor_pen();
  Rect now = c;
  draw_grow_outline(*w, now);
  Point p;
  while (StillDown()) {
    GetMouse(&p);
    Rect next = c;
    // The new size is the old size plus mouse travel, held between the limits' left and right
    // (width) and top and bottom (height): width 200, start h 300, mouse h 350 and limits 80 to
    // 500 give 250.
    next.right = int16_t(c.left + std::clamp<int>(width + p.h - start.h, size_limits->left, size_limits->right));
    next.bottom = int16_t(c.top + std::clamp<int>(height + p.v - start.v, size_limits->top, size_limits->bottom));
    if (next == now) continue;
    draw_grow_outline(*w, now);
    now = next;
    draw_grow_outline(*w, now);
  }
  draw_grow_outline(*w, now);
  SetPenState(&saved_pen);
  SetClip(saved_clip);
  DisposeRgn(saved_clip);
  SetPort(saved_port);
  // 0 when the size is unchanged; otherwise height in the high word and width in the low.
  if (now == c) return 0;
  return int32_t(uint32_t(uint16_t(now.bottom - now.top)) << 16 | uint16_t(now.right - now.left));
}

void ZoomWindow(WindowPtr window, int16_t part, Boolean front) {
  WindowPeek w = window_of_port(window);
  if (!w || (part != inZoomIn && part != inZoomOut)) return;
  WStateData& states = **reinterpret_cast<WStateData**>(w->dataHandle);
  // Zooming out saves the current content rectangle, so zooming in returns there.
  if (part == inZoomOut) states.userState = content_rect(*w);
  place_content(w, part == inZoomOut ? states.stdState : states.userState);
  if (front) SelectWindow(window);
}

Boolean TrackGoAway(WindowPtr window, Point) {
  WindowPeek w = window_of_port(window);
  return w && track_box(w, inGoAway);
}

Boolean TrackBox(WindowPtr window, Point, int16_t part) {
  WindowPeek w = window_of_port(window);
  return w && track_box(w, part);
}
