// The Event Manager: the event queue that the host's input fills, the calls that take events
// out of it (GetNextEvent, WaitNextEvent), the mouse and keyboard state, and the tick clock.
// Activate and update events come from the Window Manager through window_event_source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/host/host.h"
#include "toolbox/types.h"

struct MacRegion;
using RgnHandle = MacRegion**;

using EventKind = UInt16;
using EventMask = UInt16;
using EventModifiers = UInt16;

enum : EventKind {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  diskEvt = 7,
  activateEvt = 8,
  osEvt = 15,
};

enum : EventMask {
  mDownMask = 1 << mouseDown,
  mUpMask = 1 << mouseUp,
  keyDownMask = 1 << keyDown,
  keyUpMask = 1 << keyUp,
  autoKeyMask = 1 << autoKey,
  updateMask = 1 << updateEvt,
  diskMask = 1 << diskEvt,
  activMask = 1 << activateEvt,
  osMask = 1 << osEvt,
  everyEvent = 0xFFFF,
};

enum : EventModifiers {
  activeFlag = 0x0001,
  btnState = 0x0080,  // set while the mouse button is up
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
};

enum : UInt32 {
  charCodeMask = 0x000000FF,
  keyCodeMask = 0x0000FF00,
  osEvtMessageMask = 0xFF000000,
  mouseMovedMessage = 0xFA,      // operating-system event kind, in bits 24-31 of the message
  stylusEndChangedFlags = 0x0C,  // bits 2 and 3 of a mouse-moved message: the pen was turned over
};

struct EventRecord {
  EventKind what;
  uintptr_t message;  // wide enough for the WindowPtr of update and activate events
  UInt32 when;
  Point where;
  EventModifiers modifiers;
};
using event_record = EventRecord;

// The event queue, walkable from its header without taking events out.
struct QElem {
  QElem* qLink;
  SInt16 qType;
};
using QElemPtr = QElem*;

struct QHdr {
  SInt16 qFlags;
  QElemPtr qHead;
  QElemPtr qTail;
};
using QHdrPtr = QHdr*;

enum : SInt16 { evType = 4 };

struct EvQEl {
  EvQEl* qLink;
  SInt16 qType;
  EventKind evtQWhat;
  UInt32 evtQMessage;
  UInt32 evtQWhen;
  Point evtQWhere;
  EventModifiers evtQModifiers;
};
using EvQElPtr = EvQEl*;

// The queue holds this many events; posting to a full queue drops the oldest.
constexpr int event_queue_capacity = 64;

QHdrPtr GetEvQHdr();
OSErr PostEvent(EventKind eventNum, UInt32 eventMsg);
// Posts like PostEvent and hands back the queue element, so that the caller can change it.
OSErr PPostEvent(EventKind eventCode, UInt32 eventMsg, EvQElPtr* qEl);
// Removes the queued events of whichMask up to the first one of stopMask.
void FlushEvents(EventMask whichMask, EventMask stopMask);

Boolean GetNextEvent(EventMask eventMask, EventRecord* theEvent);
// Sleeps up to sleep ticks; with a mouse region, the mouse outside it ends the wait with the
// mouse-moved operating-system event.
Boolean WaitNextEvent(EventMask eventMask, EventRecord* theEvent, UInt32 sleep, RgnHandle mouseRgn);
Boolean EventAvail(EventMask eventMask, EventRecord* theEvent);
Boolean GetOSEvent(EventMask mask, EventRecord* theEvent);
Boolean OSEventAvail(EventMask mask, EventRecord* theEvent);

Boolean Button();
Boolean StillDown();
Boolean WaitMouseUp();
// The mouse as of the last input taken (StillDown and Button take input), in the current
// port's coordinates.
void GetMouse(Point* mouseLoc);

// The keys held down: key code k is bit (k mod 8) of byte (k div 8).
using KeyMap = UInt8[16];
void GetKeys(KeyMap theKeys);

UInt32 TickCount();
void Delay(UInt32 numTicks, UInt32* finalTicks);
UInt32 GetDblTime();
UInt32 GetCaretTime();
void SysBeep(SInt16 duration);

// The porting library's message pump: handles what the host has waiting, runs tick tasks.
void pump_host_messages();
// The same from a long operation that only looks for Command-period: a script goes on during it
// only when it times its input against the operation with a wait.
void pump_during_operation();

// The pen's axes from the last pointer input, for the tablet layer.
host_tablet_axes current_tablet_axes();

// What the Window Manager adds: activate events are taken before the queue, update events
// after it. A source answers true when it has an event of the mask; with take it also
// counts the event as delivered.
struct window_event_source {
  Boolean (*activate)(EventMask mask, EventRecord* event, bool take);
  Boolean (*update)(EventMask mask, EventRecord* event, bool take);
  void (*screen_resized)(int16_t width, int16_t height);
};
void set_window_event_source(const window_event_source* source);

// Region tests for WaitNextEvent's mouse region, supplied by QuickDraw.
using region_contains_proc = bool (*)(RgnHandle region, Point global);
void set_region_contains_proc(region_contains_proc proc);

// The program's clipboard conversion procedure: selector and six arguments. The Event Manager
// calls it with selector 3 when the program goes to the back and with selector 4 and the
// look-at-clipboard flag when it comes to the front.
using clipboard_convert_proc_ptr = Boolean (*)(intptr_t selector, intptr_t arg2, intptr_t arg3,
                                                intptr_t arg4, intptr_t arg5, intptr_t arg6,
                                                intptr_t arg7);
void set_clipboard_convert_proc(clipboard_convert_proc_ptr proc);
enum : intptr_t {
  clipboard_to_scrap_selector = 0,    // (format, context, handle or 0, -, -, size out)
  clipboard_from_scrap_selector = 1,  // (-, -, -, type, bytes, size in)
  clipboard_size_selector = 2,        // (format): counts a change of the host clipboard
  clipboard_suspend_selector = 3,
  clipboard_resume_selector = 4,      // (look at the clipboard)
};
// The host clipboard's formats as the callback names them: a bitmap, a packed bitmap.
enum : intptr_t { clipboard_bitmap_format = 2, clipboard_dib_format = 8 };

// Asked when the host window is closed or a script quits: true when the program may end.
using quit_request_proc = Boolean (*)();
void set_quit_request_proc(quit_request_proc proc);

// Files dropped on the host window, handed over in drop order by the program's own loop.
using dropped_files_proc = void (*)(const std::vector<std::string>& paths);
void set_dropped_files_proc(dropped_files_proc proc);

// Back to the state at start: empty queue, no keys or button, no tick tasks, no hooks.
void events_reset();
