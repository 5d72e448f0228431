// Regions as pictures hold them: rgnSize, rgnBBox, and for a region that is not a rectangle
// its scan lines: each a line number, then the positions where the inside turns on or off
// compared with the line above, then 0x7FFF; a final 0x7FFF ends the list.
#pragma once

#include <pixman.h>

#include "toolbox/quickdraw/pictures/picture_bytes.h"

// Appends the region's record, big-endian.
void region_encode(const pixman_region32_t* shape, picture_bytes* out);
// Reads a whole record (size bytes, its rgnSize included). False when it is damaged: shorter
// than its rgnSize says, lines out of order, not ended, or beyond a million rectangles.
bool region_decode(const uint8_t* data, size_t size, pixman_region32_t* out);
