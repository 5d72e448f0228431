// What is selected in a document: the answer every tool, command and effect asks for.
//
// States of a document's selection (selected byte, floating byte, current item -> reported
// marquee, floating):
//   nothing selected       0 0 none                          -> 1 0, the whole image
//   frisket selection      0 0 none, friskets in drawing mode 2 -> 0 0
//   marquee                1 0 none                          -> 1 0
//   an item without friskets (or not an image floater) 1 1 -> 1 1
//   a floater with friskets 1 1                              -> 0 1
#pragma once

#include "floaters/selection_query.h"

#include <cstdint>

#include "imagestore/image/image_record.h"

// The area to work on; always true. With nothing selected the selection rectangle becomes the
// whole image (and its window rectangle follows), the selected byte staying clear.
bool selection_state(image_record* document, uint8_t* marquee, uint8_t* floating);
// The same question for any record without changing it: selection_state_of.

// Whether the window point lies in the document's selection. used_rectangle and floating are
// set where the point was tested (see the states above) and left as they were otherwise.
bool point_in_selection(image_record* document, Point window_point, uint8_t* used_rectangle, uint8_t* floating);

// A frisket of the record's ring, or a member of a compound one at any depth, is selected (or
// active).
bool any_frisket_selected(image_record* record);
bool any_frisket_active(image_record* record);
