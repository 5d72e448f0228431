// Colour > Reduce to Colour Set: the selection, or the floater, or the whole image, dithered to
// the colours of the colour set, as one step of undo.
#pragma once

#include <cstdint>

constexpr int16_t reduce_to_colour_set_item = 13;     // of the Colour menu
constexpr int16_t reduce_to_colour_set_undo_name = 250;  // item of string list 17
constexpr int16_t reduce_to_colour_set_message = 563;    // item of string list 1, shown as progress

// A document is open and the colour set has swatches.
bool can_reduce_to_colour_set();
void reduce_to_colour_set_command();
