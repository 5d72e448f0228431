// What the interactive transforms share: the selection floated first, and the modeless loop in
// which the transform's dialog stays open while handles are dragged over the document. The menu
// bar is dimmed while it runs; Return or Enter applies, Escape cancels, and events that are
// neither the dialog's nor a press in the document window go to the program's dialog filter,
// which redraws the other windows (the outline again through the redraw procedure).
#pragma once

#include <cstdint>

#include "shell/main_loop/dialog_event_filter.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"

struct image_record;

// A reference floater becomes an ordinary floater, and a selection that does not float yet is
// floated (from the marquee, not copied). False when there is nothing to transform or the float
// failed.
bool float_for_transform(image_record* document);

struct transform_loop {
  DialogPtr dialog;
  // OK or Return: true applies, false keeps the loop going. None: applies.
  bool (*accept)(DialogPtr dialog);
  // Another item of the dialog was hit.
  void (*item_hit)(DialogPtr dialog, int16_t item);
  // A press in the content of the document's window, at the window point (the port is the
  // document window's).
  void (*document_press)(image_record* document, const EventRecord& event, Point window_point);
  dialog_update_proc redraw;
};

enum class transform_answer { applied, cancelled };
// Runs until OK (accepted), Cancel, Return or Enter (accepted), Escape, or the filter's refusal.
// The dialog stays open; the caller closes it and brings the menus back.
transform_answer run_transform_loop(const transform_loop& loop);
// The outline erased while the dialog still covers what it covered, the dialog closed, and the
// document window the port again (so that what the transform invalidates is redrawn).
void close_transform_dialog(image_record* document, DialogPtr dialog, void (*erase_outline)());
