// Finding the control and part under the mouse, and following the mouse while the button is
// down: parts highlighted while the mouse is in them, actions repeated, the thumb dragged.
#include <algorithm>

#include "toolbox/controls/control_definitions.h"
#include "toolbox/controls/control_port.h"
#include "toolbox/events/events.h"

namespace {
// The gray outline of the thumb while it is dragged, drawn and taken away by XOR.
void frame_outline(const Rect& r) {
  PenPat(&qd.gray);
  PenMode(patXor);
  FrameRect(&r);
  PenNormal();
}

// Drags the thumb's outline along the bar; released, the value follows where it lies.
int16_t track_thumb(ControlHandle control, Point start) {
  ControlRecord& c = **control;
  int16_t first, last;
  thumb_travel(c, &first, &last);
  Rect thumb = thumb_rect(c);
  bool vertical = is_vertical(c);
  int16_t origin = vertical ? thumb.top : thumb.left;
  int16_t at = origin;
  frame_outline(thumb);
  for (bool down = true; down;) {
    down = StillDown();
    Point mouse;
    GetMouse(&mouse);  // after the button came up: where it was released
    int16_t moved = int16_t(vertical ? mouse.v - start.v : mouse.h - start.h);
    int16_t next = int16_t(std::clamp(origin + moved, int(first), int(last)));
    if (next == at) continue;
    frame_outline(thumb);
    vertical ? OffsetRect(&thumb, 0, int16_t(next - at)) : OffsetRect(&thumb, int16_t(next - at), 0);
    at = next;
    frame_outline(thumb);
  }
  frame_outline(thumb);
  if (at == origin) return 0;
  int32_t range = int32_t(c.contrlMax) - c.contrlMin;
  int32_t travel = std::max(1, last - first);
  SetControlValue(control, int16_t(c.contrlMin + ((at - first) * range + travel / 2) / travel));
  return inThumb;
}
}  // namespace

int16_t TestControl(ControlHandle control, Point pt) {
  const ControlRecord& c = **control;
  const control_definition* def = definition_of(c.procID);
  if (!c.contrlVis || c.contrlHilite == control_inactive || !def) return 0;
  return def->hit(c, pt);
}

int16_t FindControl(Point pt, WindowPtr window, ControlHandle* which) {
  *which = nullptr;
  auto w = reinterpret_cast<WindowPeek>(window);
  if (!w || !w->visible) return 0;
  for (ControlHandle c = w->controlList; c; c = (**c).nextControl) {
    if (int16_t part = TestControl(c, pt)) {
      *which = c;
      return part;
    }
  }
  return 0;
}

int16_t TrackControl(ControlHandle control, Point start, ControlActionProcPtr action) {
  int16_t part = TestControl(control, start);
  if (!part) return 0;
  control_port port(control);
  if (part == inThumb) return track_thumb(control, start);
  if (action == use_control_action) action = (**control).contrlAction;
  HiliteControl(control, part);
  if (action) action(control, part);
  Point mouse = start;
  while (StillDown()) {
    GetMouse(&mouse);
    bool inside = TestControl(control, mouse) == part;
    HiliteControl(control, inside ? part : 0);
    if (inside && action) action(control, part);
  }
  GetMouse(&mouse);
  bool inside = TestControl(control, mouse) == part;
  HiliteControl(control, 0);
  return inside ? part : 0;
}
