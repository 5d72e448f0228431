// The window's control list: making and freeing controls, their state, and drawing them in
// their owner's port.
#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/controls/control_definitions.h"
#include "toolbox/controls/control_port.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {
WindowPeek owner_of(ControlHandle control) { return reinterpret_cast<WindowPeek>((**control).contrlOwner); }

bool shown(const ControlRecord& c) { return c.contrlVis != 0; }

// Redraws a visible control after a change of its state.
void redraw(ControlHandle control) {
  // A hidden control changes state without drawing; ShowControl later draws the new state.
  if (shown(**control)) Draw1Control(control);
}

// Erases the control's rectangle and marks it for the owner's next update.
void erase(ControlHandle control) {
  // The owner's port is current while erasing and invalidating, and the previous port comes back
  // when port goes out of scope.
  control_port port(control);
  EraseRect(&(**control).contrlRect);
  InvalRect(&(**control).contrlRect);
}

// Walks pointers to links, so removing the head and removing a later control are the same
// assignment. A control not found leaves the list as it was.
void unlink(ControlHandle control) {
  ControlHandle* link = &owner_of(control)->controlList;
  while (*link && *link != control) link = &(***link).nextControl;
  if (*link) *link = (**control).nextControl;
}

void set_limited(ControlHandle control, int16_t value) {
  ControlRecord& c = **control;
  // The upper bound is never below contrlMin, which keeps std::clamp's lo <= hi. With min 0 and
  // max 10, a value of 15 becomes 10.
  value = std::clamp(value, c.contrlMin, std::max(c.contrlMin, c.contrlMax));
  if (value == c.contrlValue) return;
  c.contrlValue = value;
  redraw(control);
}

// Reads a big-endian word: 0x01 0x02 gives 258, and 0xFF 0xFE gives -2.
int16_t be16(const Byte* p) { return int16_t(p[0] << 8 | p[1]); }
}  // namespace

// Saves the current port and the owner's text settings before changing them. Unless procID has
// useWFont, the control draws in the 12-point plain system font.
control_port::control_port(ControlHandle control) {
  GetPort(&saved);
  SetPort((**control).contrlOwner);
  GrafPtr port = (**control).contrlOwner;
  font = port->txFont;
  size = port->txSize;
  face = port->txFace;
  if (!((**control).procID & useWFont)) {
    TextFont(systemFont);
    TextSize(12);
    TextFace(0);
  }
}

// The text settings are restored while the owner is still current, so they go back to the owner's
// port before the saved port returns.
control_port::~control_port() {
  TextFont(font);
  TextSize(size);
  TextFace(face);
  SetPort(saved);
}

ControlHandle NewControl(WindowPtr owner, const Rect* bounds, ConstStr255Param title, Boolean visible,
                         int16_t value, int16_t min, int16_t max, int16_t procID, SRefCon refCon) {
  // The handle is zero-filled, so the hilite, action and contrlVis fields start at 0; because
  // contrlVis is 0, ShowControl below draws instead of returning early.
  auto control = reinterpret_cast<ControlHandle>(NewHandleClear(sizeof(ControlRecord)));
  if (!control) return nullptr;
  ControlRecord& c = **control;
  c.contrlOwner = owner;
  c.contrlRect = *bounds;
  c.contrlMin = min;
  // A max below min is raised to min.
  c.contrlMax = std::max(min, max);
  c.contrlValue = std::clamp(value, c.contrlMin, c.contrlMax);
  c.procID = procID;
  c.contrlRfCon = refCon;
  // Copies the length byte plus that many characters: a length of 5 copies 6 bytes.
  std::memcpy(c.contrlTitle, title, size_t(title[0]) + 1);
  WindowPeek w = owner_of(control);
  // New controls go at the head, so the list runs newest first.
  c.nextControl = w->controlList;
  w->controlList = control;
  if (visible) ShowControl(control);
  return control;
}

// 'CNTL': bounds, value, visible, maximum, minimum, procID, refCon, title; big-endian.
ControlHandle GetNewControl(int16_t controlID, WindowPtr owner) {
  constexpr size_t title_at = 22;
  Handle h = GetResource(four_cc("CNTL"), controlID);
  if (!h || !*h) return nullptr;
  auto data = reinterpret_cast<const Byte*>(*h);
  size_t size = size_t(GetHandleSize(h));
  ControlHandle control = nullptr;
  // The length byte must lie inside the data and the whole title must fit: a title of length 5
  // needs at least 28 bytes.
  if (size > title_at && size >= title_at + 1 + data[title_at]) {
    Rect bounds = {be16(data), be16(data + 2), be16(data + 4), be16(data + 6)};
    Str255 title;
    std::memcpy(title, data + title_at, size_t(data[title_at]) + 1);
    // Each half is taken as unsigned, so a negative low word cannot spread into the high half.
    SRefCon refCon = int32_t(uint32_t(uint16_t(be16(data + 18))) << 16 | uint16_t(be16(data + 20)));
    // The fields are value at 8, visible at 10, maximum at 12, minimum at 14 and procID at 16.
    control = NewControl(owner, &bounds, title, data[10] != 0, be16(data + 8), be16(data + 14), be16(data + 12),
                         be16(data + 16), refCon);
  }
  // The resource is released whether or not a control was made; the title was already copied out.
  ReleaseResource(h);
  return control;
}

