// Margins added round the canvas of a document, round an image floater, or round every image
// floater of a group: the new area takes the document's paper colour; negative bottom and right
// margins crop a floater.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "imagestore/undo/undo_store.h"

struct canvas_margins {
  int16_t top, left, bottom, right;
};

// The document grows by the margins (all at least 0) in one undo step of kind 24; its items,
// friskets, mask bounds and the view's image centre move with the old pixels. Message 249 and
// nothing changed when the step cannot be begun.
void resize_canvas(image_record* document, const canvas_margins& margins);
// The floater is replaced by one grown by the margins; the record keeps the old one (none: it is
// freed). The old floater stays when the new one cannot be made.
void resize_floater(image_record* document, image_record* floater, const canvas_margins& margins, undo_record* record);
void resize_group_items(image_record* document, cruiser* group, const canvas_margins& margins, undo_record* record);
