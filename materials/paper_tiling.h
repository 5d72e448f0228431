// Tiling a pixel map over a rectangle: how paper previews show a paper of any size.
#pragma once

#include "toolbox/quickdraw.h"

// Copies the pixel map from its top-left corner, again and again, across rect of the
// destination bits (dither copy, no mask); the copies along the right and bottom edges are cut
// at the rectangle's edge.
void tile_pixmap_into_rect(PixMapHandle pixmap, const Rect& rect, const BitMap* bits);
