#include <cstring>

#include "toolbox/events/event_queue.h"
#include "toolbox/events/events.h"
#include "toolbox/events/keyboard.h"
#include "toolbox/events/message_hook.h"
#include "toolbox/events/retrace.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/screen.h"

namespace {
// What the host has told about the mouse and keyboard so far.
struct input_state {
  Point mouse;
  bool button_down;
  EventModifiers key_modifiers;  // Command, Shift, Caps Lock, Option, Control
  KeyMap keys;
  host_tablet_axes tablet;
  bool pen_eraser;  // the pen's end in its last input: a change is reported as an event
};

input_state state = {};
bool pumping = false;
const window_event_source* window_source = nullptr;
region_contains_proc region_contains = nullptr;
clipboard_convert_proc_ptr clipboard_convert = nullptr;
quit_request_proc quit_request = nullptr;
// A quit request from the host waits for the outermost WaitNextEvent, the program's own loop:
// there no document is being drawn or tracked, and the alerts the quit shows can wait in turn.
bool quit_requested = false;
int wait_depth = 0;
dropped_files_proc dropped_files = nullptr;
message_hook_proc message_hook = nullptr;
void* message_hook_context = nullptr;
bool in_message_hook = false;

// The cursor the host shows; a hidden cursor is shown as transparent pixels.
struct shown_cursor {
  bool valid;
  cursor_image image;
};
shown_cursor host_cursor = {};

// Hands the host the current cursor when it differs from the one it shows.
void show_current_cursor(const host_ops* host) {
  cursor_image image = {};
  current_cursor_image(&image);
  if (host_cursor.valid && std::memcmp(&image, &host_cursor.image, sizeof image) == 0) return;
  host_cursor = {true, image};
  host->show_cursor({16, 16, host_cursor.image.argb, host_cursor.image.hot_spot});
}

bool key_is_down(uint8_t code) { return (state.keys[code >> 3] >> (code & 7)) & 1; }

void set_key(uint8_t code, bool down) {
  if (down) {
    state.keys[code >> 3] |= uint8_t(1u << (code & 7));
  } else {
    state.keys[code >> 3] &= uint8_t(~(1u << (code & 7)));
  }
}

constexpr struct {
  EventModifiers modifier;
  uint8_t key_code;
} modifier_keys[] = {{cmdKey, command_key_code},
                     {shiftKey, shift_key_code},
                     {alphaLock, caps_lock_key_code},
                     {optionKey, option_key_code},
                     {controlKey, control_key_code}};

void set_key_modifiers(EventModifiers modifiers) {
  state.key_modifiers = modifiers & (cmdKey | shiftKey | alphaLock | optionKey | controlKey);
  for (const auto& key : modifier_keys) set_key(key.key_code, (state.key_modifiers & key.modifier) != 0);
}

EventModifiers current_modifiers() { return state.key_modifiers | (state.button_down ? 0 : btnState); }

EventRecord event_now(EventKind what, UInt32 message) {
  return {what, message, TickCount(), state.mouse, current_modifiers()};
}

// The mouse in the current port's coordinates.
Point mouse_in_current_port(Point global) {
  GlobalToLocal(&global);
  return global;
}

void take_pointer(const host_input& input) {
  if (!(input.where == state.mouse)) cursor_mouse_moved();
  state.mouse = input.where;
  set_key_modifiers(input.modifiers);
  if (input.tablet.present && input.tablet.eraser != state.pen_eraser) {
    state.pen_eraser = input.tablet.eraser;
    queue_append(event_now(osEvt, (UInt32(mouseMovedMessage) << 24) | stylusEndChangedFlags));
  }
  state.tablet = input.tablet;
}

void call_clipboard_convert(intptr_t selector, intptr_t flag) {
  if (clipboard_convert) clipboard_convert(selector, flag, 0, 0, 0, 0, 0);
}

// Turns one input of the host into queued events and state.
void take_input(const host_input& input) {
  switch (input.kind) {
    case host_input_kind::mouse_down:
      take_pointer(input);
      state.button_down = true;
      queue_append(event_now(mouseDown, 0));
      break;
    case host_input_kind::mouse_up:
      take_pointer(input);
      state.button_down = false;
      queue_append(event_now(mouseUp, 0));
      break;
    case host_input_kind::mouse_moved:
      take_pointer(input);
      break;
    case host_input_kind::key_down: {
      set_key_modifiers(input.modifiers);
      EventKind what = key_is_down(input.key_code) ? autoKey : keyDown;
      set_key(input.key_code, true);
      queue_append(event_now(what, input.character | (UInt32(input.key_code) << 8)));
      break;
    }
    case host_input_kind::key_up:
      set_key_modifiers(input.modifiers);
      set_key(input.key_code, false);
      queue_append(event_now(keyUp, input.character | (UInt32(input.key_code) << 8)));
      break;
    case host_input_kind::modifiers_changed:
      set_key_modifiers(input.modifiers);
      break;
    case host_input_kind::focus_in:
      // The host clipboard may have changed while the program was in the back.
      call_clipboard_convert(clipboard_size_selector, clipboard_bitmap_format);
      call_clipboard_convert(clipboard_resume_selector, 1);
      break;
    case host_input_kind::focus_out:
      call_clipboard_convert(clipboard_suspend_selector, 0);
      break;
    case host_input_kind::resized:
      if (input.width == the_screen().width && input.height == the_screen().height) break;
      if (screen_open(input.width, input.height) && window_source && window_source->screen_resized) {
        window_source->screen_resized(input.width, input.height);
      }
      break;
    case host_input_kind::quit_request:
      quit_requested = true;
      break;
  }
}

// Shows what was drawn, takes at most one input from the host, and runs the tick tasks for
// the ticks that have passed. Tick tasks that poll the mouse do not pump again.
void pump(host_wait how, uint32_t ticks) {
  const host_ops* host = host_current();
  if (pumping || !host) return;
  pumping = true;
  if (the_screen().pixels) {
    Rect damage = screen_take_damage();
    if (damage.bottom > damage.top && damage.right > damage.left) host->present(damage);
  }
  show_current_cursor(host);
  // While tick tasks are installed a wait lasts at most a tick, so that they run on time.
  if (tick_tasks_installed() && ticks > 1) ticks = 1;
  host_input input;
  if (host->next_input(&input, how, ticks)) take_input(input);
  run_tick_tasks(TickCount());
  pumping = false;
}

bool in_mask(EventKind what, EventMask mask) { return (mask & (1u << what)) != 0; }

// The next event of the mask: activate events first, then the queue, then update events.
bool find_event(EventMask mask, EventRecord* event, bool take, bool window_events) {
  *event = event_now(nullEvent, 0);  // the window sources fill in the kind and the message
  if (window_events && window_source && window_source->activate && in_mask(activateEvt, mask) &&
      window_source->activate(mask, event, take)) {
    return true;
  }
  if (EvQEl* element = queue_find(mask)) {
    *event = queue_event(*element);
    if (take) queue_remove(element);
    return true;
  }
  if (window_events && window_source && window_source->update && in_mask(updateEvt, mask) &&
      window_source->update(mask, event, take)) {
    return true;
  }
  *event = event_now(nullEvent, 0);
  return false;
}

Boolean next_event(EventMask mask, EventRecord* event, bool take, bool window_events) {
  pump(host_wait::poll, 0);
  return find_event(mask, event, take, window_events);
}

// An event handed out, or the null event, shown to the message hook first.
Boolean hand_out(EventRecord* event, Boolean found) {
  if (!message_hook || in_message_hook) return found;
  in_message_hook = true;
  const int pass_on = message_hook(message_hook_context, event);
  in_message_hook = false;
  if (pass_on) return found;
  *event = event_now(nullEvent, 0);
  return false;
}
}  // namespace

