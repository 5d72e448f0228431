// The colour of the picture, or of the layer items alone, at one point.
#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/pixels/pixel_rows.h"

namespace {

constexpr uint32_t no_item_colour = 0xFFFFFFFF;

uint32_t pixel_of(image_record* image, int16_t x, int16_t y) { return layer_neighbours.get_pixel_wrapped(image, x, y); }

bool contains(const Rect& r, int16_t x, int16_t y) {
  return y >= r.top && y < r.bottom && x >= r.left && x < r.right;
}

// How a shape's layer without a cached image is applied where the point lies on it: blended
// through its row function, or put in place of what is there.
enum class paint_rule { blend, replace };

// A shape's fill and then its stroke at document point (x, y): from the cached images where
// they exist, else from the shape's outline and colours.
void apply_shape(cruiser* shape, int16_t x, int16_t y, uint32_t* colour, paint_rule rule) {
  const int16_t local_x = int16_t(x - shape->bounds.left), local_y = int16_t(y - shape->bounds.top);
  const long_point point = {int32_t(x) << 16, int32_t(y) << 16};
  for (uint8_t stroke = 0; stroke < 2; ++stroke) {
    const shape_paint paint = layer_neighbours.paint_of(shape, stroke);
    if (*paint.cached_image != nullptr) {
      composite_item_pixel(*paint.cached_image, colour, pixel_of(*paint.cached_image, local_x, local_y));
      continue;
    }
    const bool painted = stroke ? (shape->flags & shape_stroked) : (shape->flags & shape_filled);
    if (!painted || paint.opacity == 0) continue;
    const bool inside = stroke ? layer_neighbours.point_in_shape_stroke(point, shape)
                               : layer_neighbours.point_in_shape(point, shape);
    if (!inside) continue;
    if (rule == paint_rule::replace)
      *colour = paint.colour;
    else
      composite_shape_pixel(shape, colour, paint.colour, stroke);
  }
}

// Every visible item of holder's tree that covers document point (x, y), bottom first.
void apply_items_at(cruiser* holder, int16_t x, int16_t y, uint32_t* colour, paint_rule rule) {
  layer_walk walk;
  begin_layer_walk(&walk, &holder->children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    if ((item->flags & item_hidden) || !contains(item->bounds, x, y)) continue;
    if (item->kind == cruiser_image) {
      image_record* image = image_of(item);
      composite_item_pixel(image, colour,
                           pixel_of(image, int16_t(x - item->bounds.left), int16_t(y - item->bounds.top)));
    } else if (item->kind == cruiser_shape) {
      apply_shape(item, x, y, colour, rule);
    }
  }
}

}  // namespace

uint32_t pixel_held_inside(image_record* image, int16_t x, int16_t y) {
  if (image->width <= 0 || image->height <= 0) return 0;
  uint32_t pixel = 0;
  read_pixel_row(&image->image_grid, std::clamp<int16_t>(y, 0, int16_t(image->height - 1)),
                 std::clamp<int16_t>(x, 0, int16_t(image->width - 1)), 1, &pixel);
  return pixel;
}

void composite_item_pixel(image_record* item, uint32_t* destination, uint32_t source) {
  select_composite_row_function(composite_fields_of(item));
  composite_row_function(destination, &source, 1);
}

void composite_shape_pixel(cruiser* shape, uint32_t* destination, uint32_t source, uint8_t stroke) {
  select_item_composite_row_function(shape->flags, layer_neighbours.paint_of(shape, 0).opacity,
                                     layer_neighbours.paint_of(shape, 1).opacity, stroke);
  composite_row_function(destination, &source, 1);
}

uint32_t composite_pixel_at(image_record* record, int16_t x, int16_t y) {
  uint32_t colour = pixel_of(record, x, y);
  if (record->mask_editing) {
    const uint32_t m = colour >> 24;
    colour = (m << 16) | (m << 8) | m;
  }
  if (!ring_is_empty(&record->header.children)) apply_items_at(&record->header, x, y, &colour, paint_rule::blend);
  return colour;
}

uint32_t layer_colour_at_point(cruiser* holder, int16_t x, int16_t y) {
  uint32_t colour = no_item_colour;
  if (ring_is_empty(&holder->children)) return colour;
  apply_items_at(holder, int16_t(x + holder->bounds.left), int16_t(y + holder->bounds.top), &colour,
                 paint_rule::replace);
  return colour;
}
