// The palette's pictures of the current gradation: the preview of its geometry (64 x 64, or
// its middle 64 x 32 band), the strip of its ramp, and the preview spun by a click.
#pragma once

#include "toolbox/types.h"

// Into a pic (a header rectangle, then 32-bit pixels) of 64 columns and 64 or 32 rows; pics of
// other sizes and kinds outside 0-3 are left as they are.
void draw_grad_preview(Handle pic);
// Column j of every row gets ramp entry j x 4096 / columns.
void draw_grad_strip(Handle pic);
// The preview turns while the button is down, and on after its release until the next mouse
// or key press (left in the queue); then the angle it had comes back.
void spin_grad_preview();
