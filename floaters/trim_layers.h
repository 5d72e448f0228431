// Trim: an image floater cut down to the smallest rectangle that holds its content (every pixel
// whose mask byte is not 255); a group trims every image floater in it, at any depth. Each
// replaced floater is kept by the undo record of the Trim (kind 11), or freed without one.
#pragma once

#include "imagestore/image/image_record.h"
#include "imagestore/undo/undo_store.h"

// The item that now stands in the floater's place: the same item when it is no image floater,
// wholly empty, or when memory fails.
cruiser* trim_floater(image_record* document, cruiser* item, undo_record* record);
void trim_layer_item(image_record* document, cruiser* item, undo_record* record);
// The floater palette's Trim: the current item of the current document, in one undo step;
// message 249 when the step cannot be begun.
void trim_command();
