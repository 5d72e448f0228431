/*
 * Draws the bucket palette's swatch and keeps its two settings. A swatch is a pic handle laid out
 * as four int16 values (top, left, bottom, right) followed by 32-bit pixels, and
 * draw_fill_source_swatch fills those pixels by the current source. The setters ignore values out
 * of range, and mask mode also switches the frisket drawing mode.
 */
#include "effects/fill/fill_palette.h"

#include "brush/clone_source.h"
#include "effects/fill/fill_sources.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "materials/current_colours.h"
#include "materials/gradations/grad_previews.h"

namespace {

constexpr int16_t mask_drawing_mode = 1;

struct pic_area {
  Rect rect;
  uint32_t* pixels;
};

pic_area area_of(Handle pic) {
  const auto* header = reinterpret_cast<const int16_t*>(*pic);
  // The pixels start right after the four int16 values, 8 bytes in.
  return {{header[0], header[1], header[2], header[3]}, reinterpret_cast<uint32_t*>(*pic + 4 * sizeof(int16_t))};
}

}  // namespace

void draw_fill_source_swatch(Handle pic) {
  if (pic == nullptr || *pic == nullptr) return;
  const pic_area area = area_of(pic);
  const int16_t width = int16_t(area.rect.right - area.rect.left), height = int16_t(area.rect.bottom - area.rect.top);
  if (width <= 0 || height <= 0) return;
  switch (fill_settings.source) {
    case fill_from_gradation: draw_grad_preview(pic); return;
    case fill_from_clone: {
      image_record* source = clone_source_image;
      // The clone source must contain the pic's rectangle; otherwise the pixels are left as they
      // were.
      if (source == nullptr || source->height < area.rect.bottom || source->width < area.rect.right) return;
      for (int16_t y = 0; y < height; ++y)
        read_pixel_row(&source->image_grid, int16_t(area.rect.top + y), area.rect.left, width, area.pixels + y * width);
      return;
    }
    default:
      // Rows are width pixels apart, with no padding.
      fill_primary_swatch(area.pixels, width, width, height, {});
      return;
  }
}

void set_fill_source(int16_t source) {
  // A source outside the known range leaves the setting unchanged.
  if (source >= fill_from_colour && source <= fill_from_clone) fill_settings.source = source;
}
int16_t get_fill_source() { return fill_settings.source; }

void set_fill_mode(int16_t mode) {
  if (mode < fill_mode_colour || mode > fill_mode_mask_region) return;
  fill_mode = mode;
  // Mask mode also sets the frisket drawing mode, so the mask shows.
  if (mode == fill_mode_mask) document_hooks.apply_frisket_drawing_mode(mask_drawing_mode);
}
int16_t get_fill_mode() { return fill_mode; }
