// The mask blur streamed through rows of bytes: the same passes and the same bytes as the grid
// passes of box_blur, each row read from the grid once and written back once.
#pragma once

#include "imagestore/image/image_record.h"

// Blurs the mask of the grid around *r by the 16.16 radius and sets *r to the area that may
// have changed, as box_blur does; progress and Command-period are checked after each row
// written. False, with nothing done, when its row buffers cannot be had or the lines would
// leave the 16-bit range: then the grid passes do the work.
bool blur_mask_streamed(Rect* r, Fixed radius, image_record* image, uint8_t grid, bool interruptible);
