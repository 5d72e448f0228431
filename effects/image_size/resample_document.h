// Resampling a whole document by one factor: the document and every layer item in it, with
// one undo record (kind 25) holding an entry per resampled image item.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

constexpr int16_t image_size_undo_name = 79;  // item of string list 17

// Resamples the current document by factor with undo, the resolution becoming resolution
// (pixels an inch). False when it could not: the document keeps every item's size and its
// old resolution, and the record is dropped. The wet layer is dried and dropped first.
bool resample_document(double factor, float resolution);
// One item and, recursively, its children; false at the first that fails.
bool resample_layer_item(cruiser* item, double factor);
// Whether the item or any item below it is a shape.
bool holds_shape_items(const cruiser* item);
// After a document's size changed: margins padded, the window laid out and redrawn.
void refresh_resized_document(image_record* document);
