// The tile display buffer that the document drawing shows tiles through: one block laid out as a
// tile buffer and two 32-bit pixel maps, the first over the block's pixels, the second pointed
// by each drawing at whatever pixels it shows.
#pragma once

#include "toolbox/quickdraw.h"

struct tile_display_buffers {
  Ptr block;  // 32 bytes, then 120 x 120 pixels
  PixMapHandle display_map;
  PixMapHandle shown_map;
};
extern tile_display_buffers display_buffers;

inline uint32_t* display_block_pixels() { return reinterpret_cast<uint32_t*>(display_buffers.block + 32); }

// Once at start-up. When memory is short, message 11 and the program ends.
void init_tile_display_buffers();
