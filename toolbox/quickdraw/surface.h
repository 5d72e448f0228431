// What drawing writes into: the pixels behind a BitMap, a PixMap or a port, with the pixel
// formats (1-bit, 8-bit indexed, 32-bit direct) as small traits that templates build on.
#pragma once

#include <cstdint>

#include "toolbox/quickdraw/records.h"

struct surface {
  uint8_t* base;
  int row_bytes;
  Rect bounds;  // the coordinates of the first pixel and the extent
  int depth;    // 1, 8 or 32
  CTabHandle table;
  bool on_screen;  // drawing here adds to the screen's damage
};

// False for a map without pixels or of a depth not handled.
bool surface_of_pixmap(const PixMap& pm, surface* out);
bool surface_of_bits(const BitMap* bits, surface* out);
bool surface_of_port(GrafPtr port, surface* out);

// The pixel value nearest to a packed colour, and the packed colour of a pixel value.
uint32_t surface_pixel_for(const surface& s, uint32_t packed);
uint32_t surface_colour_of(const surface& s, uint32_t pixel);
// The value that XOR turns a pixel into its inverse with.
uint32_t surface_invert_mask(const surface& s);

// The packed colour of every index of an indexed surface (white and black for 1 bit).
struct surface_palette {
  uint32_t colour[256];
  int count;
};
void surface_palette_of(const surface& s, surface_palette* out);
// Nearest palette entry, remembering recent answers: for converting many pixels.
struct nearest_index_cache {
  const surface_palette* palette;
  uint32_t key[4096];
  uint8_t index[4096];
  explicit nearest_index_cache(const surface_palette* p);
  uint32_t find(uint32_t packed);
};

// Pixel formats: reading and writing one pixel of a row.
struct format32 {
  static uint32_t get(const uint8_t* row, int x) { return reinterpret_cast<const uint32_t*>(row)[x]; }
  static void set(uint8_t* row, int x, uint32_t v) { reinterpret_cast<uint32_t*>(row)[x] = v; }
};
struct format8 {
  static uint32_t get(const uint8_t* row, int x) { return row[x]; }
  static void set(uint8_t* row, int x, uint32_t v) { row[x] = uint8_t(v); }
};
struct format1 {
  static uint32_t get(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
  static void set(uint8_t* row, int x, uint32_t v) {
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    row[x >> 3] = uint8_t((row[x >> 3] & ~bit) | (v ? bit : 0));
  }
};

inline uint8_t* surface_row(const surface& s, int y) { return s.base + ptrdiff_t(y) * s.row_bytes; }
