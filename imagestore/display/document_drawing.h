// Drawing an image document into its window, tile by tile: each tile converted for display, the
// layer items laid over it, the grid over them, and the guides last.
#pragma once

#include "imagestore/image/image_record.h"
#include "toolbox/quickdraw.h"

// Draws rect of the image (none: the whole image). With a region the drawing may stop before a
// tile when the user acts: the window areas of the tiles left undrawn join the region and the
// result is true. Without one it never stops. Turned views go to draw_rotated_picture.
bool draw_document_view(image_record* image, const Rect* rect, RgnHandle region);
// The same for a turned view: band by band, each tile scan-converted and sampled at the nearest
// pixel; the corners outside the image show the window background colour.
bool draw_rotated_picture(image_record* image, const Rect* rect, RgnHandle region);
