// Small shapes for the shape tests: rectangles, ovals and straight-edged paths in pixels, and a
// direct render of one into a plain pixel buffer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "masks/shape_items.h"

// A path through the points (pixels) with straight segments, closed unless open is set.
shape_item* path_shape(std::initializer_list<std::pair<double, double>> points, uint32_t flags, bool open = false);
// The rectangle or oval shape of r (top, left, bottom, right) with the given flags.
shape_item* made_shape(uint16_t type, const Rect& r, uint32_t flags);
// Appends sub to shape's sub-shapes.
void add_sub_shape(shape_item* shape, shape_item* sub);
void free_shape(shape_item* shape);

// The fill (or stroke) rendered directly over the area (document pixels from (left, top),
// width x height) into a buffer of that size that starts transparent (mask 255, colour 0).
struct rendered {
  int16_t width, height;
  std::vector<uint32_t> pixels;
  bool drawn;
  uint8_t mask(int x, int y) const { return uint8_t(pixels[size_t(y) * width + x] >> 24); }
  uint16_t coverage(int x, int y) const { return uint16_t((255 - mask(x, y)) << 8); }
};
rendered render(shape_item* shape, int16_t left, int16_t top, int16_t width, int16_t height, uint8_t stroke);
