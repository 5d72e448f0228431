// Tile-to-display converters: each turns a rectangle of a 120 x 120 tile into display pixels,
// reading every step-th pixel of every step-th row and writing densely, and on the way maps the
// colours through the display channel tables, lays the mask over the picture as a coloured
// overlay, mixes the picture half and half with the clone source, or shows the mask byte in
// grey. One procedure for each combination, so that no mode is tested per pixel.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// tile, second tile (the clone source's, for the mix members), third to fifth tiles (the sums
// only), destination pixels, source row stride and destination row length in pixels, step, and
// the tile-local rectangle (sides multiples of the step).
using tile_converter = void (*)(Handle tile, Handle second, Handle third, Handle fourth, Handle fifth,
                                uint32_t* destination, int16_t source_stride, int16_t row_length, int16_t step,
                                const Rect* rect);

extern const tile_converter convert_tile_mapped;
extern const tile_converter convert_tile_mapped_unmask_full;
extern const tile_converter convert_tile_mapped_unmask_half;
extern const tile_converter convert_tile_mapped_mask_full;
extern const tile_converter convert_tile_mapped_mask_half;
extern const tile_converter convert_tile_mapped_outside_mask;
extern const tile_converter convert_tile_mask_full;
extern const tile_converter convert_tile_mask_half;
extern const tile_converter convert_tile_unmask_full;
extern const tile_converter convert_tile_unmask_half;
extern const tile_converter convert_tile_mix;
extern const tile_converter convert_tile_mix_unmask_full;
extern const tile_converter convert_tile_mix_unmask_half;
extern const tile_converter convert_tile_mix_mask_full;
extern const tile_converter convert_tile_mix_mask_half;
extern const tile_converter convert_tile_mask_grey;
extern const tile_converter convert_tile_mask_grey_mapped;
extern const tile_converter convert_tile_sum3;
extern const tile_converter convert_tile_sum4;
extern const tile_converter convert_tile_sum5;
