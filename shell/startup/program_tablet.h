// The pen tablet: its driver opened at start-up and closed at quit; what the tablet reports.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

extern uint8_t tablet_open;
extern uint8_t tablet_has_tilt;
extern uint8_t tablet_tilt_as_angles;
extern const uint8_t* tablet_record;  // the driver's record while it is open

// Opens the driver; with a tablet, the eraser end's brush state is made.
void init_tablet();
// The driver reports the eraser end in use.
bool eraser_end_in_use();
void close_tablet();
