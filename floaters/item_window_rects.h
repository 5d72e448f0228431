// The window area of a layer item, and its invalidation.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// The window rectangle of the item's bounds through the current document's view (turned views
// give the box of the four corners), rounded outward and grown for the handles: 4 pixels for a
// reference floater, a shape or a group, 2 for anything else.
void doc_rect_to_window(image_record* document, cruiser* item, Rect* rect);
// The same for the item's bounds offset by (dh, dv).
void moved_item_rect_to_window(image_record* document, cruiser* item, Rect* rect, int16_t dh, int16_t dv);
// The item's window area is redrawn at the next update, and the 3D views showing the document
// re-shade its bounds; none does nothing.
void invalidate_doc_rect(image_record* document, cruiser* item);
void invalidate_moved_floater(image_record* document, cruiser* item, int16_t dh, int16_t dv);
