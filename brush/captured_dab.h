// The captured dab: a brush shape taken from the darkness of a rectangle of the image, 8-bit
// coverage (0 no paint, 255 full) that every dab of a captured-kind brush samples, scaled to
// the dab. Saved with a brush variant as a "PPIC" resource of the brush library.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct tile_grid;

struct captured_dab_record {
  Handle coverage;  // width x height bytes, top row first; none means no captured dab
  int16_t width;
  int16_t height;
};
extern captured_dab_record captured_dab;

constexpr ResType captured_dab_type = four_cc("PPIC");
constexpr Size captured_dab_header_bytes = 20;

void free_captured_dab();

// Takes the rectangle of the canvas as the captured dab (255 - the mean of red, green and blue
// of each pixel) and switches the pen to the captured kind, rebuilding its table. When memory
// runs out, the old captured dab and the pen are kept and false is returned.
bool capture_dab_rect(tile_grid* canvas, const Rect& rect);

// The capture command: the current document's selection rectangle becomes the captured dab
// when it has a rectangular selection and nothing floats; otherwise nothing happens.
void capture_dab();

// Reads "PPIC" id from that resource file alone into the captured dab; the caller has freed
// the previous one. No resource, or one too short for its size, leaves no captured dab.
void load_captured_dab(short library_file, short id);

// A new handle in the "PPIC" layout for the captured dab; none when memory runs out.
Handle make_captured_dab_resource();

// The coverage at a 16.16 position in captured-pixel units, bilinear between the four pixels
// around it; positions beyond the edges repeat the edge pixels.
uint8_t sample_captured_dab(Fixed x, Fixed y);

// Installs the captured dab's procedures that the dab-table build calls.
void install_captured_dab();
