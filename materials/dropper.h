// The dropper: a click in a document picks the colour under the mouse into the chosen colour,
// and keeps picking while the mouse moves with the button down.
#pragma once

#include "toolbox/events/events.h"

struct image_record;

// Picks the colour at the event's point (local to the image's window): the colour through all
// visible layers, or with shift a grey of the pixel's mask byte; the drag then follows the mouse.
void dropper_mouse_down(EventRecord* event, image_record* image);
bool dropper_dragging();
// Picks again when the mouse has moved since the last pick, with the shift state of the click.
void dropper_mouse_drag();
void dropper_mouse_up();

// Installs the dropper as the document windows' click and drag.
void install_dropper();
