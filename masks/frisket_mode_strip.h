// The frisket mode strip: a row of three pictures that opens under a document window's mode
// button while the mouse is held; the cell under the pointer at release becomes the mode.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int16_t mode_strip_width = 158, mode_strip_height = 54, mode_strip_cell = 52;
constexpr int16_t paint_mode_pictures = 7, view_mode_pictures = 12;

// The cell of a horizontal position in the strip, held to 0..2.
int16_t mode_strip_cell_at(int16_t h);
// The strip's global rectangle for a window's port rectangle given in global coordinates,
// moved back onto the screen when it lies partly off it.
Rect place_mode_strip(const Rect& global_port, const Rect& screen, int16_t menu_bar_height);
// which 0: the paint mode; 1: the view mode. Runs until the button is released.
void frisket_mode_popup(int16_t which);
