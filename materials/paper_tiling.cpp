/*
 * Steps across the rectangle in tile-sized strides, copying the pixel map from its top-left corner
 * each time, and crops the last column and row to the rectangle.
 */
#include "materials/paper_tiling.h"

#include <algorithm>

void tile_pixmap_into_rect(PixMapHandle pixmap, const Rect& rect, const BitMap* bits) {
  const Rect bounds = (**pixmap).bounds;
  const int32_t tile_height = bounds.bottom - bounds.top, tile_width = bounds.right - bounds.left;
  // An empty pixel map would give a stride of 0 and never end the loops.
  if (tile_height <= 0 || tile_width <= 0) return;
  const BitMap* source = reinterpret_cast<const BitMap*>(*pixmap);
  for (int32_t top = rect.top; top < rect.bottom; top += tile_height) {
    for (int32_t left = rect.left; left < rect.right; left += tile_width) {
      const Rect destination = {int16_t(top), int16_t(left), int16_t(std::min<int32_t>(top + tile_height, rect.bottom)),
                                int16_t(std::min<int32_t>(left + tile_width, rect.right))};
      // The source is cut to the destination's size, so nothing is scaled: a 64-wide tile over a
      // 100-wide rectangle copies 64 and then 36 pixels.
      const Rect from = {bounds.top, bounds.left, int16_t(bounds.top + destination.bottom - destination.top),
                         int16_t(bounds.left + destination.right - destination.left)};
      CopyBits(source, bits, &from, &destination, ditherCopy, nullptr);
    }
  }
}
