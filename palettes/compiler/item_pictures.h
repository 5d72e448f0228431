// The pictures the compiler takes from an artwork document's layer items: an image item's
// pixels, its mask, or a blank picture of its size.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct cruiser;
struct image_record;

// The image of an image item; none for a group or a shape.
image_record* item_image(cruiser* item);
int16_t item_height(const cruiser* item);
int16_t item_width(const cruiser* item);
// The item's pixels as a pic, or a white pic of its size (blank); none when memory is short or
// the item holds no pixels.
Handle item_pic(cruiser* item, bool blank);
// The item's mask as a pic8, or an empty pic8 of its size (blank).
Handle item_mask_pic8(cruiser* item, bool blank);
