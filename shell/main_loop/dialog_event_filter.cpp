/*
 * Routes the events that a movable modal dialog does not handle itself. Idle and stylus events
 * update the preview cursor. Clicks go by window part to floating windows' slots, to the dialog's
 * preview scrolling, or to a beep. Updates are drawn through the window objects and the dialog's
 * update_proc, and activates only turn the document and model windows off. After every event the
 * dialog is made the front, highlighted window again.
 */
#include "shell/main_loop/dialog_event_filter.h"

#include "shell/dialog_helpers.h"
#include "shell/main_loop/event_loop.h"
#include "shell/main_loop/window_objects.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/sliders.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

WindowPtr event_window(const EventRecord* event) { return reinterpret_cast<WindowPtr>(event->message); }
bool is_hilited(WindowPtr window) { return reinterpret_cast<WindowPeek>(window)->hilited; }

// A click in a palette or another floating window runs its click slot; a preview that shows
// the paper or the current colours is redrawn when the click changed them.
void floating_window_click(window_object* object, EventRecord* event) {
  const main_loop_services& services = installed_main_loop_services();
  // The preview inputs are noted before the click and compared after it, so a click that changed
  // the paper or colours redraws the preview.
  services.note_preview_inputs();
  SetPort(object->window);
  GlobalToLocal(&event->where);
  // mouse_up_object sends the coming mouse-up to this window. click_from_dialog is 1 only while
  // the slot runs, so the slot can tell the click came through a dialog.
  mouse_up_object = object;
  main_loop.click_from_dialog = 1;
  object->click(object, event);
  main_loop.click_from_dialog = 0;
  if (services.preview_inputs_changed()) invalidate_preview();
}

void drag_dialog(DialogPtr dialog, const EventRecord* event) {
  Rect bounds = (**GetGrayRgn()).rgnBBox;
  // The dialog is kept at least 4 pixels inside the desktop's bounding box.
  InsetRect(&bounds, 4, 4);
  DragWindow(dialog, event->where, &bounds);
  mark_monochrome_sliders();
  SetPort(dialog);
  draw_default_ring(dialog);
}

void filter_mouse_down(EventRecord* event, DialogPtr dialog) {
  WindowPtr window = nullptr;
  const int16_t part = FindWindow(event->where, &window);
  // The dialog itself never counts as a window object here; only other windows get their slots
  // run.
  window_object* object = window && window != dialog ? window_record(window) : nullptr;
  switch (part) {
    case inContent:
      if (object) {
        // Clicks in document or model windows are dropped without a beep while the dialog is up.
        if (!is_kind_of(object, document_window_class | model_window_class)) floating_window_click(object, event);
      } else if (window == dialog) {
        track_preview_scroll(event);
      } else {
        // A click in the content of a window without a record only beeps.
        SysBeep(1);
      }
      return;
    case inDrag:
      if (object) object->drag(object, event);
      else if (window == dialog) drag_dialog(dialog, event);
      else SysBeep(1);
      return;
    case inGrow:
      if (object) object->grow(object, event);
      return;
    case inGoAway:
      // Closing a window is refused while the dialog is up: the click only beeps.
      SetCursor(&arrow_cursor);
      SysBeep(1);
      return;
    case inZoomIn:
    case inZoomOut:
      SetCursor(&arrow_cursor);
      // Zooming is allowed: the box is tracked, and the slot runs if the mouse is released inside
      // it.
      if (TrackBox(window, event->where, part) && object) object->zoom(object, part == inZoomOut);
      return;
    // The menu bar, the desktop and any other part only beep.
    default:
      SysBeep(1);
  }
}

void filter_update(EventRecord* event, DialogPtr dialog, dialog_update_proc update_proc) {
  WindowPtr window = event_window(event);
  window_object* object = window_record(window);
  BeginUpdate(window);
  SetPort(window);
  if (object) object->update(object, event);
  // The dialog's drawing over the current document runs inside BeginUpdate/EndUpdate, after the
  // window's own drawing, so it is clipped to the update region and lies on top.
  if (update_proc && window == installed_main_loop_services().current_document_window())
    update_proc(event);
  EndUpdate(window);
  // The ring is drawn after EndUpdate, so it is not clipped to the dialog's update region.
  if (window == dialog) {
    SetPort(dialog);
    draw_default_ring(dialog);
  }
}

// The dialog took the activation: the document or model window that had it shows it no more.
void filter_activate(const EventRecord* event) {
  const main_loop_services& services = installed_main_loop_services();
  WindowPtr document = services.current_document_window();
  // Only another window that is still highlighted is turned off; a document window also redraws
  // its mode buttons to look inactive.
  if (document && document != event_window(event) && is_hilited(document)) {
    HiliteWindow(document, false);
    services.draw_window_mode_buttons(document);
  }
  WindowPtr model = services.current_model_window();
  if (model && model != event_window(event) && is_hilited(model)) HiliteWindow(model, false);
}

bool is_stylus_event(const EventRecord* event) {
  // The high byte of an osEvt's message gives its kind; a mouse-moved one is taken as the stylus.
  return event->what == osEvt && (event->message >> 24) == mouseMovedMessage;
}

}  // namespace

bool dialog_event_filter(EventRecord* event, DialogPtr dialog, bool, dialog_update_proc update_proc) {
  switch (event->what) {
    case nullEvent:
      preview_cursor(event);
      break;
    case mouseDown:
      filter_mouse_down(event, dialog);
      break;
    case updateEvt:
      filter_update(event, dialog, update_proc);
      break;
    case activateEvt:
      filter_activate(event);
      break;
    case osEvt:
      if (!is_stylus_event(event)) break;
      // With both flag bits set, the stylus was turned over, so the brush settings of its two ends
      // are swapped.
      if ((event->message & stylusEndChangedFlags) == stylusEndChangedFlags) switch_stylus_end();
      preview_cursor(event);
      break;
    default:
      break;
  }
  // Any event may leave another window in front or the dialog unhighlighted; selecting it again
  // keeps it modal.
  if (FrontWindow() != dialog || !is_hilited(dialog)) SelectWindow(dialog);
  return true;
}

void pass_event_to_program(DialogPtr dialog, EventRecord* event) {
  dialog_event_filter(event, dialog, true, nullptr);
  event->what = nullEvent;
  SetPort(dialog);
}
