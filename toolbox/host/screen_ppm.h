// Writes pixels as a binary PPM (P6) file.
#pragma once

#include <cstdint>

// Packed pixels as the screen's (blue bits 0-7, green 8-15, red 16-23). False when the file
// cannot be written whole.
bool write_ppm(const char* path, const uint32_t* pixels, int width, int height, int32_t row_bytes);
bool write_screen_ppm(const char* path);
