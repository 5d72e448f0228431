// The XOR oval of the selection tool's oval rubber band, inscribed in a rectangle of the current
// document, drawn in its window over the view.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Removes the oval drawn last (when one is shown) and, unless erase_only, draws the oval of r
// (image pixels) and remembers it. Drawn twice the same, the screen is as it was.
void xor_oval_marquee(const Rect* r, uint8_t erase_only);
// Whether an oval is shown now.
bool oval_marquee_shown();
