// Bringing colours within what a composite television signal carries (NTSC or PAL): each
// pixel's luminance and chroma are looked up from its gamma-encoded bytes, and a pixel whose
// composite peak or chroma amplitude is too high is darkened just enough, keeping its hue.
#pragma once

#include <cstdint>

enum : int16_t { video_ntsc = 1, video_pal = 2 };

// Builds the lookup tables of the standard (once for a mode built last time); false for any
// other mode or when the tables cannot be allocated.
bool build_video_colour_tables(int16_t mode);
void free_video_colour_tables();
// Each pixel of source limited into destination (which may be the source); the mask byte is
// kept. The tables must have been built.
void limit_video_colours(const uint32_t* source, uint32_t* destination, int16_t count);
// The integer square root of x (within 1), 0 below 1.
int32_t chroma_isqrt(int32_t x);
// How many times tables were filled, for the tests of building twice.
int32_t video_table_builds();
