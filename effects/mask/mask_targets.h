// What the mask commands share: the target (the current floater or the document), its undo
// save with the friskets, the row loop, and the frisket bookkeeping after a change.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

struct mask_target {
  image_record* document;
  image_record* image;  // the document, or its current image floater
  bool floater;
  Rect whole() const { return {0, 0, image->height, image->width}; }
};

// The target: the current layer item when it is an image floater, the document when there is
// no current item. With a group or a shape current: the document when under_other_items is
// set, else nothing (false). False without a document.
bool choose_mask_target(mask_target* target, bool under_other_items = false);
// The whole target saved for undo with its mask; false when the user cancelled (cleared).
bool save_mask_target(const mask_target& target, int16_t menu_name_id);
// A row of the target's width, or none (message 11).
uint32_t* mask_target_row(const mask_target& target);

// Every pixel of the target rewritten by op, with progress (an item of string list 1). False
// when the user cancelled: the rows are undone, the record dropped and the cancel cleared.
bool rewrite_mask_rows(const mask_target& target, uint32_t* row, int16_t message, void (*op)(uint32_t* row, int16_t n));

// The mask changed over the whole target: the mask-changed flag set, the second flag cleared,
// the bounds the whole target. True when the mask-changed flag was clear before.
bool mark_whole_mask_changed(image_record* image);
// The mask holds no change of its own any more (the mask-changed flag cleared).
void clear_mask_changed(image_record* image);
// The new mask traced back into friskets over r: always for a floater, for the document while
// it shows its friskets in drawing mode 2.
void trace_target_mask(const mask_target& target, const Rect& r);
// The target redrawn and its document marked changed.
void redraw_mask_target(const mask_target& target);
