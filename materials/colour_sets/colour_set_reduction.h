// Reducing rows of an image to the colours of the colour set: a colour table of the set's
// swatches, its inverse table and error diffusion, so that every pixel takes a set colour and
// areas between them are mixed by dithering.
#pragma once

#include <cstdint>

// The set can be used: it has swatches.
bool colour_set_can_reduce();

// Prepares rows of width pixels. False, with its message, when the set holds more colours than
// a colour table does (256) or memory is short.
bool begin_colour_set_reduction(int16_t width);
// Count pixels of the next row, from the top down, made set colours in place; mask bytes stay.
void reduce_row_to_colour_set(uint32_t* row, int16_t count);
void end_colour_set_reduction();