OSErr PostEvent(EventKind eventNum, UInt32 eventMsg) { return PPostEvent(eventNum, eventMsg, nullptr); }

OSErr PPostEvent(EventKind eventCode, UInt32 eventMsg, EvQElPtr* qEl) {
  if (eventCode >= 16) return paramErr;
  EvQEl* element = queue_append(event_now(eventCode, eventMsg));
  if (qEl) *qEl = element;
  return noErr;
}

Boolean GetNextEvent(EventMask eventMask, EventRecord* theEvent) {
  return hand_out(theEvent, next_event(eventMask, theEvent, true, true));
}

Boolean EventAvail(EventMask eventMask, EventRecord* theEvent) {
  return next_event(eventMask, theEvent, false, true);
}

Boolean GetOSEvent(EventMask mask, EventRecord* theEvent) { return next_event(mask, theEvent, true, false); }

Boolean OSEventAvail(EventMask mask, EventRecord* theEvent) { return next_event(mask, theEvent, false, false); }

Boolean WaitNextEvent(EventMask eventMask, EventRecord* theEvent, UInt32 sleep, RgnHandle mouseRgn) {
  struct nesting {
    nesting() { ++wait_depth; }
    ~nesting() { --wait_depth; }
  } nested;
  UInt32 start = TickCount();
  pump(host_wait::poll, 0);
  for (;;) {
    // A quit request ends the wait, so that the program's loop sees its answer at once.
    if (quit_requested && wait_depth == 1) {
      quit_requested = false;
      if (quit_request) quit_request();
      *theEvent = event_now(nullEvent, 0);
      return false;
    }
    if (wait_depth == 1 && dropped_files) {
      if (const std::vector<std::string> paths = host_take_dropped_files(); !paths.empty()) dropped_files(paths);
    }
    if (find_event(eventMask, theEvent, true, true)) return hand_out(theEvent, true);
    if (mouseRgn && region_contains && in_mask(osEvt, eventMask) && !region_contains(mouseRgn, state.mouse)) {
      *theEvent = event_now(osEvt, UInt32(mouseMovedMessage) << 24);
      return true;
    }
    UInt32 waited = TickCount() - start;
    if (waited >= sleep || !host_current()) return hand_out(theEvent, false);
    pump(host_wait::idle, sleep - waited);
  }
}