void DisposeControl(ControlHandle control) {
  if (!control) return;
  // Hiding first erases and invalidates a visible control's rectangle before its record is freed.
  HideControl(control);
  unlink(control);
  DisposeHandle(reinterpret_cast<Handle>(control));
}

void KillControls(WindowPtr window) {
  auto w = reinterpret_cast<WindowPeek>(window);
  while (w->controlList) DisposeControl(w->controlList);
}

void dispose_window_controls(WindowPtr window) {
  WindowPeek w = reinterpret_cast<WindowPeek>(window);
  // Frees the records without hiding, erasing or changing ports; the next link is read before each
  // handle is freed.
  while (ControlHandle control = w->controlList) {
    w->controlList = (**control).nextControl;
    DisposeHandle(reinterpret_cast<Handle>(control));
  }
}

void Draw1Control(ControlHandle control) {
  if (!control) return;
  const ControlRecord& c = **control;
  const control_definition* def = definition_of(c.procID);
  // Draws nothing for a hidden control or a procID of no known kind.
  if (!shown(c) || !def) return;
  control_port port(control);
  def->draw(c);
}

// The list is newest first; drawn oldest first so that newer controls lie on top.
void UpdateControls(WindowPtr window, RgnHandle update_region) {
  // The list is singly linked, so it is copied to be walked backwards.
  std::vector<ControlHandle> controls;
  for (ControlHandle c = reinterpret_cast<WindowPeek>(window)->controlList; c; c = (**c).nextControl)
    controls.push_back(c);
  for (auto c = controls.rbegin(); c != controls.rend(); ++c)
    if (!update_region || RectInRgn(&(***c).contrlRect, update_region)) Draw1Control(*c);
}

void DrawControls(WindowPtr window) { UpdateControls(window, nullptr); }

void ShowControl(ControlHandle control) {
  if (!control) return;
  if (shown(**control)) return;
  (**control).contrlVis = 255;
  Draw1Control(control);
}

void HideControl(ControlHandle control) {
  if (!control) return;
  if (!shown(**control)) return;
  (**control).contrlVis = 0;
  erase(control);
}

void MoveControl(ControlHandle control, int16_t h, int16_t v) {
  if (!control) return;
  bool was_shown = shown(**control);
  // Hiding erases and invalidates the old rectangle. The new position comes from the current
  // top-left: moving left 10, top 20 to (30, 20) offsets by (20, 0).
  HideControl(control);
  Rect& r = (**control).contrlRect;
  OffsetRect(&r, int16_t(h - r.left), int16_t(v - r.top));
  if (was_shown) ShowControl(control);
}

void SizeControl(ControlHandle control, int16_t width, int16_t height) {
  if (!control) return;
  bool was_shown = shown(**control);
  HideControl(control);
  Rect& r = (**control).contrlRect;
  // Width and height are measured from the unchanged top-left.
  r.right = int16_t(r.left + width);
  r.bottom = int16_t(r.top + height);
  if (was_shown) ShowControl(control);
}

void HiliteControl(ControlHandle control, int16_t state) {
  if (!control) return;
  // The state is truncated to a byte both when compared and when stored; an unchanged state skips
  // the redraw.
  if ((**control).contrlHilite == uint8_t(state)) return;
  (**control).contrlHilite = uint8_t(state);
  redraw(control);
}

int16_t GetControlValue(ControlHandle control) { return control ? (**control).contrlValue : 0; }
void SetControlValue(ControlHandle control, int16_t value) {
  if (control) set_limited(control, value);
}
int16_t GetControlMinimum(ControlHandle control) { return control ? (**control).contrlMin : 0; }
int16_t GetControlMaximum(ControlHandle control) { return control ? (**control).contrlMax : 0; }

void SetControlMinimum(ControlHandle control, int16_t value) {
  if (!control) return;
  ControlRecord& c = **control;
  c.contrlMin = value;
  // Raising the minimum past the maximum raises the maximum too: with min 0, max 10 and value 3, a
  // minimum of 5 gives value 5.
  c.contrlMax = std::max(c.contrlMax, value);
  c.contrlValue = std::clamp(c.contrlValue, c.contrlMin, c.contrlMax);
  redraw(control);
}

void SetControlMaximum(ControlHandle control, int16_t value) {
  if (!control) return;
  ControlRecord& c = **control;
  // A maximum below the minimum becomes the minimum. The control is redrawn even when nothing
  // changed.
  c.contrlMax = std::max(c.contrlMin, value);
  c.contrlValue = std::clamp(c.contrlValue, c.contrlMin, c.contrlMax);
  redraw(control);
}

void SetControlTitle(ControlHandle control, ConstStr255Param title) {
  if (!control) return;
  std::memcpy((**control).contrlTitle, title, size_t(title[0]) + 1);
  redraw(control);
}

void GetControlTitle(ControlHandle control, Str255 title) {
  // Emptied first, so a null control answers an empty title.
  title[0] = 0;
  if (!control) return;
  std::memcpy(title, (**control).contrlTitle, size_t((**control).contrlTitle[0]) + 1);
}

SRefCon GetControlReference(ControlHandle control) { return control ? (**control).contrlRfCon : 0; }
void SetControlReference(ControlHandle control, SRefCon data) {
  if (control) (**control).contrlRfCon = data;
}
void SetControlAction(ControlHandle control, ControlActionProcPtr action) {
  if (control) (**control).contrlAction = action;
}
ControlActionProcPtr GetControlAction(ControlHandle control) { return control ? (**control).contrlAction : nullptr; }
