// Dropping floaters: layer items composited into the canvas for good and taken out of the layer
// ring, kept by one undo record (kind 10) that brings them back.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// The switch of the floater controls' check box 15: a drop also carries each floater's mask into
// the canvas mask (the more inside value of the two).
extern uint8_t drop_with_mask;

// The Drop command: every selected item (open groups entered) is dropped, top of the undo
// record's shares of the progress (item 345 of string list 1), and the selection is cleared.
// Without an undo record: message 249; without memory for its entries: message 11; either way
// nothing is dropped.
void drop_selected_floaters(image_record* document);
// The Drop All command: every item that is not a group is dropped (item 346), then the groups
// left in the layer ring go into the undo record too, so that the ring ends empty.
void drop_all_floaters(image_record* document);

// Composites one item into the canvas and takes it out of its ring (without freeing it); the
// caller's undo record keeps it. A floater with its mask on leaves its friskets in the document
// as selected, inactive friskets. Progress fractions are 0..65535.
void drop_floater(image_record* document, cruiser* item, int32_t progress_from, int32_t progress_to);
// The composite alone: a group member by member (bottom to top), a shape through its rasterised
// fill and stroke, a floater row by row through its row function over the part inside the image.
void composite_layer_item(image_record* document, cruiser* item, int32_t progress_from, int32_t progress_to);
