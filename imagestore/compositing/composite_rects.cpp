// Compositing a rectangle or a row of the picture into a caller's pixels, shapes rendered, with
// the window background around the image and an effect preview's replacement for one item.
#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/compositing/layer_row_buffer.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

// render_shape_over steps by this in both directions, so an area 300 pixels wide is drawn as
// pieces 120, 120 and 60 wide.
constexpr int16_t shape_piece = 120;  // the largest piece render_shape draws at once

// Pixels that stand for a part of the document: pixel (0, 0) is the document point (top, left).
struct pixel_target {
  // Points at the document point (top, left), which is not necessarily the block's first pixel.
  uint32_t* pixels;
  // Pixels from one row to the next, which may exceed the width actually composited.
  int16_t pitch;
  // Passed on to render_shape along with pixels and pitch.
  int16_t rows;
  int16_t top;
  int16_t left;
  // For example, with top 10, left 20 and pitch 50, at(12, 25) is pixels + 2 x 50 + 5 = pixels +
  // 105.
  uint32_t* at(int16_t y, int16_t x) const { return pixels + int32_t(y - top) * pitch + (x - left); }
};

// The item an effect preview shows from its own pixels, which have the target's geometry.
struct replacement {
  // Null when no item is replaced; it is compared by address with each image's header.
  cruiser* item;
  // Read at the same offset from its start as the destination pixel is from target.pixels.
  const uint32_t* pixels;
};

// The rows of an image item over area (document pixels, inside the target).
void composite_image_rows(image_record* image, Rect area, const pixel_target& target,
                          const replacement& replaced, uint32_t* row) {
  const Rect& place = image->header.bounds;
  // The extent is the placement's top-left plus the image's own height and width, not the bounds'
  // bottom-right.
  const Rect extent = {place.top, place.left, int16_t(place.top + image->height),
                       int16_t(place.left + image->width)};
  // SectRect writes the overlap back into area; there is nothing to do when the image misses it.
  if (!SectRect(&area, &extent, &area)) return;
  const int16_t length = int16_t(area.right - area.left);
  const bool is_replaced = &image->header == replaced.item;
  // Each item may need a different function, so it must be selected here for every image, before
  // any of its rows.
  select_composite_row_function(composite_fields_of(image));
  for (int16_t y = area.top; y < area.bottom; ++y) {
    uint32_t* destination = target.at(y, area.left);
    // A pixel's offset within the target is the same in the replacement, because the two share the
    // target's geometry.
    const uint32_t* new_pixels = is_replaced ? replaced.pixels + (destination - target.pixels) : nullptr;
    // While the mask is being edited, the replacement pixels are copied straight in without
    // blending.
    if (is_replaced && image->mask_editing) {
      copy_longs(destination, new_pixels, uint16_t(length));
      continue;
    }
    // The image grid is addressed in the image's own coordinates, so the placement's top-left is
    // subtracted.
    read_pixel_row(&image->image_grid, int16_t(y - place.top), int16_t(area.left - place.left), length, row);
    if (is_replaced)
      for (int16_t i = 0; i < length; ++i) row[i] = (new_pixels[i] & pixel_colour_bits) | (row[i] & pixel_mask_bits);
    composite_row_function(destination, row, length);
  }
}

// A shape's fill or stroke rendered over area, in pieces of at most 120 x 120.
void render_shape_over(cruiser* shape, const Rect& area, const pixel_target& target, uint8_t stroke) {
  for (int16_t top = area.top; top < area.bottom; top = int16_t(top + shape_piece)) {
    for (int16_t left = area.left; left < area.right; left = int16_t(left + shape_piece)) {
      const Rect part = {top, left, int16_t(std::min<int32_t>(area.bottom, top + shape_piece)),
                         int16_t(std::min<int32_t>(area.right, left + shape_piece))};
      const Rect local = {int16_t(part.top - target.top), int16_t(part.left - target.left),
                          int16_t(part.bottom - target.top), int16_t(part.right - target.left)};
      // part is in document pixels and local is the same piece measured from the target's (top,
      // left).
      layer_neighbours.render_shape(shape, part, 1, target.pixels, target.pitch, target.rows, local, stroke);
    }
  }
}

// Every visible item over area, bottom first.
void composite_items_over(image_record* record, const Rect& area, const pixel_target& target,
                          const replacement& replaced) {
  // One block long enough for the widest row of area serves every image item; with no memory the
  // items are left out and the canvas stays.
  uint32_t* row = borrow_layer_row(area.right - area.left);
  if (row == nullptr) return;
  layer_walk walk;
  // A walk of its own keeps any walk already in progress intact.
  begin_layer_walk(&walk, &record->header.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    Rect part;
    // part becomes the item's bounds clipped to area, and only that part is drawn.
    if ((item->flags & item_hidden) || !SectRect(&item->bounds, &area, &part)) continue;
    if (item->kind == cruiser_image) {
      composite_image_rows(image_of(item), part, target, replaced, row);
    } else if (item->kind == cruiser_shape) {
      // The fill goes before the stroke, so the stroke lies over it.
      if (item->flags & shape_filled) render_shape_over(item, part, target, 0);
      if (item->flags & shape_stroked) render_shape_over(item, part, target, 1);
    }
  }
  return_layer_row(row);
}

