#include "shell/main_loop/event_loop.h"

#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/main_loop/window_objects.h"
#include "shell/messages.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"

main_loop_state main_loop;
bool leave_main_loop = false;

namespace {

const main_loop_services no_services = {};
const main_loop_services* services = &no_services;

// What a pass does after the event: it ends, or it waits again for the rest of a sleep.
enum class pass_step { done, wait_again };

constexpr uint8_t backspace_char = 8;
constexpr uint8_t paste_function_char = 0x10;
constexpr uint8_t paste_function_key = 0x76;

WindowPtr event_window(const EventRecord* event) { return reinterpret_cast<WindowPtr>(event->message); }

bool is_stylus_event(const EventRecord* event) {
  return event->what == osEvt && (event->message >> 24) == mouseMovedMessage;
}

// The window's local origin in global coordinates; the current port is kept.
Point local_origin(WindowPtr window) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  Point origin = {0, 0};
  LocalToGlobal(&origin);
  SetPort(saved);
  return origin;
}

void idle_work(EventRecord* event) {
  main_loop.idle_sleep = idle_work_sleep;
  if (!main_loop.quitting && main_loop.in_front) {
    uint32_t sleep = uint32_t(int32_t(idle_adjust_cursor(event)));
    if (sleep < main_loop.idle_sleep) main_loop.idle_sleep = sleep;
  }
  if (tile_io_error_pending) {
    report_error(tile_write_failed_message);
    tile_io_error_pending = false;
  }
  if (!main_loop.in_front || TickCount() > main_loop.last_input_tick + idle_after_ticks) main_loop.idle_flag = 1;
  const bool write_back_off = services->tile_write_back_off();
  if (main_loop.idle_flag && !write_back_off && write_oldest_dirty_tile() && main_loop.in_front)
    main_loop.idle_sleep = 0;
  if (!main_loop.quitting && main_loop.idle_sleep > 0 && current_document) services->text_tool_idle();
}

pass_step idle_path(EventRecord* event) {
  main_loop.idle_sleep = idle_work_sleep;
  for (window_object* at = window_object_ring->next; at != window_object_ring; at = at->next) {
    if (!at->wants_idle) continue;
    // The answer is signed; a negative one compares as a large sleep and is not taken.
    uint32_t sleep = uint32_t(int32_t(at->idle(at, event)));
    if (sleep < main_loop.idle_sleep) main_loop.idle_sleep = sleep;
    return pass_step::done;
  }
  uint32_t now = TickCount();
  uint32_t wake = main_loop.wait_start_tick + main_loop.wait_sleep;
  if (int32_t(wake - now) > 0) {
    main_loop.idle_sleep = wake - now;
    return pass_step::wait_again;
  }
  idle_work(event);
  return pass_step::done;
}

void key_path(EventRecord* event) {
  uint8_t character = event->message & charCodeMask;
  uint8_t key_code = (event->message & keyCodeMask) >> 8;
  bool command = event->modifiers & cmdKey;
  if (command || (character == paste_function_char && key_code == paste_function_key))
    services->check_scrap_changed();
  if (command && !(event->modifiers & (shiftKey | optionKey))) {
    if (event->what == autoKey) return;
    if (character != backspace_char && character != 'g' && character != 'G') {
      services->set_undo_items();
      int32_t choice = MenuKey(character);
      services->do_menu_command(choice, event->modifiers);
      return;
    }
  }
  services->image_key_shortcuts(event);
}

// A document window's update stays pending while a drag in a document or a colour pick on a
// model runs.
bool update_waits(const EventRecord* event) {
  window_object* object = window_record(event_window(event));
  if (!object || !is_kind_of(object, document_window_class)) return false;
  return services->any_modal_state() || services->model_color_pick_active();
}

bool is_hilited(WindowPtr window) { return reinterpret_cast<WindowPeek>(window)->hilited; }

// The window that commands address when it is the current document or model window; none
// otherwise.
WindowPtr active_content() {
  WindowPtr active = services->active_content_window();
  if (!active) return nullptr;
  return active == services->current_document_window() || active == services->current_model_window() ? active
                                                                                                   : nullptr;
}

// Highlighted, and a document's mode buttons redrawn to match.
void show_as_active(WindowPtr window) {
  if (!is_hilited(window)) HiliteWindow(window, true);
  if (window == services->current_document_window()) services->draw_window_mode_buttons(window);
}

void update_tool_palette() {
  services->update_tool_palette_for_window();
}

void update_path(EventRecord* event) {
  WindowPtr window = event_window(event);
  window_object* object = window_record(window);
  BeginUpdate(window);
  SetPort(window);
  if (object) object->update(object, event);
  EndUpdate(window);
}

