// The gradient fills: a preparation gathers the geometry of one fill over its area, then
// fill_grad_row writes each row as ramp colours, one table look-up a pixel.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// What a fill gives the gradation: the flood fill's result, or a rectangle.
struct grad_fill_area {
  image_record* target = nullptr;  // the image filled (read by grad_fill_masked)
  Rect bounds{};                   // the filled bounds; bottom and right one past the last pixel
  Point seed{};                    // the clicked pixel: the centre of angular, radial and spiral fills
  const uint8_t* map = nullptr;    // one bit a pixel of the target, least significant first
  int32_t map_row_bytes = 0;       // (target width + 7) / 8
};

struct grad_fill_geometry {
  int16_t kind = 0;
  Rect bounds{};
  int16_t h = 0, v = 0;          // the centre
  Fixed rotation = 0;            // the angle as a fraction of a turn (16.16)
  Fixed spiral = 0x10000;
  Fract dc = 0, ds = 0;          // linear: cos and -sin of the angle
  Fixed smallest = 0, largest = 0;
  bool first_point = true;
  Fract kx = 0, ky = 0, k0 = 0;  // linear: the increments a pixel, a row, and at the origin
  Fixed farthest = 0;            // radial and spiral
};
extern grad_fill_geometry grad_fill_state;

// Prepare a fill of the current gradation over the set bits of the area's map, over its whole
// bounds, or over the target's pixels whose mask byte is below 255 (false when its row buffer
// cannot be had). They fill nothing themselves.
void grad_fill_selection(const grad_fill_area& area);
void grad_fill_rect(const grad_fill_area& area);
bool grad_fill_masked(const grad_fill_area& area);
// One point of the area's extent.
void note_grad_extent(int32_t x, int32_t y);
// The linear increments from the extent; an empty or overflowing extent gives entry 0 everywhere.
void prepare_linear_grad();
// n ramp colours for pixels x .. x + n - 1 of row y, after a preparation and build_grad_ramp.
void fill_grad_row(uint32_t* row, int32_t x, int32_t y, int32_t n);
