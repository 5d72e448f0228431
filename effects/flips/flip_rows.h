// Mirroring pixels: the rows of a rectangle in place (colour bytes only, so a marquee's mask
// stays where it was) and a whole floater (whole pixels, its mask moving with it).
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

enum class flip_status : uint8_t { done, no_memory, cancelled };

// Mirrors every row of the rectangle left to right, or exchanges its rows top to bottom; the
// mask byte of every pixel stays where it was. The step saved for undo before is taken back and
// dropped on a cancel; on no_memory nothing was changed and the caller reports it.
flip_status flip_rows_rgb(image_record* image, const Rect& rect);
flip_status flip_rows_vertical_rgb(image_record* image, const Rect& rect);

// The same over the whole floater with all four bytes of every pixel.
flip_status flip_floater_rows(image_record* floater, bool horizontal);
