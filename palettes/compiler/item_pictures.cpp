// Pictures of layer items. Only image items hold pixels; a blank picture needs only the size.
#include "palettes/compiler/item_pictures.h"

#include "imagestore/layers/layer_items.h"
#include "palettes/pics.h"

// Null for anything that is not an image item; item_pic and item_mask_pic8 pass that null on.
image_record* item_image(cruiser* item) { return item->kind == cruiser_image ? image_of(item) : nullptr; }

int16_t item_height(const cruiser* item) { return int16_t(item->bounds.bottom - item->bounds.top); }

int16_t item_width(const cruiser* item) { return int16_t(item->bounds.right - item->bounds.left); }

Handle item_pic(cruiser* item, bool blank) {
  if (blank) {
    Handle pic = new_pic(item_height(item), item_width(item));
    if (pic != nullptr) {
      // The rectangle starts at the origin and spans the item's full height and width, so the fill
      // covers the whole new pic.
      const Rect whole = {0, 0, item_height(item), item_width(item)};
      clobber_fill(pic, &whole, 0x00FFFFFF);
    }
    return pic;
  }
  image_record* image = item_image(item);
  return image != nullptr ? image_to_pic(image) : nullptr;
}

Handle item_mask_pic8(cruiser* item, bool blank) {
  // A blank mask is returned as new_pic8 makes it, with no fill.
  if (blank) return new_pic8(item_height(item), item_width(item));
  image_record* image = item_image(item);
  return image != nullptr ? image_mask_to_pic8(image) : nullptr;
}
