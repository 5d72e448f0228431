// The colour picker: a dialog that shows the colour being chosen beside the one it started
// from, with a slider and a field (0 to 255) for each of red, green and blue.
#pragma once

#include "toolbox/quickdraw.h"

// where (0, 0) or (-1, -1) centres the dialog below the menu bar. True when the user chose
// OK, with the colour in outColor; a channel the user left alone keeps its 16-bit value.
Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor, RGBColor* outColor);