// The image grid's pixels of area into the target; outside the grid the canvas reads as 0.
void read_canvas(image_record* record, const Rect& area, const pixel_target& target) {
  // The grid's full extent: its rows and columns each times 120 pixels.
  const Rect grid = {0, 0, int16_t(record->image_grid.rows * 120), int16_t(record->image_grid.columns * 120)};
  Rect inside;
  // When area misses the grid, an empty rectangle at area's top-left makes the first test below
  // true on every row, so each row is filled with 0.
  if (!SectRect(&area, &grid, &inside)) inside = {area.top, area.left, area.top, area.left};
  for (int16_t y = area.top; y < area.bottom; ++y) {
    uint32_t* pixels = target.at(y, area.left);
    const int16_t width = int16_t(area.right - area.left);
    if (y < inside.top || y >= inside.bottom) {
      fill_longs(pixels, uint16_t(width), 0);
      continue;
    }
    // Zeros left of the grid, grid pixels across it, and zeros right of it; the widths are 0 when
    // area lies inside.
    fill_longs(pixels, uint16_t(inside.left - area.left), 0);
    read_pixel_row(&record->image_grid, y, inside.left, int16_t(inside.right - inside.left),
                   target.at(y, inside.left));
    fill_longs(target.at(y, inside.right), uint16_t(area.right - inside.right), 0);
  }
}

}  // namespace

void composite_document_rect(image_record* record, uint32_t* buffer, int16_t rows, int16_t columns,
                             const Rect& rect) {
  const pixel_target target = {buffer, columns, rows, rect.top, rect.left};
  const Rect area = {rect.top, rect.left, int16_t(rect.top + rows), int16_t(rect.left + columns)};
  // The target and area built above are not used when a side is empty.
  if (rows <= 0 || columns <= 0) return;
  // The canvas must be in place first, because each item is blended over what the target already
  // holds.
  read_canvas(record, area, target);
  // No replacement, so every image is composited from its own pixels.
  composite_items_over(record, area, target, {nullptr, nullptr});
}

void render_document_pixmap(image_record* record, uint32_t* buffer, int16_t rows, int16_t columns,
                            const Rect& rect, const uint32_t* replacement_buffer, cruiser* replaced_item) {
  if (rows <= 0 || columns <= 0) return;
  const pixel_target target = {buffer, columns, rows, rect.top, rect.left};
  const Rect pixmap = {rect.top, rect.left, int16_t(rect.top + rows), int16_t(rect.left + columns)};
  const Rect image = {0, 0, record->height, record->width};
  Rect inside;
  // The pixmap misses the image entirely, so it becomes all background and no item is composited.
  if (!SectRect(&pixmap, &image, &inside)) {
    // The pitch equals columns, so the whole block is one run of rows x columns pixels.
    fill_longs_long(buffer, int32_t(rows) * columns, window_background_colour);
    return;
  }
  for (int16_t y = pixmap.top; y < pixmap.bottom; ++y) {
    if (y < inside.top || y >= inside.bottom) {
      fill_longs(target.at(y, pixmap.left), uint16_t(columns), window_background_colour);
      continue;
    }
    // The background frames the image row by row: left margin, image pixels, right margin.
    fill_longs(target.at(y, pixmap.left), uint16_t(inside.left - pixmap.left), window_background_colour);
    read_pixel_row(&record->image_grid, y, inside.left, int16_t(inside.right - inside.left),
                   target.at(y, inside.left));
    fill_longs(target.at(y, inside.right), uint16_t(pixmap.right - inside.right), window_background_colour);
  }
  // Items are composited only over inside, so the background around the image is left as it is.
  composite_items_over(record, inside, target, {replaced_item, replacement_buffer});
}

void render_document_row(image_record* record, int16_t y, int16_t x, int16_t count, uint32_t* buffer,
                         cruiser* replaced_item, const uint32_t* replacement_row) {
  if (count <= 0) return;
  // A row above or below the image is all background.
  if (y < 0 || y >= record->height) {
    fill_longs(buffer, uint16_t(count), window_background_colour);
    return;
  }
  if (x < 0) {
    // For example, x -5 and count 20 give 5 background pixels, then 15 pixels from x 0.
    const int16_t outside = int16_t(std::min<int32_t>(-x, count));
    fill_longs(buffer, uint16_t(outside), window_background_colour);
    buffer += outside;
    // The replacement row advances with buffer, so the two keep the same offsets.
    if (replacement_row != nullptr) replacement_row += outside;
    count = int16_t(count - outside);
    x = 0;
  }
  // The number of pixels past the right edge, held to 0..count. For example, width 100, x 90 and
  // count 15 give 5 background pixels at the end and 10 image pixels.
  const int16_t beyond = int16_t(std::clamp<int32_t>(int32_t(x) + count - record->width, 0, count));
  fill_longs(buffer + (count - beyond), uint16_t(beyond), window_background_colour);
  count = int16_t(count - beyond);
  // Every pixel of the run lay outside the image.
  if (count == 0) return;
  read_pixel_row(&record->image_grid, y, x, count, buffer);
  // A one-row target whose pitch is the remaining count, placed at (y, x).
  const pixel_target target = {buffer, count, 1, y, x};
  composite_items_over(record, Rect{y, x, int16_t(y + 1), int16_t(x + count)}, target,
                       {replaced_item, replacement_row});
}
