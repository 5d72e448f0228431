// The pen tablet: its driver opened at start-up and closed at quit; what the tablet reports.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

extern uint8_t tablet_open;
extern uint8_t tablet_has_tilt;
extern uint8_t tablet_tilt_as_angles;
extern const uint8_t* tablet_record;  // the driver's record while it is open

void init_tablet();
void close_tablet();
