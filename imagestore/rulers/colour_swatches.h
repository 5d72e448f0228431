// The colour swatches of the guide and grid dialogs: a 0xRRGGBB colour painted inside its
// item, framed in black, and chosen with the colour picker.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"

// Paints the swatch rectangle inset by 1 in the colour and frames it in black.
void draw_colour_swatch(DialogPtr dialog, const Rect& swatch, uint32_t colour);
// The colour picker with item prompt of string list 1, starting at *colour; true with *colour
// changed when confirmed.
bool pick_swatch_colour(int16_t prompt, uint32_t* colour);
