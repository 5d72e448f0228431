// The cursor position read-outs of the palettes (text read-outs 45 and 46): the last point the
// drawing tools stored, in document pixels, through a format text of string list 1.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "toolbox/types.h"

constexpr int16_t cursor_x_format = 471, cursor_y_format = 472;
constexpr int16_t cursor_x_readout_number = 45, cursor_y_readout_number = 46;

// Stores the document point (16.16) and, when it changed, redraws both read-outs at once; the
// current port is kept.
void set_cursor_readout_point(frisket_point p);
// The read-outs' format procedures: the text goes into the length-prefixed buffer. A format text
// that is not one real-number conversion (a damaged resource) gives the plain number.
void format_cursor_x(StringPtr buffer);
void format_cursor_y(StringPtr buffer);
