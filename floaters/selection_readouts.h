// The six read-outs of the selection (text read-outs 20 to 25): its width, height and edges, from
// the selection rectangle or from the bounds of the friskets that select.
#pragma once

#include <cstdint>

// Where the values come from: 0 nothing (every value 0), 1 the selection rectangle, 2 the mask
// of the friskets that select.
int16_t selection_readout_source();

// The read-outs' texts (length-prefixed), each from its format of string list 1.
void format_selection_width(unsigned char* text);
void format_selection_height(unsigned char* text);
void format_selection_top(unsigned char* text);
void format_selection_left(unsigned char* text);
void format_selection_bottom(unsigned char* text);
void format_selection_right(unsigned char* text);

constexpr int16_t first_selection_readout = 20, last_selection_readout = 25;
