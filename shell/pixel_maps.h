// Pixel maps over the program's own pixel memory, the foreground colour from a packed value,
// and the 32-bit device made current while the program draws pictures into off-screen ports.
//
// The pixel maps made here are freed by their users: the pixel block with DisposePtr (and the
// base address set to none), then the record with DisposePixMap.
#pragma once

#include <cstdint>

#include "toolbox/quickdraw.h"

// Sets the foreground colour from 0xRRGGBB: each 8-bit component v becomes v x 257.
void set_fore_rgb(uint32_t rgb);

// 32 bits a pixel, 3 components of 8 bits, no colour table, row bytes 4 x width, with its own
// pixel block of 4 x width x height bytes. None when either allocation fails or when a row
// would be longer than a pixel map can say (width above 4095).
PixMapHandle new_pixmap32(int16_t height, int16_t width);
// The same without pixels: base address none, empty bounds, row bytes 0x8000.
PixMapHandle new_pixmap32_header();
// Bounds 0, 0, height, width and row bytes 4 x width (with the top bit); base address unchanged.
void set_pixmap32_size(PixMapHandle pm, int16_t height, int16_t width);
void set_pixmap32_bounds(PixMapHandle pm, int16_t height, int16_t width, Ptr base);

// 8 bits a pixel, one component, a grey colour table of 256 entries (entry i has value i and
// red = green = blue = i x 0x0101), row bytes = width rounded up to an even number, and a pixel
// block of height x row bytes. None when an allocation fails.
PixMapHandle new_pixmap8_grey(int16_t height, int16_t width);
PixMapHandle new_gray_pixmap_header();
// Bounds 0, 0, height, width, row bytes = width (not rounded) with the top bit, the base address.
void set_pixmap8_bounds(PixMapHandle pm, int16_t height, int16_t width, Ptr base);

// Remembers the current device and makes a new 32-bit direct device current (its pixel map has
// no pixels and spans -4000 to 4000 both ways); returns it, or none when it cannot be made.
GDHandle begin_offscreen_drawing();
// Disposes of the device from begin_offscreen_drawing and makes the remembered one current.
void end_offscreen_drawing(GDHandle device);

// A picture holding a copy of the 32-bit pixels (height rows of width), recorded in an
// off-screen world of their size; none when memory is short.
PicHandle picture_of_pixels(const uint32_t* pixels, int16_t height, int16_t width);
