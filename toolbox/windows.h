// The Window Manager: the window list over the desktop, window frames drawn by the toolbox for
// each window definition, the visible and update regions, activate and update events, and
// the tracking of drags, size boxes, close and zoom boxes.
//
// A window record begins with its colour port, so a WindowPtr is also a GrafPtr and casts to
// WindowPeek reach the record. Regions of the record (structure, content, update) are global;
// the port's visible region is local, as every port's.
#pragma once

#include "toolbox/events/events.h"
#include "toolbox/quickdraw.h"

using WindowPeek = struct WindowRecord*;
using CWindowPtr = CGrafPtr;
using ControlHandle = struct ControlRecord**;
using SRefCon = intptr_t;  // the reference value holds a pointer

// The zoom box's two states: content rectangles in global coordinates.
struct WStateData {
  Rect userState;
  Rect stdState;
};

struct WindowRecord {
  CGrafPort port;
  int16_t windowKind;
  Boolean visible;
  Boolean hilited;
  Boolean goAwayFlag;  // has a close box
  Boolean spareFlag;   // has a zoom box
  RgnHandle strucRgn;
  RgnHandle contRgn;
  RgnHandle updateRgn;
  int16_t procID;  // the window definition: its family times 16 plus the variation
  Handle dataHandle;  // WStateData
  Str255 title;
  ControlHandle controlList;  // kept by the Control Manager
  WindowPeek nextWindow;
  SRefCon refCon;
};
using CWindowRecord = WindowRecord;
using CWindowPeek = WindowPeek;

// Window definitions (procID). Family 0: documents and dialog frames; family 3: floating
// palettes with a small title bar. Variation 8 adds a zoom box.
enum : int16_t {
  documentProc = 0,
  dBoxProc = 1,         // modal dialog: a double frame
  plainDBox = 2,        // a plain 1-pixel frame
  altDBoxProc = 3,      // a frame with a 2-pixel shadow
  noGrowDocProc = 4,    // a document window without a size box
  movableDBoxProc = 5,  // a movable modal dialog: title bar, no boxes
  zoomDocProc = 8,
  zoomNoGrow = 12,
  paletteProc = 48,
  paletteZoomProc = 56,
};

// windowKind: negative for system windows, 2 for dialogs, 8 for windows the program makes.
enum : int16_t { dialogKind = 2, userKind = 8 };

// FindWindow's answers.
enum : int16_t {
  inDesk = 0,
  inMenuBar = 1,
  inSysWindow = 2,
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
  inZoomIn = 7,
  inZoomOut = 8,
};

// DragGrayRgn's axis and its answer when the mouse is released outside the slop rectangle.
enum : int16_t { noConstraint = 0, hAxisOnly = 1, vAxisOnly = 2 };
constexpr int32_t drag_cancelled = int32_t(0x80008000u);

// The "behind" argument that puts a new window in front of all others.
inline const WindowPtr in_front_of_all = reinterpret_cast<WindowPtr>(intptr_t(-1));

// Makes the Window Manager's port over the whole screen and the desktop (the screen less the
// menu bar), paints the desktop, and starts giving the Event Manager activate and update
// events. Call after InitGraf; the host's resize notice runs it again for the new screen.
void InitWindows();
// Whether windows can be shown now: InitWindows has made its port over an open screen.
bool window_manager_ready();
GrafPtr GetWMgrPort();
CGrafPtr GetCWMgrPort();
RgnHandle GetGrayRgn();
int16_t GetMBarHeight();

// NewWindow and NewCWindow make the same colour window. storage none: the record is
// allocated (and freed by DisposeWindow). None when memory is short.
WindowPtr NewWindow(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, SRefCon refCon);
CWindowPtr NewCWindow(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible,
                      int16_t procID, WindowPtr behind, Boolean goAwayFlag, SRefCon refCon);
// From the 'WIND' resource of the id; none when it is missing or too short, or memory is short.
WindowPtr GetNewWindow(int16_t windowID, void* storage, WindowPtr behind);
CWindowPtr GetNewCWindow(int16_t windowID, void* storage, WindowPtr behind);
// Takes the window off the screen and the list and frees what it holds; DisposeWindow also
// frees the record when NewWindow allocated it.
void CloseWindow(WindowPtr window);
void DisposeWindow(WindowPtr window);

void ShowWindow(WindowPtr window);
void HideWindow(WindowPtr window);
// Shows or hides without changing the highlighting or the active window.
void ShowHide(WindowPtr window, Boolean show);
// Makes the window the active one: in front, highlighted, with activate events.
void SelectWindow(WindowPtr window);
// Brings the window to the front without activating it.
void BringToFront(WindowPtr window);
// Puts the window behind another (none: behind all); the active window sent back gives up
// being active to the new front window.
void SendBehind(WindowPtr window, WindowPtr behind);
void HiliteWindow(WindowPtr window, Boolean hilite);
// The first visible window, or none.
WindowPtr FrontWindow();

int16_t FindWindow(Point where, WindowPtr* window);
// Drags a gray outline of the window; released inside the bounds it moves the window, and
// brings it to the front unless the Command key is down.
void DragWindow(WindowPtr window, Point start, const Rect* bounds);
// Drags a gray outline of the region (in the current port's coordinates) while the button is
// down. The answer is the offset, vertical in the high word and horizontal in the low word,
// or drag_cancelled when the button comes up outside slop.
int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    void (*action)());
// Follows the size box; size_limits holds the smallest (top, left) and largest (bottom,
// right) height and width. The new height in the high word and width in the low word, or 0
// when the size did not change.
int32_t GrowWindow(WindowPtr window, Point start, const Rect* size_limits);
void SizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update);
// Moves the content's top left to (h, v) global, bringing the window to the front if asked.
void MoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front);
// inZoomOut: to the standard state; inZoomIn: back to the user state.
void ZoomWindow(WindowPtr window, int16_t part, Boolean front);
Boolean TrackGoAway(WindowPtr window, Point start);
Boolean TrackBox(WindowPtr window, Point start, int16_t part);

void SetWTitle(WindowPtr window, ConstStr255Param title);
void GetWTitle(WindowPtr window, Str255 title);
void SetWRefCon(WindowPtr window, SRefCon refCon);
SRefCon GetWRefCon(WindowPtr window);

// Update regions of the current port's window, in its local coordinates.
void InvalRect(const Rect* r);
void InvalRgn(RgnHandle rgn);
void ValidRect(const Rect* r);
void ValidRgn(RgnHandle rgn);
// Between them drawing in the window is limited to its update region, which is emptied.
void BeginUpdate(WindowPtr window);
void EndUpdate(WindowPtr window);
void DrawGrowIcon(WindowPtr window);

// Draws the frame of the window where clobbered (global) meets its visible structure and adds
// the visible content there to the update region; none paints the desktop.
void PaintOne(WindowPtr window, RgnHandle clobbered);
void PaintBehind(WindowPtr start, RgnHandle clobbered);
void CalcVis(WindowPtr window);
void CalcVisBehind(WindowPtr start, RgnHandle clobbered);
// The current port's clip region less the structures of the visible windows in front of
// the window, within the desktop.
void ClipAbove(WindowPtr window);
