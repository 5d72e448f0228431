// The outline-font manager: the Type 1 faces of the URW base fonts (fonts-urw-base35) standing
// for the toolbox's PostScript families, whether they are there, and a glyph's outline through
// move, line, curve and close callbacks.
#pragma once

#include <cstdint>

#include "platform/fonts/device_context.h"
#include "toolbox/types.h"

// A point of an outline, 16.16.
struct atm_fixed_point {
  Fixed x;
  Fixed y;
};

// The outline's matrix: a point (x, y) of the one-em outline goes to
// (a x + c y + tx, b x + d y + ty), all 16.16.
struct atm_fixed_matrix {
  Fixed a, b, c, d, tx, ty;
};

// The callbacks: a zero result stops the outline, which then fails.
using atm_point_proc = int16_t (*)(const atm_fixed_point* point, void* data);
using atm_curve_proc = int16_t (*)(const atm_fixed_point* control1, const atm_fixed_point* control2,
                                   const atm_fixed_point* point, void* data);
using atm_close_proc = int16_t (*)(void* data);

enum : int16_t {
  atm_no_error = 0,
  atm_not_up = 1,        // no Type 1 face is installed
  atm_no_font = 2,       // the context's family and face have no installed Type 1 file
  atm_no_character = 3,  // the face has no outline for the character
  atm_stopped = 4,       // a callback stopped the outline
};

// Whether the type manager can serve outlines: at least one Type 1 face of the table is
// installed.
bool ATMIsUp();
// Whether the family of that name (the toolbox's names, compared without regard to case) has
// an installed Type 1 file for the weight (700 or more is bold) and slant: atm_no_error with
// *available set or cleared; atm_not_up when no face is installed at all.
int16_t ATMFontAvailable(const char* name, int16_t weight, uint8_t italic, uint8_t underline, uint8_t strike_out,
                         bool* available);
// The outline of a character in the context's family and face: the one-em outline (an em is
// 1.0) times the matrix, in callbacks; every contour ends with closepath. Codes below 256 are
// Windows ANSI characters, others Unicode. atm_no_error when every contour was given.
int16_t ATMGetOutline(const font_device_context* context, uint32_t code, const atm_fixed_matrix* matrix,
                      atm_point_proc moveto, atm_point_proc lineto, atm_curve_proc curveto, atm_close_proc closepath,
                      void* data);

// The installed Type 1 file of a family number and face (bold 1, italic 2), or the empty
// string; the width call takes its widths from it.
const char* type1_file_of(int16_t font, uint8_t face);
