// Reduction of 32-bit images to a table of at most 256 colours: pixels counted into a coarse
// RGB histogram of k bits a channel, the occupied colour space cut into boxes by repeated
// median splits, one table colour a box, an inverse table from every coarse cell to its nearest
// table colour, and rows turned into colour indices with error diffusion.
//
// The order of use: quant_new_histogram, quant_count_pixels for every row, quant_make_palette,
// quant_free_histogram, make_inverse_table, dither_begin, dither_row for every row, dither_end.
// The same k (3 to 6; at least 4 for dithering) serves the histogram, palette and inverse table.
#pragma once

#include <cstdint>

#include "toolbox/quickdraw.h"
#include "toolbox/types.h"

bool quant_new_histogram(int16_t k);
void quant_count_pixels(const uint32_t* pixels, int32_t n, int16_t k);
// Entries first .. first + colours - 1 of the table (which must hold them) take the colours of
// the boxes: ascending from first, and from the entry that would be 128 on, descending from the
// last. False only when the boxes cannot be had. A histogram of fewer distinct colours gives
// fewer boxes than colours: leaves, when given, tells how many were made.
bool quant_make_palette(CTabHandle table, int16_t first, int16_t colours, int16_t k, int16_t* leaves = nullptr);
// The table entry of the palette's leaf-th box (from 0).
int16_t quant_leaf_entry(int16_t first, int16_t colours, int16_t leaf);
void quant_free_histogram();

// The inverse table's layout in its handle (N^3 + 268 bytes, N = 1 << k).
enum : int32_t { inverse_seed_at = 0, inverse_k_at = 4, inverse_cells_at = 6 };
// Every coarse cell takes the entry whose cell is nearest in steps along the axes (ties to the
// entry reached first); entries that share a cell are linked after the cells. False when out
// of memory or k is not 3 to 6.
bool make_inverse_table(CTabHandle table, Handle inverse, int16_t k);
// How many table entries share a cell with an earlier one, and an entry's link.
uint8_t inverse_shared_count(Handle inverse);
uint8_t inverse_link(Handle inverse, int16_t entry);

bool dither_begin(int16_t width, CTabHandle table, Handle inverse);
void dither_row(const uint32_t* pixels, uint8_t* indices, int16_t width);
void dither_end();
