// Services beside the view transform: invalidating an image rectangle, reading one pixel with
// the document's wrap-around, padding the tile margins beyond the image, and the image area the
// view shows.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// Set by a caller just before get_pixel_wrapped and cleared right after: the pixel comes from
// the wet layer.
extern uint8_t sample_second_grid;

// The window area of an image rectangle (none: the whole image) is redrawn at the next update;
// the 3D views showing the image re-shade it. The document's window stays the port.
void invalidate_image_rect(image_record* image, const Rect* rect);
// With a current document whose wet layer holds paint: its edit_bounds are invalidated.
void invalidate_mask_bounds();

// The pixel at (x, y), wrapped by the image's wrap setting or clamped to the image. From the wet
// layer while sample_second_grid is set: a tile without a stored copy, and a pixel of 0, read
// as 0xFFFFFFFF.
uint32_t get_pixel_wrapped(image_record* image, int16_t x, int16_t y);
// The pixel at the point clamped to the image, as saved in the newest undo record's first shadow
// grid; only for an image whose undo ring is not empty.
uint32_t get_undo_pixel_clamped(image_record* image, int16_t x, int16_t y);

// The pixels of the last tile column and row beyond the image take the window background
// colour, opaque, so that a whole tile shows the background there.
void pad_tile_margins(image_record* image);

// The rectangle of image pixels that visible_image_rect shows.
void visible_image_bounds(const image_record* image, Rect* rect);
