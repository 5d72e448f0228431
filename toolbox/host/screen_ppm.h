// Pixels as binary PPM (P6) files: the screen and images written, clipboard images read.
#pragma once

#include <cstdint>

#include "toolbox/host/host.h"

// Packed pixels as the screen's (blue bits 0-7, green 8-15, red 16-23). False when the file
// cannot be written whole.
bool write_ppm(const char* path, const uint32_t* pixels, int width, int height, int32_t row_bytes);
bool write_screen_ppm(const char* path);
// A P6 file of 8-bit samples (maxval 255) as packed pixels; false when it is not one.
bool read_ppm(const char* path, host_image* image);
