/*
 * Builds the texel source through which a texture image is sampled. It carries the image's size
 * and wrap settings and callbacks that read rows from the image or wet-paint grid and blend wet
 * paint over them. When the document has layer items, a further callback lays each visible item
 * that contains the point over the sampled block through that item's own pixel compositing.
 * Missing shape images are rasterized first.
 */
#include "scene3d/render/image_texels.h"

#include <initializer_list>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/pixels/row_blends.h"
#include "scene3d/render/texel_sampling.h"

namespace {

// Reads from the wet-paint grid when asked for it, else from the image grid; row, column and count
// are narrowed to 16 bits.
void read_image_row(const texel_source& source, int16_t grid, int32_t row, int32_t column, int32_t count,
                    uint32_t* pixels) {
  image_record* image = source.image;
  read_pixel_row(grid == wet_grid_pixels ? &image->wet_grid : &image->image_grid, int16_t(row), int16_t(column),
                 int16_t(count), pixels);
}

// Wet paint over the image the way the document window shows it.
void blend_wet_paint(uint32_t* pixels, const uint32_t* wet, int32_t count) {
  blend_row_by_curve(pixels, wet, int16_t(count), 1);
}

// u and v are 16.16 texel coordinates, so the rectangle's sides are shifted into that form; the
// right and bottom edges are excluded.
bool contains(const Rect& r, int32_t u, int32_t v) {
  return int64_t(r.top) << 16 <= v && v < int64_t(r.bottom) << 16 && int64_t(r.left) << 16 <= u &&
         u < int64_t(r.right) << 16;
}

// The raw block of an item's image at (u, v) relative to the item, laid over block through
// composite (the item's row function).
template <typename Composite>
void lay_over(image_record* item_image, int32_t u, int32_t v, texel_block& block, Composite composite) {
  texel_source source;
  image_texel_source(item_image, source);
  texel_block item;
  sample_texel_bilinear(source, image_grid_pixels, u, v, item);
  // Each of the block's four texels receives the matching item texel through composite.
  for (int i = 0; i < 2; ++i) {
    composite(&block.top[i], item.top[i]);
    composite(&block.bottom[i], item.bottom[i]);
  }
}

// A shape's fill and stroke images, rendered again (with the renderer's margin setting at 0)
// when one that is painted has none.
void cache_shape(cruiser* shape, bool filled, bool stroked) {
  image_record** fill_slot = layer_neighbours.paint_of(shape, 0).cached_image;
  image_record** stroke_slot = layer_neighbours.paint_of(shape, 1).cached_image;
  // Nothing is rendered when each painted part already has its image; if one is missing, both
  // slots are replaced.
  if ((!filled || *fill_slot) && (!stroked || *stroke_slot)) return;
  int32_t* setting = layer_neighbours.shape_renderer_setting;
  // The setting is restored after rasterizing, so only this rendering sees 0.
  const int32_t saved = *setting;
  *setting = 0;
  image_record* fill = nullptr;
  image_record* stroke = nullptr;
  layer_neighbours.rasterize_shape(shape, &fill, &stroke);
  *setting = saved;
  for (image_record** slot : {fill_slot, stroke_slot})
    if (*slot) dispose_image_record(*slot);
  *fill_slot = fill;
  *stroke_slot = stroke;
}

// The document's visible layer items that contain the point, bottom first, over the block.
void composite_layer_items(const texel_source& source, int32_t u, int32_t v, texel_block& block) {
  cruiser& document = source.image->header;
  layer_walk walk;
  begin_layer_walk(&walk, &document.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    if ((item->flags & item_hidden) || !contains(item->bounds, u, v)) continue;
    // This is the point relative to the item, still in 16.16: u of 5.5 texels over an item whose
    // left is 2 gives 3.5.
    const int32_t item_u = u - (int32_t(item->bounds.left) << 16), item_v = v - (int32_t(item->bounds.top) << 16);
    if (item->kind == cruiser_image) {
      image_record* floater = image_of(item);
      lay_over(floater, item_u, item_v, block,
               [&](uint32_t* under, uint32_t over) { composite_item_pixel(floater, under, over); });
      continue;
    }
    if (item->kind != cruiser_shape) continue;
    const bool filled = item->flags & shape_filled;
    // A stroke counts only with a positive width.
    const bool stroked = (item->flags & shape_stroked) && layer_neighbours.paint_of(item, 1).width > 0;
    if (!filled && !stroked) continue;
    cache_shape(item, filled, stroked);
    // Index 0 is the fill and 1 the stroke, so the stroke lands over the fill.
    for (uint8_t stroke = 0; stroke < 2; ++stroke) {
      image_record* image = *layer_neighbours.paint_of(item, stroke).cached_image;
      if (!image) continue;
      lay_over(image, item_u, item_v, block,
               [&](uint32_t* under, uint32_t over) { composite_shape_pixel(item, under, over, stroke); });
    }
  }
}

}  // namespace

bool image_texel_source(image_record* image, texel_source& source) {
  // A null image leaves source untouched and returns false; otherwise source is reset first, so
  // callbacks that are not set stay null.
  if (!image) return false;
  source = {};
  source.image = image;
  source.width = image->width;
  source.height = image->height;
  source.wrap_on = image->wrap_on;
  source.wrap_kind = image->wrap_kind;
  source.wrap_shift = image->wrap_offset;
  source.mask_editing = image->mask_editing;
  source.wet_shown = image->wet_shown;
  source.read_row = read_image_row;
  // Layer compositing is hooked only when the document has child items.
  if (!ring_is_empty(&image->header.children)) source.composite_layers = composite_layer_items;
  source.blend_wet = blend_wet_paint;
  return true;
}
