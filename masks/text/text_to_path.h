// A character of the chosen font made shapes: one path shape per contour of its glyph, holes
// nested into the contours around them. Outline fonts come through the type manager's
// callbacks; TrueType fonts through their native outlines, whose quadratic splines become
// cubic segments. Both go through one glyph transform into document coordinates.
#pragma once

#include <cstdint>

#include "shell/rings.h"
#include "toolbox/types.h"

// Where the next character starts and how far it moves the pen: the glyph's origin and its
// advance, 16.16 document pixels.
struct glyph_advance {
  Fixed origin_x, origin_y;
  Fixed advance_x, advance_y;
};

// The font the outlines come from: an outline font of the type manager (face: bold 1, italic 2;
// the size its widths are taken at) or a TrueType family.
void use_atm_font(int16_t font, int16_t face, int16_t size);
void use_truetype_font(int16_t font);
bool using_truetype_font();

// The glyph transform: (x, y) goes to (m11 x + m12 y + tx, m21 x + m22 y + ty). The first makes
// an em `size` pixels with y turned down and remembers the size; the second scales by sx, sy.
void set_glyph_transform(Fixed x, Fixed y, Fixed size);
void set_glyph_transform_scaled(Fixed x, Fixed y, Fixed sx, Fixed sy);

// Appends the character's contour shapes to the ring; false when the outline cannot be had.
bool outline_char_to_path(uint32_t code, ring_node* ring, glyph_advance* advance);
// The TrueType route of outline_char_to_path.
bool glyph_to_path(uint32_t code, ring_node* ring, glyph_advance* advance);
// Walks a native outline buffer into shapes appended to the ring (the walk of glyph_to_path).
// Each polygon and curve record is bounded by the bytes left; the walk stops at the first that
// overruns them.
void native_outline_to_path(const uint8_t* buffer, uint32_t size, ring_node* ring);
