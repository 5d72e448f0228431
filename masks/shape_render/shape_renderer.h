// The shape rasteriser: the fill or the stroke of a shape scan-converted into anti-aliased
// coverage over at most 120 x 120 pixels (4 x 4 samples a pixel, nonzero winding or even-odd),
// written straight into pixels or through the shape's composite row function onto what lies
// below.
#pragma once

#include <cstdint>

#include "masks/shape_items.h"

constexpr int16_t shape_render_side = 120;

// Makes the renderer's buffers (start-up); false when memory is short.
bool init_shape_renderer();

// Renders the fill (stroke 0) or the stroke (stroke 1) of the shape over area (document pixels,
// its top left corner; scale is the reduction divisor) into destination (row_stride pixels a
// row) at destination_rect, at most 120 x 120. Direct: each pixel becomes the colour with the
// coverage in its mask byte (0 fully covered); otherwise the coverage goes through the shape's
// composite row function. False, with a diagnostic and nothing drawn, when the shape is not one,
// the rectangle is too large or the edges find no memory.
bool render_shape(cruiser* shape, const Rect& area, int16_t scale, uint32_t* destination, int16_t row_stride,
                  const Rect& destination_rect, uint8_t stroke, bool direct);

// Fills every tile of the floater with the shape's fill or stroke (the floater's bounds place it
// in the document) and gives the floater the shape's name and opacity with a fresh floater's
// settings. False when a tile cannot be loaded or the render cannot finish.
bool tile_render_shape(shape_item* shape, image_record* floater, uint8_t stroke);

// The edges of the render in progress, for the stroke builder: one from a to b (document
// 16.16); reversed counts it in the opposite direction. False when the edge table cannot grow.
bool add_render_edge(frisket_point a, frisket_point b, bool reversed);

// The global that the layer tree saves and clears while it caches shape images.
extern int32_t shape_renderer_setting;