// An activate event, once the window's slot ran: the active document or model window shows as
// active while no dialog or alert lies in front (the front window's kind is positive).
void activate_path(EventRecord* event) {
  if (window_object* object = window_record(event_window(event))) object->activate(object, event);
  WindowPtr front = FrontWindow();
  WindowPtr active = active_content();
  if ((event->modifiers & activeFlag) && active && !is_hilited(active) && front &&
      reinterpret_cast<WindowPeek>(front)->windowKind > 0) {
    show_as_active(active);
    update_tool_palette();
  }
  services->adjust_menus();
}

void mouse_up_path(EventRecord* event) {
  if (mouse_up_object) mouse_up_object->mouse_up(mouse_up_object, event);
  main_loop.last_mouse_up_time = event->when;
}

pass_step dispatch(EventRecord* event) {
  switch (event->what) {
    case nullEvent:
      return idle_path(event);
    case mouseDown:
      do_mouse_down(event, true);
      main_loop.last_mouse_down_time = event->when;
      return pass_step::done;
    case mouseUp:
      mouse_up_path(event);
      return pass_step::done;
    case keyDown:
    case autoKey:
      key_path(event);
      return pass_step::done;
    case updateEvt:
      if (update_waits(event)) return idle_path(event);
      update_path(event);
      return pass_step::done;
    case activateEvt:
      activate_path(event);
      return pass_step::done;
    case osEvt:
      if (!is_stylus_event(event)) return pass_step::done;
      if ((event->message & stylusEndChangedFlags) == stylusEndChangedFlags) switch_stylus_end();
      if (main_loop.wait_sleep != 0) {
        idle_work(event);
        return pass_step::done;
      }
      return idle_path(event);
    default:
      return pass_step::done;
  }
}

// Saves the brush settings of the end put down and restores those of the end taken up; a
// block that cannot be had skips both, and the end is recorded all the same.
void swap_brush_states(Ptr* save_into, Ptr restore_from) {
  if (!*save_into) *save_into = NewPtrClear(brush_state_size);
  if (!*save_into) return;
  services->save_brush_state(*save_into);
  if (restore_from) services->restore_brush_state(restore_from);
}

}  // namespace

void set_main_loop_services(const main_loop_services* installed) { services = installed ? installed : &no_services; }
const main_loop_services& installed_main_loop_services() { return *services; }

void adjust_program_menus() {
  services->adjust_menus();
}

bool main_loop_start() {
  // The stylus ends' brush states stay: the tablet opened before the loop starts and made the
  // eraser end's.
  const Ptr tip_state = main_loop.tip_brush_state, eraser_state = main_loop.eraser_brush_state;
  main_loop = {};
  main_loop.tip_brush_state = tip_state;
  main_loop.eraser_brush_state = eraser_state;
  main_loop.in_front = 1;
  main_loop.tip_in_use = 1;
  main_loop.mouse_region = NewRgn();
  main_loop.claimed_region = NewRgn();
  leave_main_loop = false;
  if (main_loop.mouse_region && main_loop.claimed_region) return true;
  main_loop_end();
  return false;
}

void main_loop_end() {
  if (main_loop.mouse_region) DisposeRgn(main_loop.mouse_region);
  if (main_loop.claimed_region) DisposeRgn(main_loop.claimed_region);
  main_loop.mouse_region = main_loop.claimed_region = nullptr;
}

void main_event_loop() {
  while (!leave_main_loop) main_loop_pass();
}

void main_loop_pass() {
  EventRecord event = {};
  if (!main_loop.quitting && main_loop.idle_sleep > 0) compute_mouse_region(main_loop.last_mouse_point);
  pass_step step;
  do {
    main_loop.wait_start_tick = TickCount();
    main_loop.wait_sleep = main_loop.idle_sleep;
    WaitNextEvent(everyEvent, &event, main_loop.idle_sleep, main_loop.mouse_region);
    main_loop.idle_sleep = 0;
    bool input = event.what != nullEvent && !is_stylus_event(&event);
    if (input || main_loop.was_input) {
      main_loop.idle_flag = 0;
      main_loop.last_input_tick = TickCount();
    }
    main_loop.was_input = input;
    step = dispatch(&event);
    // The host's quit, once agreed, ends the wait at once: the pass ends with it.
  } while (step == pass_step::wait_again && !leave_main_loop);
}

