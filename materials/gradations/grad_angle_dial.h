// The gradation palette's angle dial and its read-outs: dragging the pointer sets the angle,
// or with Command on a spiral gradation winds the spiral's turns; the read-out shows the angle
// in degrees, or the turns while they are wound.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct grad_dial_state {
  bool spiral_drag = false;  // Command held on a spiral: the dial winds the turns
  Fixed pointer_angle = 0;   // shown while winding
};
extern grad_dial_state grad_dial;

// The angle of the point round the dial's centre, counter-clockwise from the right, 0 to 2 pi.
Fixed grad_dial_angle(const Rect& dial, Point where);
// The turns wound between two pointer angles: a step across the 0 / 2 pi line counts the short
// way round.
Fixed grad_spiral_wound(Fixed from, Fixed to);
// Follows the mouse from a press on the dial while the button is down.
void track_grad_angle(const Rect& dial, Point where, bool command);
// Where the dial's marker is centred: 6 pixels inside the dial's edge at the shown angle.
Point place_grad_angle_marker(const Rect& dial);
// The read-outs: the angle in whole degrees (0 to 359), or "%4.1f" turns while winding; the name.
void format_grad_angle(Str255 text);
void format_grad_name(Str255 text);
