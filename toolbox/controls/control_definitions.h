// Control definitions: how each kind of control is drawn and where its parts lie, chosen by
// the kind in the control's procID. Drawing goes into the current port, the owner's.
#pragma once

#include "toolbox/controls.h"

struct control_definition {
  void (*draw)(const ControlRecord& c);
  int16_t (*hit)(const ControlRecord& c, Point pt);  // the part under the point, or 0
};

// None for a procID of no known kind.
const control_definition* definition_of(int16_t procID);

// Scroll bars: the thumb's rectangle for the control's value, and the range of positions its
// leading edge may take along the bar.
bool is_vertical(const ControlRecord& c);
Rect thumb_rect(const ControlRecord& c);
void thumb_travel(const ControlRecord& c, int16_t* first, int16_t* last);
