// The arithmetic of the colour palette's controls: the hue ring, the hue bar, the
// saturation/lightness triangle, the swatches, the RGB sliders, colour variability and the
// colour display mode bits. The controls themselves (the palette framework's masked objects,
// rect programs and sliders) call these with their rectangles and pictures; nothing here draws.
//
// Hue, saturation and lightness are the three top bytes of the packed HLS form (rgb_to_hls).
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// --- Hue ring: hue 0 at the bottom, growing clockwise: 64 left, 128 top, 192 right.

// The hue under a point of the ring object's rectangle.
uint8_t hue_ring_hue(const Rect& ring, Point point);
// The centre of the ring marker for a hue: on a circle 10 pixels inside the rectangle's edge.
Point hue_ring_marker_centre(const Rect& ring, uint8_t hue);

// --- Hue bar: a horizontal strip, hue 0 at the left end and 255 at the right.

uint8_t hue_bar_hue(const Rect& bar, Point point);
// The marker's horizontal centre; its top is the bar's bottom - 4.
int16_t hue_bar_marker_centre(const Rect& bar, uint8_t hue);

// --- Saturation/lightness triangle in a picture of `rows` x `columns` pixels: the left edge is
// the grey axis (white at the top), the tip at the middle of the right edge the pure hue.

struct colour_triangle {
  int16_t rows;
  int16_t columns;
};

// The last column of row i's span (the span is 0..width).
int32_t triangle_row_width(const colour_triangle& t, int32_t row);
uint8_t triangle_row_lightness(const colour_triangle& t, int32_t row);
uint8_t triangle_column_saturation(const colour_triangle& t, int32_t row, int32_t column);

struct saturation_lightness {
  uint8_t saturation;
  uint8_t lightness;
};

// The saturation and lightness a point of the picture picks (x, y from its top-left pixel);
// points outside the triangle are projected onto its nearest edge.
saturation_lightness triangle_pick(const colour_triangle& t, int32_t x, int32_t y);
// Where the marker of a saturation and lightness sits in the picture.
Point triangle_marker(const colour_triangle& t, saturation_lightness sl);

// Writes every pixel of every row's span of a picture of 32-bit pixels (`row_pixels` apart)
// as the colour of (hue, saturation, lightness), mask byte 0; pixels outside keep their value.
void paint_colour_triangle(uint32_t* pixels, int32_t row_pixels, const colour_triangle& t, uint8_t hue);

// --- Swatches. A swatch has a black frame, two pixels wide when its colour is the chosen one.

// Fills a width x height picture of 32-bit pixels; `colour` gives each coloured pixel (called
// once per pixel, so that a varied colour can differ from pixel to pixel).
void fill_colour_swatch(uint32_t* pixels, int32_t row_pixels, int16_t width, int16_t height,
                        bool own_colour_chosen, uint32_t (*colour)(const void* state), const void* state);

// --- Text read-outs: 3-5 and 53-55 show hue, saturation and lightness as percentages, or with
// rgb_mode red, green and blue 0..255; 8-10 always the percentages, 11-13 always the channels.

// The read-out's text: the first letter of its label (`letters`: the labels' first characters,
// hue, saturation, lightness, red, green, blue), a colon, the value right-aligned in three
// characters, and "%" after a percentage. An empty string for another read-out number.
void colour_readout_text(int16_t readout, bool rgb_mode, uint32_t hls, uint32_t rgb, const char (&letters)[6],
                         StringPtr text);

// --- Colour variability: three 16.16 fractions of the full range, 0 for none.

struct colour_variability {
  Fixed hue;
  Fixed saturation;
  Fixed lightness;
};

bool has_variability(const colour_variability& v);
// One varied colour (0x00RRGGBB) of a packed HLS: every channel with a variability above 0
// draws one random number (random16); hue wraps around, saturation and lightness are held to
// their range. Channels without variability draw nothing.
uint32_t jitter_hls(uint32_t hls, const colour_variability& v);

// --- RGB sliders: each holds its channel as a 16.16 value 0..255.

uint32_t rgb_from_slider_values(Fixed red, Fixed green, Fixed blue);

// --- Colour display mode, bits 5-6 of the preferences flag byte: 0 the hue ring, 1 the hue bar,
// 2 the RGB sliders. The new byte keeps bits 0, 2, 3 and 4 and clears bits 1 and 7.
uint8_t colour_display_flags(uint8_t flags, int16_t mode);
int16_t colour_display_mode(uint8_t flags);
