// The one screen: a 32-bit framebuffer that stands for the frame window's client area.
// The toolbox draws into it; the host shows it and reports the damaged rectangles.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct screen_buffer {
  int16_t width;
  int16_t height;
  int32_t row_bytes;
  uint32_t* pixels;  // packed pixels: blue bits 0-7, green 8-15, red 16-23
  Rect damage;       // the part changed since the host last presented it (empty when none)
};

// Makes (or remakes, at a new size) the screen, cleared to white. False when out of memory.
bool screen_open(int16_t width, int16_t height);
void screen_close();
screen_buffer& the_screen();

// Adds a rectangle (global coordinates) to the damage the host presents next.
void screen_damage(const Rect& r);
// Hands the damage to the host and clears it.
Rect screen_take_damage();
