// The offset drag: with the image's wrap on, Shift with the grabber moves the whole image under
// the pointer, the pixels leaving one edge coming back in at the other, so that a repeating
// pattern can be looked at across its seams.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/events/events.h"

constexpr int16_t offset_undo_name = 144;  // string list 17

// Rotates the image's pixels by (dx, dy) with wrap-around. With wrap kind 2 the rows that cross
// the top or bottom edge also move sideways by the wrap offset; with kind 3 the columns that
// cross the left or right edge move up or down by it, so a shifted-tile pattern stays
// continuous. False (nothing moved) when its two line buffers cannot be had.
bool offset_image_wrapped(image_record* image, int32_t dx, int32_t dy);

// The click of the offset drag on the current document (the event's point in its window's
// coordinates): the image follows the pointer and is redrawn while the button is down, as one
// undo step.
void drag_offset_image(EventRecord* event);

void install_offset_tool();
