// The frame window's side of the Windows layer on the GTK host: finding the frame by its
// title, bringing it to the front, the depth of its display, and the start-up's error box.
#pragma once

// The frame of this copy, restored when minimised, raised and given the focus.
void bring_frame_to_front();
// Watches the single-instance socket from the host's loop; later copies' requests bring the
// frame to the front.
void watch_single_instance();
// Bits a pixel of the display the frame is on.
int display_depth();
// The stop box of a failed start-up, owned by the frame.
void show_initialization_error(const char* caption, const char* text);
// A pen (tablet stylus) is attached to the display's seat.
bool pen_attached();
