// MagickCore, the reference the resampling, the area filters and the tone and colour
// adjustments are measured beside: an image of packed pixels handed to it once, outside the
// timed loop.
#pragma once

#include <cstdint>
#include <vector>

struct _Image;

// Starts MagickCore once for the program.
void start_magick();
// A MagickCore image of the pixels (0xMMRRGGBB), height x width.
_Image* magick_image(const std::vector<uint32_t>& pixels, int32_t height, int32_t width);
void free_magick_image(_Image* image);
// The image resized to height x width: Catmull-Rom when enlarging, a box when reducing.
void magick_resize(_Image* image, int32_t height, int32_t width);
// The mean over a square of side 2 radius + 1 around every pixel.
void magick_mean(_Image* image, int32_t radius);
// Every channel reduced to the number of evenly spaced levels.
void magick_posterize(_Image* image, int32_t levels);
// The tones stretched over the whole range by the histogram.
void magick_equalize(_Image* image);
// Brightness, saturation and hue as percentages of their values now (100 keeps them).
void magick_modulate(_Image* image, const char* percentages);
// The red channel computed from the fx expression, into a new image that is then let go.
void magick_fx_red(_Image* image, const char* expression);
// The 4-connected area of exactly the seed's colour painted with colour (0xRRGGBB).
void magick_flood_fill(_Image* image, int32_t x, int32_t y, uint32_t colour);
// A Gaussian blur of the radius (sigma half of it), into a new image that is thrown away.
void magick_blur(_Image* image, int32_t radius);
// The image shaded as a relief of its own intensity by a light at azimuth and elevation 30
// degrees, into a new image that is thrown away.
void magick_shade(_Image* image);
// The image mirrored left to right (FlopImage), into a new image that is thrown away.
void magick_flop(_Image* image);
// The image rotated by (dx, dy) with wrap-around (RollImage), into a new image thrown away.
void magick_roll(_Image* image, int32_t dx, int32_t dy);
// A swirl of the degrees (SwirlImage), an implosion of the amount (ImplodeImage), a sine wave of
// the amplitude and wave length (WaveImage), each into a new image thrown away.
void magick_swirl(_Image* image, double degrees);
void magick_implode(_Image* image, double amount);
void magick_wave(_Image* image, double amplitude, double wave_length);
