// How copies of a pattern lie next to each other: the tiling modes (the wrap kinds of an image),
// the small thumbnail the pattern dialog repeats live, and the measure of how well opposite
// edges of a rectangle join under a shift.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

enum : int16_t { tiling_rectangular = 1, tiling_brick_rows = 2, tiling_shifted_columns = 3 };

// Rows by columns of packed pixels; the shift in thumbnail pixels (along a row in mode 2, down a
// column in mode 3).
struct pattern_thumbnail {
  const uint32_t* pixels;
  int16_t rows;
  int16_t columns;
  int16_t mode;
  int16_t shift;
};

constexpr int16_t pattern_thumbnail_side = 48;
// The thumbnail's size: the source's proportions with 48 on the longer side.
void pattern_thumbnail_size(int16_t height, int16_t width, int16_t* rows, int16_t* columns);

// count pixels of the repeated plane from row v, column h (neither negative) into dest.
void pattern_row(const pattern_thumbnail& thumbnail, int16_t v, int16_t h, int16_t count, uint32_t* dest);

// A shift fraction (16.16, 0 .. 1.0) in pixels of a side: (side x fraction + 32,768) >> 16.
int16_t shift_in_pixels(int16_t side, Fixed fraction);

// Sum over i of |red| + |green| + |blue| differences between a[i] and b[(i + offset) mod n].
uint32_t edge_difference(const uint32_t* a, const uint32_t* b, int16_t n, int16_t offset);

// The shift with which the rectangle's opposite edges join best: kind 0 brick rows shifted
// right by `shift` pixels, kind 1 columns shifted down; the earliest of equal minima. False
// when memory for the edges is short.
bool find_best_tiling_shift(image_record* image, const Rect& rect, int16_t* kind, int16_t* shift);
