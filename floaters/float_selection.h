// Floating the selection: the selected part of the canvas becomes a new floater on top of the
// layer ring, and (unless a copy was asked for) the canvas there takes the paper colour.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Floats the selection rectangle (from_marquee) or the active friskets of the document (the
// current one) into a new floater, which becomes the current item, selected, its mask pair in
// mode 2. copy leaves the canvas unchanged (undo kind 3); otherwise the area takes the paper
// colour, only inside the mask when friskets were floated (undo kind 6). The document's
// floating byte is left to the caller. False, with the message shown and the document as it
// was, when the floater, a row buffer or the undo record cannot be had.
bool float_selection(image_record* document, bool from_marquee, bool copy);

// The rectangle that the active friskets select: their bounds grown by the larger of the
// feather margin and the document's feather, rounded outward, united with the mask's bounds and
// clipped to the image; and the largest feather that fits in it (at least the document's
// feather). False when no frisket is active.
bool frisket_selection_area(image_record* document, Rect* rect, Fixed* max_feather);

// Fills a rectangle of the canvas with colour through the mask: a pixel with mask byte 0 takes
// the colour, 255 stays, in between it moves toward the colour by (255 - m) / 255. whole_pixels
// moves all four bytes; otherwise only red, green and blue, each mask byte kept. With progress
// (item 47 of string list 1, not cancellable) over 100,000 pixels or more. Nothing without
// memory for one row.
void fill_rect_with_color(image_record* document, const Rect& rect, uint32_t color, bool whole_pixels, bool progress);
