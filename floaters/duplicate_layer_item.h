// Deep copies of layer items, for copying, pasting and committing reference floaters.
#pragma once

#include "imagestore/image/image_record.h"

// A copy of an image floater (pixels, mask pair, opacity, feather, composite method, friskets,
// reference fields as one more holder of the source, note text), of a group with copies of its
// members, or of a shape, linked into no ring, with the item's bounds and name. None without
// memory or when the user cancels the copy of a floater's pixels (progress item 230 of string
// list 1); nothing is left behind then.
cruiser* duplicate_layer_item(cruiser* item);