void do_mouse_down(EventRecord* event, bool change_focus) {
  (void)change_focus;  // the keyboard focus stays with the one host window here
  mouse_up_object = nullptr;
  WindowPtr window = nullptr;
  int16_t part = FindWindow(event->where, &window);
  window_object* object = window_record(window);
  switch (part) {
    case inMenuBar: {
      SetCursor(&arrow_cursor);
      services->check_scrap_changed();
      services->set_undo_items();
      int32_t choice = MenuSelect(event->where);
      services->do_menu_command(choice, event->modifiers);
      break;
    }
    case inContent:
      if (!object) break;
      SetPort(window);
      GlobalToLocal(&event->where);
      mouse_up_object = object;
      object->click(object, event);
      break;
    case inDrag:
      if (object) object->drag(object, event);
      break;
    case inGrow:
      if (object) object->grow(object, event);
      break;
    case inGoAway:
      SetCursor(&arrow_cursor);
      if (TrackGoAway(window, event->where) && object) object->close(object);
      break;
    case inZoomIn:
    case inZoomOut:
      SetCursor(&arrow_cursor);
      if (TrackBox(window, event->where, part) && object) object->zoom(object, part == inZoomOut);
      break;
    default:
      break;
  }
}

void drain_mouse_events() {
  EventRecord event;
  while (GetNextEvent(mDownMask | mUpMask, &event)) {
    if (event.what == mouseDown) {
      do_mouse_down(&event, false);
      main_loop.last_mouse_down_time = event.when;
    } else {
      mouse_up_path(&event);
    }
  }
}

void compute_mouse_region(Point global) {
  WindowPtr under = nullptr;
  FindWindow(global, &under);
  SetEmptyRgn(main_loop.claimed_region);
  Point point = global;
  if (under) {
    SetPort(under);
    GlobalToLocal(&point);
  }
  for (window_object* at = window_object_ring->next; at != window_object_ring; at = at->next) {
    if (EmptyRgn(reinterpret_cast<GrafPtr>(at->window)->visRgn)) continue;
    int16_t answer = at->mouse_region(at, point, at->window == under, main_loop.mouse_region);
    if (answer <= no_mouse_region) continue;
    Point origin = local_origin(at->window);
    OffsetRgn(main_loop.mouse_region, origin.h, origin.v);
    if (answer == mouse_inside_region) return;
    UnionRgn(main_loop.claimed_region, main_loop.mouse_region, main_loop.claimed_region);
  }
  // The whole screen, not the desktop alone: the menu bar is drawn on the screen here, where it
  // was outside the frame's client area, and a mouse resting on it must not end every wait.
  RectRgn(main_loop.mouse_region, &GetWMgrPort()->portRect);
  DiffRgn(main_loop.mouse_region, main_loop.claimed_region, main_loop.mouse_region);
}

int16_t idle_adjust_cursor(EventRecord* event) {
  int16_t sleep = 100;
  if (current_document) sleep = services->document_cursor_idle();
  // The next mouse region is made around this point, also over the desktop and the menu bar:
  // a region left around an older point would not hold the mouse, and every wait would end
  // at once with another mouse-moved event.
  main_loop.last_mouse_point = event->where;
  WindowPtr window = nullptr;
  int16_t part = FindWindow(event->where, &window);
  if (!window) {
    SetCursor(&arrow_cursor);
    return sleep;
  }
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  GlobalToLocal(&event->where);
  SetPort(saved);
  window_object* object = window_record(window);
  if ((part == inContent || part == inGrow) && object) object->adjust_cursor(object, event);
  else SetCursor(&arrow_cursor);
  return sleep;
}

void resume_application(bool import_clipboard) {
  main_loop.in_front = 1;
  if (import_clipboard) services->check_scrap_changed();
  hilite_floating_windows(true);
  if (WindowPtr active = active_content()) show_as_active(active);
  update_tool_palette();
}

void suspend_application() {
  main_loop.in_front = 0;
  services->export_clipboard();
  hilite_floating_windows(false);
  for (WindowPeek peek = reinterpret_cast<WindowPeek>(FrontWindow()); peek; peek = peek->nextWindow) {
    WindowPtr at = reinterpret_cast<WindowPtr>(peek);
    window_object* object = window_record(at);
    if (!object || !is_kind_of(object, document_window_class | model_window_class)) continue;
    if (is_hilited(at)) HiliteWindow(at, false);
    if (is_kind_of(object, document_window_class)) services->draw_window_mode_buttons(at);
  }
}

void switch_stylus_end() {
  bool eraser = services->eraser_end_in_use();
  if (eraser && main_loop.tip_in_use) {
    swap_brush_states(&main_loop.tip_brush_state, main_loop.eraser_brush_state);
    main_loop.tip_in_use = 0;
  } else if (!eraser && !main_loop.tip_in_use) {
    swap_brush_states(&main_loop.eraser_brush_state, main_loop.tip_brush_state);
    main_loop.tip_in_use = 1;
  }
}

void repaint_window(WindowPtr window) {
  BeginUpdate(window);
  SetPort(window);
  EventRecord event = {};
  event.what = updateEvt;
  event.message = reinterpret_cast<uintptr_t>(window);
  if (window_object* object = window_record(window)) object->update(object, &event);
  EndUpdate(window);
}

bool is_double_click(const EventRecord* event) { return GetDblTime() + main_loop.last_mouse_up_time > event->when; }
