// Window places relative to the frame: the frame's content is the desktop port (the window
// manager's port), so a place kept relative to it survives the frame's own moves.
#pragma once

#include <cstdint>

#include "toolbox/windows.h"

// The top-left corner of the window's content: in global coordinates with global = 1, else
// relative to the top-left of the frame's content.
void window_content_origin(WindowPtr window, int16_t* h, int16_t* v, uint8_t global);
// The reverse: a point relative to the frame's content made global (global = 0), or copied.
void frame_point_to_global(int16_t h, int16_t v, int16_t* gh, int16_t* gv, uint8_t global);
