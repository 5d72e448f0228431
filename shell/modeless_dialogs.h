// The program's own item dispatch for modeless dialogs.
#pragma once

#include "toolbox/dialogs.h"

// event's point is in the dialog's coordinates. A click in an enabled item hits it (a control
// answers what TrackControl answers; an edit field becomes the active one and takes the
// click); keys go to the active edit field, Tab moving to the next one. True when an item was
// hit or a key was taken, with the item in item_hit.
bool modeless_dialog_select(const EventRecord* event, DialogPtr dialog, int16_t* item_hit);
