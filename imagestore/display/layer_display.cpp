// Layer items over a tile: image items read row by row into the display pixels, straight or
// through their composite method's row function.
#include "imagestore/display/layer_display.h"

#include <algorithm>

#include "imagestore/composite/composite_method.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/rects.h"

// Each item's bounds are unioned into *bounds, and the two flags are only ever set, never cleared,
// so the caller must start bounds empty or inverted and both flags false. For example,
// begin_view_drawing passes {16000, 16000, -16000, -16000}.
void summarise_layers(image_record* image, Rect* bounds, bool* some_blend, bool* some_opaque) {
  layer_walk walk;
  begin_layer_walk(&walk, &image->header.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    union_rect_into(item->bounds, bounds);
    // A shape counts toward some_blend whether or not it needs blending. Any item that needs no
    // blending, shapes included, sets some_opaque.
    const bool blends = layer_needs_blending(item) || item->kind == cruiser_shape;
    *some_blend = *some_blend || blends;
    *some_opaque = *some_opaque || !layer_needs_blending(item);
  }
}

// Returns true at the first image item that needs no blending and whose bounds contain all four
// sides of part. Shape items never count.
bool part_covered_by_layer(image_record* image, const Rect& part) {
  layer_walk walk;
  begin_layer_walk(&walk, &image->header.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    const Rect& b = item->bounds;
    if (item->kind == cruiser_image && !layer_needs_blending(item) && b.top <= part.top && b.left <= part.left &&
        b.bottom >= part.bottom && b.right >= part.right)
      return true;
  }
  // Also the result when the walk yields no item at all.
  return false;
}

namespace {

// A shape's fill and then its stroke over the sampled part (its top-left on the sampling grid).
void draw_shape_over_tile(cruiser* shape, const Rect& sampled, int16_t tile_top, int16_t tile_left, int16_t step,
                          uint32_t* pixels, int16_t row_length) {
  // The sampled image coordinates become display coordinates: the offset from the tile is divided
  // by the step. For example, with step 2, a tile top of 120 and a sampled top of 124, the local
  // top is 2.
  const int16_t top = int16_t((sampled.top - tile_top) / step), left = int16_t((sampled.left - tile_left) / step);
  // The height and width are rounded up to whole samples. A sampled height of 5 with step 2 gives
  // 3 display rows.
  const Rect local = {top, left, int16_t(top + (sampled.bottom - sampled.top + step - 1) / step),
                      int16_t(left + (sampled.right - sampled.left + step - 1) / step)};
  // The fill (last argument 0) is rendered before the stroke (1), so the stroke lands over the
  // fill where both are set.
  if (shape->flags & shape_filled)
    layer_neighbours.render_shape(shape, sampled, step, pixels, row_length, int16_t(local.bottom), local, 0);
  if (shape->flags & shape_stroked)
    layer_neighbours.render_shape(shape, sampled, step, pixels, row_length, int16_t(local.bottom), local, 1);
}

}  // namespace

void draw_layers_over_tile(image_record* image, const Rect& part, int16_t tile_top, int16_t tile_left,
                           int16_t step, uint32_t* pixels, int16_t row_length, uint32_t* scratch_row) {
  layer_walk walk;
  begin_layer_walk(&walk, &image->header.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    // Group items themselves and hidden items put no pixels here.
    if ((item->flags & item_hidden) || item->kind == cruiser_group) continue;
    Rect overlap = item->bounds;
    intersect_rect_into(part, &overlap);
    // The item's bounds do not meet part, so there is nothing to draw.
    if (overlap.bottom <= overlap.top || overlap.right <= overlap.left) continue;
    // The first sampled row and column at or after the overlap's top-left.
    const int16_t first_y = int16_t(tile_top + ((overlap.top - tile_top + step - 1) / step) * step);
    const int16_t first_x = int16_t(tile_left + ((overlap.left - tile_left + step - 1) / step) * step);
    // An overlap narrower than the step can fall between two sample positions and hold none.
    if (first_y >= overlap.bottom || first_x >= overlap.right) continue;
    const int16_t count = int16_t(overlap.right - first_x);
    // count is the number of source pixels read per row, and samples is how many of them land on
    // the grid. With count 10 and step 4, samples is 3, at offsets 0, 4 and 8.
    const int16_t samples = int16_t((count + step - 1) / step);
    if (item->kind == cruiser_shape) {
      draw_shape_over_tile(item, {first_y, first_x, overlap.bottom, overlap.right}, tile_top, tile_left, step, pixels,
                           row_length);
      continue;
    }
    image_record* source = image_of(item);
    const bool blends = layer_needs_blending(item);
    // The composite row function is chosen once per item, from the source's composite fields,
    // before the row loop calls it.
    if (blends) select_composite_row_function(composite_fields_of(source));
    for (int16_t y = first_y; y < overlap.bottom; y = int16_t(y + step)) {
      // Since y lies on the sampling grid, the division is exact and gives the display row.
      uint32_t* out = pixels + int32_t((y - tile_top) / step) * row_length + (first_x - tile_left) / step;
      // Item-local coordinates, because the source image grid starts at the item's top-left.
      const int16_t item_y = int16_t(y - item->bounds.top), item_x = int16_t(first_x - item->bounds.left);
      // The only path that reads straight into the display row, without going through scratch_row.
      if (!blends && step == 1) {
        read_pixel_row(&source->image_grid, item_y, item_x, count, out);
        continue;
      }
      read_pixel_row(&source->image_grid, item_y, item_x, count, scratch_row);
      // Every step-th pixel is packed to the front in place. Going in ascending order, each source
      // index i * step is read before index i is written. With step 1 nothing moves.
      for (int16_t i = 1; i < samples; ++i) scratch_row[i] = scratch_row[i * step];
      // Blending lays the packed samples over the display row through the function chosen above;
      // otherwise they are copied over it.
      if (blends) composite_row_function(out, scratch_row, samples);
      else copy_longs(out, scratch_row, uint16_t(samples));
    }
  }
}
