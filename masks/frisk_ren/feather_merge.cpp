// The merge of a feathered frisket's blurred mask.
#include "masks/frisk_ren/feather_merge.h"

#include "toolbox/memory.h"

namespace {

// x / 255 for x up to 255 x 255, without a division.
inline uint32_t divided_by_255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// With k = 255 - s the blurred coverage, a normal frisket lowers m by k / 255 of itself (k =
// 255 gives 0, k = 0 keeps m) and an inverted one raises it by k / 255 of what is left (k =
// 255 gives 255): one expression each covers the ends too.
template <bool inverted>
inline uint32_t merged(uint32_t m, uint32_t s) {
  const uint32_t k = 255 - s;
  return inverted ? divided_by_255((255 - m) * k) + m : m - divided_by_255(k * m);
}

// One row: the mask bytes of line merged with those of blurred, the colours kept. Branch-free,
// so that the loop vectorises.
template <bool inverted>
void merge_row(const uint32_t* __restrict blurred, uint32_t* __restrict line, int32_t width) {
  for (int32_t i = 0; i < width; i++)
    line[i] = (line[i] & 0x00FF'FFFFu) | merged<inverted>(line[i] >> 24, blurred[i] >> 24) << 24;
}

}  // namespace

uint8_t merged_mask(uint8_t m, uint8_t s, bool inverted) {
  return uint8_t(inverted ? merged<true>(m, s) : merged<false>(m, s));
}

bool merge_feathered_mask(const mask_rows& scratch, const mask_rows& image, const Rect& r, const frisket_shape* f) {
  int16_t width = int16_t(r.right - r.left);
  if (width <= 0) return true;
  auto* blurred = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * width));
  auto* line = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * width));
  bool merged_all = blurred && line;
  bool inverted = f->flags & frisket_inverted;
  for (int16_t y = r.top; merged_all && y < r.bottom; y++) {
    scratch.read(scratch.grid, y, r.left, width, blurred);
    image.read(image.grid, y, r.left, width, line);
    if (inverted) merge_row<true>(blurred, line, width);
    else merge_row<false>(blurred, line, width);
    image.write(image.grid, y, r.left, width, line);
  }
  if (blurred) DisposePtr(reinterpret_cast<Ptr>(blurred));
  if (line) DisposePtr(reinterpret_cast<Ptr>(line));
  return merged_all;
}
