// "New Set from Image...": the colours of the front image, as many as the user asks (2 to 256)
// chosen by the colour quantiser, become a new colour set.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

constexpr int16_t fewest_set_colours = 2, most_set_colours = 256;

// The number of colours of a dialog's text: 2 to 256 written as digits alone; 0 otherwise.
int16_t set_colours_of_text(ConstStr255Param text);

// Asks for the number of colours, then makes the set of the front document's image.
void new_set_from_image_command();

// After the save prompt of a changed set, the image's pixels counted with progress, their
// colours reduced to at most colours and made the swatches of a new set (one of each colour,
// named by number). False, the current set kept, when the user cancelled or memory was short.
bool new_set_from_image(image_record* image, int16_t colours);
