// The document's layer items laid over one tile's display pixels.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// One walk over every item (groups descended, hidden ones included): the union of their bounds,
// whether some item needs blending or is a shape, whether some item needs no blending.
void summarise_layers(image_record* image, Rect* bounds, bool* some_blend, bool* some_opaque);
// An image item that needs no blending covers the whole image rectangle part.
bool part_covered_by_layer(image_record* image, const Rect& part);
// Every shown image item meeting part, in walk order, onto the display pixels of the tile at
// (tile_top, tile_left) (row_length a row, every step-th pixel of every step-th row), read
// through scratch_row.
void draw_layers_over_tile(image_record* image, const Rect& part, int16_t tile_top, int16_t tile_left,
                           int16_t step, uint32_t* pixels, int16_t row_length, uint32_t* scratch_row);
