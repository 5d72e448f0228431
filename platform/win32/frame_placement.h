// The frame window's place on the desktop, as the Windows side reads and sets it (the window
// rectangle, minimised, maximised). The frame is the host's window; without a host it is
// nowhere: an empty rectangle, neither minimised nor maximised.
#pragma once

#include "toolbox/types.h"

struct frame_placement {
  Rect rect;  // desktop pixels: top, left, bottom, right
  bool minimised;
  bool maximised;
};
frame_placement get_frame_placement();
// Moves and sizes the frame without changing its order, redrawing or activating it.
void set_frame_rect(const Rect& rect);
void maximise_frame();
