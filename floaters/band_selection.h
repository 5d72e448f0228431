// The selecting band of the floater adjuster: a rectangle dragged over empty canvas selects every
// layer item it touches.
#pragma once

#include "shell/rects.h"
#include "toolbox/events/events.h"

struct cruiser;
struct image_record;

// The band from the press (the event point local to the current document's window) to the
// release; with toggle (Shift) each item touched flips its selection. A band smaller than three
// window pixels both ways selects nothing.
void rubber_band_select(EventRecord* event, bool toggle);
// Selects (or with toggle flips) every visible item of the container whose layer bounds touch
// rect (16.16 image values, horizontal first), entering open groups; then the current
// document's selection follows the selected items.
void select_items_in_rect(cruiser* container, const long_rect& rect, bool toggle);
