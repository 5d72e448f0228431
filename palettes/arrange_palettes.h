// Arrange Palettes: every palette back in its arranged shape, the colour palette and the brush
// palette down a column at the screen's right edge, the tools to the left of the brushes, the
// controls palette at the bottom left with the colour-set window above it.
#pragma once

#include "palettes/palette_records.h"

// The palette's shown page drawn again from its controls' values.
void sync_palette(palette_record* palette);
void arrange_palettes();
