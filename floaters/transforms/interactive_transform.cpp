/*
 * Supplies the modeless event loop that the interactive transforms run while their dialog stays
 * open, plus the steps before and after it. float_for_transform must succeed first, so that the
 * transform has a floating selection. run_transform_loop then routes each event to one of three
 * places: a key or dialog item, a document-window press for the caller's callback, or the
 * program's dialog filter. close_transform_dialog erases the outline before the dialog goes.
 */
#include "floaters/transforms/interactive_transform.h"

#include "floaters/float_selection.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/selection_state.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/dialog_helpers.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t ok_item = 1, cancel_item = 2;
constexpr UInt32 idle_ticks = 30;

// With no accept procedure, OK always applies.
bool accepted(const transform_loop& loop) { return loop.accept == nullptr || loop.accept(loop.dialog); }

// A press in the content of the current document's window, handed over in its coordinates.
bool document_window_press(const transform_loop& loop, const EventRecord& event) {
  image_record* document = current_document;
  if (event.what != mouseDown || document == nullptr || document->window == nullptr) return false;
  WindowPtr window = nullptr;
  // Only presses in the content of the current document's window qualify. Anything else falls
  // through to the dialog filter.
  if (FindWindow(event.where, &window) != inContent || window != static_cast<WindowPtr>(document->window))
    return false;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(window);
  Point local = event.where;
  GlobalToLocal(&local);
  // The press counts as handled even when the loop has no document_press handler.
  if (loop.document_press != nullptr) loop.document_press(document, event, local);
  SetPort(saved);
  return true;
}

}  // namespace

bool float_for_transform(image_record* document) {
  if (document == nullptr) return false;
  // A reference floater is committed before the selection state is read, so it counts as an
  // ordinary floater.
  document_hooks.commit_reference_floater(document);
  uint8_t marquee = 0, floating = 0;
  if (!selection_state(document, &marquee, &floating)) return false;
  if (floating) return true;
  document->header.selected = 1;
  if (!float_selection(document, marquee != 0, false)) return false;
  // Set only after float_selection succeeds, so a failed float leaves the document not floating.
  floating_of(document) = 1;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  invalidate_image_rect(document, &document->header.bounds);
  adjust_menus_now();
  return true;
}

transform_answer run_transform_loop(const transform_loop& loop) {
  for (;;) {
    EventRecord event;
    // Wakes at least every 30 ticks, so the filter and redraw see idle events about twice a
    // second.
    WaitNextEvent(everyEvent, &event, idle_ticks, nullptr);
    if (event.what == keyDown || event.what == autoKey) {
      const int16_t button = button_of_key(&event);
      if (button == ok_item && accepted(loop)) return transform_answer::applied;
      if (button == cancel_item) return transform_answer::cancelled;
      // An OK key refused by accept is swallowed. Keys that map to no button go on to the dialog.
      if (button != 0) continue;
    }
    // OS events skip the dialog handling and reach the filter.
    if (event.what != osEvt && IsDialogEvent(&event)) {
      DialogPtr hit_dialog = nullptr;
      int16_t item = 0;
      // Events that belong to any other dialog are dropped.
      if (!DialogSelect(&event, &hit_dialog, &item) || hit_dialog != loop.dialog) continue;
      if (item == ok_item) {
        if (accepted(loop)) return transform_answer::applied;
      } else if (item == cancel_item) {
        return transform_answer::cancelled;
      } else if (loop.item_hit != nullptr) {
        loop.item_hit(loop.dialog, item);
      }
      continue;
    }
    if (document_window_press(loop, event)) continue;
    // A refusal from the filter ends the loop as a cancel.
    if (!dialog_event_filter(&event, loop.dialog, false, loop.redraw)) return transform_answer::cancelled;
  }
}

void close_transform_dialog(image_record* document, DialogPtr dialog, void (*erase_outline)()) {
  // Erased first, while the dialog still covers what the outline was drawn over.
  erase_outline();
  DisposeDialog(dialog);
  if (document->window != nullptr) SetPort(static_cast<GrafPtr>(document->window));
}
