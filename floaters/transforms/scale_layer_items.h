// The scale of a group: every image floater inside it, at any depth, resampled by one percentage
// typed into dialog 162 and moved so that its place scales about the group's centre, the group
// scaling as one. Shapes stay as they are.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "imagestore/undo/undo_store.h"

// The percentage last entered in dialog 162: 100 at start, kept for the run.
extern int16_t scale_percent;

// Dialog 162, then the group scaled in one undo step (kind 11).
void scale_layer_items(image_record* document, cruiser* group);

// The item scaled by scale (16.16) about centre (document pixels): a group through its members;
// an image floater replaced by its resampled copy, the record keeping the old one (without a
// record it is freed). A floater whose new size or place would not fit 16 bits, or whose copy
// cannot be made, stays as it was. False when the resampling of some floater ran out of memory.
bool scale_item_about_centre(image_record* document, cruiser* item, Fixed scale, Point centre, undo_record* record);
