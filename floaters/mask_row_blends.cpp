// Row blends by the mask byte and by the low byte.
#include "floaters/mask_row_blends.h"

#include <algorithm>

#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "toolbox/memory.h"

namespace {

constexpr uint32_t low_byte = 0xFF;

}  // namespace

void blend_row_by_alpha(uint32_t* dst_row, const uint32_t* src_row, int16_t count, bool use_dst_alpha) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t weigher = use_dst_alpha ? dst_row[i] : src_row[i];
    // The mask byte is scaled to 0..65535 by 257 (255 × 257 = 65535); the blend weight is 65535 -
    // w, so mask 0x80 gives w 32896 and weight 32639, about half way.
    const uint32_t w = (weigher >> 24) * 257;
    dst_row[i] = blend_pixels(dst_row[i], src_row[i], 65535 - w) | (weigher & pixel_mask_bits);
  }
}

void blend_row_by_low_byte(uint32_t* dst_row, const uint32_t* src_row, int16_t count, bool use_dst_weight) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t weigher = use_dst_weight ? dst_row[i] : src_row[i];
    const uint32_t w = (weigher & low_byte) * 257;
    // The low byte of the blend is cleared and replaced by the weighing pixel's byte.
    dst_row[i] = (blend_pixels_argb(dst_row[i], src_row[i], 65535 - w) & ~low_byte) | (weigher & low_byte);
  }
}

void blend_plugin_result_rect(image_record* document, const Rect& rect) {
  Rect r = rect;
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, document->height);
  r.right = std::min(r.right, document->width);
  // A rectangle that is empty after clipping returns before any buffer is allocated.
  if (r.bottom <= r.top || r.right <= r.left) return;
  const int16_t count = int16_t(r.right - r.left);
  auto* saved = reinterpret_cast<uint32_t*>(NewPtr(Size(count) * 4));
  if (saved == nullptr) return;
  auto* result = reinterpret_cast<uint32_t*>(NewPtr(Size(count) * 4));
  if (result == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(saved));
    return;
  }
  for (int16_t y = r.top; y < r.bottom; ++y) {
    read_pixel_row(&document->image_grid, y, r.left, count, result);
    read_saved_pixel_row(document, y, r.left, count, saved);
    // The plug-in's row is the source, weighed by its own mask byte, and the saved row is the
    // destination; the blend lands in saved, which is then written back to the image.
    blend_row_by_alpha(saved, result, count, false);
    write_pixel_row(&document->image_grid, y, r.left, count, saved);
  }
  DisposePtr(reinterpret_cast<Ptr>(result));
  DisposePtr(reinterpret_cast<Ptr>(saved));
}
