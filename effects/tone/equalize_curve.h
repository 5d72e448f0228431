// Equalize's counting and curve: the histogram of the target's luminance (or mask bytes), the
// black and white points found automatically from it, and the curve that stretches the tones
// between the points with a mid-tone power.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

struct equalize_settings {
  int16_t black_point = 0;
  int16_t white_point = 255;
  Fixed midtone_value = 0x8000;  // the slider's value, 0 to 1.0
  // The curve follows the slider's thumb, in pixels along its track, not its value.
  int16_t midtone_thumb = 89;
  int16_t midtone_track_length = 178;
  // The histogram and the automatic points are to be counted again.
  uint8_t histogram_stale = 1;
  uint32_t histogram[256] = {};
};
extern equalize_settings equalize;

// Counts the area's luminance (30 R + 59 G + 11 B + 50) / 100, or its mask bytes for an image
// that edits its mask, then sets the automatic points. It shows progress but cannot be
// cancelled. With no memory for its row: message 11, all counts 0, the points kept.
void compute_histogram(image_record* image, const Rect& area);
// The points beyond which 1% of the counts lie, at least one level apart.
void set_automatic_points(equalize_settings& settings);
// The curve for the settings' points and thumb: 0 up to the black point, 255 from the white
// point, and the level the thumb marks between them at one half.
void build_equalize_table(const equalize_settings& settings, uint8_t table[256]);

// A value in tenths of a percent as 6 characters: "100.0%", " 50.0%", "  0.5%" (the locale's
// decimal separator).
void format_tenths_percent(int16_t tenths, unsigned char* text);
void format_slider_tenths_percent(Fixed value, unsigned char* text);
