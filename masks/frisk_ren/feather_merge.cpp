// The merge of a feathered frisket's blurred mask.
#include "masks/frisk_ren/feather_merge.h"

#include "toolbox/memory.h"

uint8_t merged_mask(uint8_t m, uint8_t s, bool inverted) {
  int32_t k = 255 - s;
  if (!inverted) {
    if (k == 255) return 0;
    return s < 255 ? uint8_t(m - (k * m) / 255) : m;
  }
  if (k == 255) return 255;
  return k ? uint8_t((255 - m) * k / 255 + m) : m;
}

bool merge_feathered_mask(const mask_rows& scratch, const mask_rows& image, const Rect& r, const frisket_shape* f) {
  int16_t width = int16_t(r.right - r.left);
  if (width <= 0) return true;
  auto* blurred = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * width));
  auto* line = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * width));
  bool merged = blurred && line;
  bool inverted = f->flags & frisket_inverted;
  for (int16_t y = r.top; merged && y < r.bottom; y++) {
    scratch.read(scratch.grid, y, r.left, width, blurred);
    image.read(image.grid, y, r.left, width, line);
    for (int16_t i = 0; i < width; i++)
      line[i] = with_mask_byte(line[i], merged_mask(mask_byte(line[i]), mask_byte(blurred[i]), inverted));
    image.write(image.grid, y, r.left, width, line);
  }
  if (blurred) DisposePtr(reinterpret_cast<Ptr>(blurred));
  if (line) DisposePtr(reinterpret_cast<Ptr>(line));
  return merged;
}
