// The conversions between the desktop clipboard's device-independent bitmaps and the scrap's
// pictures. A scrap picture made from the clipboard is, in memory order, a 2-byte size (the low 16 bits of the
// block's size), the frame (0, 0, height, width), then the packed bitmap: its 40-byte header,
// its colour table and its rows. Every size and count in clipboard data is checked before it
// is used: a damaged or oversized item is refused and nothing is read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolbox/host/host.h"

constexpr size_t dib_header_size = 40;
constexpr size_t scrap_picture_header_size = 10;

// A packed bitmap's layout, once its fields were found consistent with its size.
struct dib_layout {
  int32_t width;
  int32_t height;  // rows, always positive
  bool bottom_up;
  int16_t bits_per_pixel;
  size_t colours_offset;  // where the colour table (or the three masks) starts
  size_t colour_count;
  size_t pixels_offset;
  size_t stride;
};
bool read_dib_layout(const uint8_t* dib, size_t size, dib_layout* layout);

// A packed bitmap as it came from the clipboard, kept whole behind the picture header.
bool dib_to_scrap_picture(const uint8_t* dib, size_t size, std::vector<uint8_t>* picture);
// A clipboard image as a 24-bit bottom-up bitmap behind the picture header.
bool image_to_scrap_picture(const host_image& image, std::vector<uint8_t>* picture);
// The bitmap inside a scrap picture, for the clipboard.
bool scrap_picture_to_dib(const uint8_t* picture, size_t size, std::vector<uint8_t>* dib);

// The bitmap's pixels for the host's clipboard (1, 4, 8, 24 and 32 bits a pixel, uncompressed).
bool dib_to_image(const uint8_t* dib, size_t size, host_image* image);
