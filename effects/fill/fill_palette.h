// The bucket's palette controls: the swatch of the fill source, and the settings that its two
// radio groups show (the fill source and the fill mode). The palettes enter these in their
// control tables and redraw what shows them.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Into a pic (its rectangle, then 32-bit pixels): the primary colour, the gradation's preview,
// or the clone source's pixels under the pic's rectangle when the source reaches its far edges.
void draw_fill_source_swatch(Handle pic);
void set_fill_source(int16_t source);
int16_t get_fill_source();
// Mask mode shows the mask (the frisket drawing mode that paints it).
void set_fill_mode(int16_t mode);
int16_t get_fill_mode();
