// Floater records: the image records of image layer items, made, named and released.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// A new floater of height x width with every tile made, linked into no ring: zoom index -1000,
// 72.0 pixels per inch, display fields 2, 2 and 1, empty rings, every selection and floater
// field clear. A zero size makes no grid. None when memory or the tiles fail.
image_record* new_floater_record(int16_t height, int16_t width);

// Lets one holder of an image item go, or frees a group with its members; none does nothing.
// An image record is freed when no other holder is counted (reference_count 0), and then lets go
// of its reference source (a floater source by one holder, a document source by disposal) or
// its pyramid. Shapes are freed through dispose_cruiser instead.
void release_image_record(cruiser* item);

// Names a new floater from item 239 of string list 1 with the current document's next floater
// number (1 without a current document).
void name_new_floater(image_record* floater);
