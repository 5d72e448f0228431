// Mask runs: where the frisket rasteriser writes, and how coverage changes a mask byte.
//
// The mask byte (bits 24-31 of a packed pixel) is 0 where a pixel is fully inside the friskets
// and 255 where it is fully outside. A normal frisket lowers it toward 0 by its coverage, an
// inverted one raises it toward 255. Coverage is counted in sub-samples, 16 a pixel.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Rows of packed pixels the rasteriser reads and writes: a tile grid of an image, or plain
// memory. A run lies inside the width and height.
struct mask_rows {
  void* grid;
  void (*read)(void* grid, int16_t y, int16_t x, int16_t count, uint32_t* buffer);
  void (*write)(void* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer);
  int16_t width;
  int16_t height;
};

constexpr int16_t full_coverage = 16;

// One frisket's writing: its target rows, the line buffer of one row, whether it raises the
// mask, and the rectangle of pixels changed so far (empty until the first run).
struct mask_run_state {
  mask_rows rows;
  uint32_t* line;  // rows.width pixels
  bool inverted;
  Rect changed;
};

// The mask byte m after a run of coverage 1 to 16 sub-samples.
uint8_t covered_mask(uint8_t m, int16_t coverage, bool inverted);
// Applies coverage to length pixels from (column, row); what lies outside the rows is skipped.
void write_mask_run(mask_run_state* state, int16_t column, int16_t row, int16_t length, int16_t coverage);

inline uint8_t mask_byte(uint32_t pixel) { return uint8_t(pixel >> 24); }
inline uint32_t with_mask_byte(uint32_t pixel, uint8_t m) { return (pixel & 0x00FFFFFFu) | (uint32_t(m) << 24); }
