// The Window Manager's side of the Event Manager: activate and update events, the mouse
// region test and the new screen after a resize.
#pragma once

void install_window_events();
