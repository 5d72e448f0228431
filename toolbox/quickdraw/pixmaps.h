// Pixel maps and colour tables.
#pragma once

#include "toolbox/quickdraw/records.h"

// A pixel map record shaped like the current device's (depth, colour table copied), without
// pixels: baseAddr none, empty bounds. None when memory is short.
PixMapHandle NewPixMap();
// Frees the record and its colour table, not the pixels.
void DisposePixMap(PixMapHandle pm);
void CopyPixMap(PixMapHandle src, PixMapHandle dst);

// A new seed, never given before, for a colour table whose entries changed.
int32_t GetCTSeed();
// A colour table of `count` entries, all black, with a fresh seed. None when memory is short.
CTabHandle NewColorTable(int16_t count);
// The default table of an 8-bit pixel map: a 6 x 6 x 6 colour cube from white (index 0) to
// black (index 215), then greys, and black at 255.
CTabHandle NewDefaultColorTable8();
void DisposeCTable(CTabHandle table);

// The pixel value of the current device nearest to a colour, and the colour of a pixel value.
int32_t Color2Index(const RGBColor* rgb);
void Index2Color(int32_t index, RGBColor* rgb);

// Packed pixels: blue bits 0-7, green 8-15, red 16-23.
constexpr uint32_t rgb_to_packed(const RGBColor& c) {
  return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
}
constexpr RGBColor packed_to_rgb(uint32_t p) {
  return {uint16_t(((p >> 16) & 0xFF) * 0x101), uint16_t(((p >> 8) & 0xFF) * 0x101), uint16_t((p & 0xFF) * 0x101)};
}
