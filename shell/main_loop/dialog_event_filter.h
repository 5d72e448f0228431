// The filter through which movable modal dialogs pass the events that are not theirs: clicks
// in other windows, updates, activates, the stylus turned over and the idle time. Palettes and
// floating windows keep working while such a dialog is up; document and model windows only
// redraw.
#pragma once

#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"

// Called for an update of the current document window while the dialog is up, after the
// window's own drawing (a dialog that previews on the document redraws its preview there).
using dialog_update_proc = void (*)(EventRecord* event);

// Handles the event for the dialog and keeps the dialog the front, highlighted window. The flag
// is not used. Always answers true.
bool dialog_event_filter(EventRecord* event, DialogPtr dialog, bool flag, dialog_update_proc update_proc);

// Hands an event that is not the dialog's own to dialog_event_filter, then makes it a null event
// for the toolbox's dialog loop and sets the port back to the dialog (the filter leaves it at the
// window it drew).
void pass_event_to_program(DialogPtr dialog, EventRecord* event);