Boolean Button() {
  pump(host_wait::track, 0);
  return state.button_down;
}

Boolean StillDown() {
  pump(host_wait::track, 0);
  return state.button_down && !queue_find(mDownMask | mUpMask);
}

Boolean WaitMouseUp() {
  pump(host_wait::track, 0);
  if (EvQEl* element = queue_find(mDownMask | mUpMask)) {
    if (element->evtQWhat == mouseUp) queue_remove(element);
    return false;
  }
  return state.button_down;
}

// The position as of the last input taken: tracking loops take input through StillDown or
// Button, so that each pass sees each step of the mouse once.
void GetMouse(Point* mouseLoc) {
  if (!pumping) run_tick_tasks(TickCount());
  *mouseLoc = mouse_in_current_port(state.mouse);
}

void GetKeys(KeyMap theKeys) { std::memcpy(theKeys, state.keys, sizeof(KeyMap)); }

UInt32 TickCount() {
  const host_ops* host = host_current();
  return host ? UInt32(host->ticks()) : 0;
}

void Delay(UInt32 numTicks, UInt32* finalTicks) {
  UInt32 start = TickCount();
  for (UInt32 waited = 0; waited < numTicks && host_current(); waited = TickCount() - start) {
    pump(host_wait::pause, numTicks - waited);
  }
  if (finalTicks) *finalTicks = TickCount();
}

UInt32 GetDblTime() {
  const host_ops* host = host_current();
  return host ? host->double_click_ticks() : 0;
}

UInt32 GetCaretTime() {
  const host_ops* host = host_current();
  return host ? host->caret_ticks() : 0;
}

void SysBeep(SInt16) {
  if (const host_ops* host = host_current()) host->beep();
}

void pump_host_messages() { pump(host_wait::poll, 0); }
void pump_during_operation() { pump(host_wait::busy, 0); }

host_tablet_axes current_tablet_axes() { return state.tablet; }

void set_window_event_source(const window_event_source* source) { window_source = source; }
void set_region_contains_proc(region_contains_proc proc) { region_contains = proc; }
void set_clipboard_convert_proc(clipboard_convert_proc_ptr proc) { clipboard_convert = proc; }
void set_quit_request_proc(quit_request_proc proc) { quit_request = proc; }
void set_dropped_files_proc(dropped_files_proc proc) { dropped_files = proc; }

void install_message_hook(message_hook_proc hook, void* context) {
  message_hook = hook;
  message_hook_context = context;
}
void remove_message_hook() { install_message_hook(nullptr, nullptr); }

void events_reset() {
  queue_reset();
  state = {};
  host_cursor = {};
  pumping = false;
  quit_requested = false;
  window_source = nullptr;
  region_contains = nullptr;
  clipboard_convert = nullptr;
  quit_request = nullptr;
  dropped_files = nullptr;
  remove_message_hook();
  in_message_hook = false;
  tick_tasks_reset(TickCount());
}
