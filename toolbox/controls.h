// The Control Manager: push buttons, check boxes, radio buttons and scroll bars in a window's
// control list, drawn by a table of control definitions chosen by the procID, and tracked
// while the mouse button is down. Rectangles are in the owner window's local coordinates.
#pragma once

#include "toolbox/windows.h"

using ControlPtr = struct ControlRecord*;
// Called while TrackControl follows an arrow or page part with the mouse inside it.
using ControlActionProcPtr = void (*)(ControlHandle control, int16_t part);
// TrackControl's action argument that asks for the control's own action procedure.
inline const ControlActionProcPtr use_control_action = reinterpret_cast<ControlActionProcPtr>(intptr_t(-1));

struct ControlRecord {
  ControlHandle nextControl;
  WindowPtr contrlOwner;
  Rect contrlRect;
  uint8_t contrlVis;     // 255 visible, 0 hidden
  uint8_t contrlHilite;  // 0 plain, a part code highlighted, 255 inactive
  int16_t contrlValue;
  int16_t contrlMin;
  int16_t contrlMax;
  int16_t procID;  // the definition (its kind times 16 plus the variation)
  ControlActionProcPtr contrlAction;
  SRefCon contrlRfCon;
  Str255 contrlTitle;
};

enum : int16_t {
  pushButProc = 0,
  checkBoxProc = 1,
  radioButProc = 2,
  useWFont = 8,  // the title in the window's font rather than the system font
  scrollBarProc = 16,
};

// Part codes.
enum : int16_t {
  inButton = 10,
  inCheckBox = 11,
  inUpButton = 20,
  inDownButton = 21,
  inPageUp = 22,
  inPageDown = 23,
  inThumb = 129,
};

enum : uint8_t { control_inactive = 255 };

// Adds the control to the front of the window's list (drawn at once when visible); none when
// memory is short.
ControlHandle NewControl(WindowPtr owner, const Rect* bounds, ConstStr255Param title, Boolean visible,
                         int16_t value, int16_t min, int16_t max, int16_t procID, SRefCon refCon);
// From the 'CNTL' resource of the id; none when it is missing or too short.
ControlHandle GetNewControl(int16_t controlID, WindowPtr owner);
// The calls that take a control do nothing (and answer 0) for none: a dialog item that a
// damaged resource file does not have comes as none.
// Erases the control from its window and frees it.
void DisposeControl(ControlHandle control);
void KillControls(WindowPtr window);
// Frees the window's controls without drawing: for a window that is being closed.
void dispose_window_controls(WindowPtr window);

void DrawControls(WindowPtr window);
void Draw1Control(ControlHandle control);
// Draws the controls that meet the region (local coordinates).
void UpdateControls(WindowPtr window, RgnHandle update_region);
void ShowControl(ControlHandle control);
void HideControl(ControlHandle control);
void MoveControl(ControlHandle control, int16_t h, int16_t v);
void SizeControl(ControlHandle control, int16_t width, int16_t height);
// 0 plain, a part code highlights that part, 255 makes the control inactive.
void HiliteControl(ControlHandle control, int16_t state);

// The part of the visible, active control under the point (local), or 0.
int16_t TestControl(ControlHandle control, Point pt);
// The frontmost visible control of the window under the point and its part, or 0.
int16_t FindControl(Point pt, WindowPtr window, ControlHandle* which);
// Follows the mouse from start until the button comes up: the part highlighted while the
// mouse is in it, the action procedure called again and again for arrows and pages, the
// thumb dragged as a gray outline and the value set where it is released. The part when the
// button came up inside it, else 0. action none: no action; use_control_action: the
// control's own.
int16_t TrackControl(ControlHandle control, Point start, ControlActionProcPtr action);

// Values are kept within the minimum and maximum; a maximum below the minimum becomes the
// minimum. Changes redraw the control.
int16_t GetControlValue(ControlHandle control);
void SetControlValue(ControlHandle control, int16_t value);
int16_t GetControlMinimum(ControlHandle control);
void SetControlMinimum(ControlHandle control, int16_t value);
int16_t GetControlMaximum(ControlHandle control);
void SetControlMaximum(ControlHandle control, int16_t value);
void SetControlTitle(ControlHandle control, ConstStr255Param title);
void GetControlTitle(ControlHandle control, Str255 title);
SRefCon GetControlReference(ControlHandle control);
void SetControlReference(ControlHandle control, SRefCon data);
void SetControlAction(ControlHandle control, ControlActionProcPtr action);
ControlActionProcPtr GetControlAction(ControlHandle control);
