// The shape every effect command runs in: choose the target and its rectangle, save it for
// undo, rewrite it row by row with progress that Command-period cancels, then redraw and mark
// the document changed. Dialog effects run the same rows in preview mode for their preview box.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

struct effect_target {
  image_record* document;
  image_record* image;  // the document itself, or its current floater
  Rect rect;            // in the image's own coordinates
  uint8_t marquee;      // the effect covers its rectangle without the mask
  uint8_t floating;
  bool through_mask;    // the result is mixed in by the mask byte
};

// The target of an effect on the current document. False when there is nothing to work on: no
// document, a current item that is not an image (a group or a shape), or a reference floater
// that cannot be committed. With friskets as the selection the selection rectangle becomes the
// active-frisket bounds.
bool choose_effect_target(effect_target* target);
// A current shape item is first turned into floaters, the first of them current; false when it
// cannot be (a shape with neither fill nor stroke). True when the current item is no shape.
bool current_shape_made_floaters(image_record* document);

// What an effect changes: the colour bytes, or the mask bytes of a target that edits its mask
// (most effects), or the colour bytes whatever the target edits (the colour adjustments).
enum class effect_changes : uint8_t { as_target, colours };

// Saves the target for undo as a tiles record named by item menu_name_id of string list 17.
// False when the user cancelled the save: no record is left and the cancel is cleared.
bool save_effect_for_undo(const effect_target& target, int16_t menu_name_id,
                          effect_changes changes = effect_changes::as_target);

// An effect's work on one row: count pixels of row y from column left, changed in place (the
// colour bytes, or the mask byte of a mask-editing image).
struct effect_kernel {
  void (*apply)(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* settings);
  const void* settings;
};

// Rewrites the rectangle of the image row by row, showing item message of string list 1 as
// progress. The undo record saved before it is dropped when nothing comes of it: when the row
// buffers cannot be had (message 11) and when the user cancelled (the rows written are
// restored by undoing with discard); both answer false.
bool apply_effect_rows(image_record* image, const Rect& rect, bool through_mask, int16_t message,
                       const effect_kernel& kernel);

// The same kernel over the area the preview box shows, into the box's before map; false when
// the row buffers cannot be had (message 11). With mask_grey an image that edits its mask is
// shown as the grey of its mask bytes.
bool preview_effect_rows(bool through_mask, const effect_kernel& kernel, bool mask_grey = false);

// After the rows succeeded: the changed mask is recorded, the area redrawn, the document marked
// changed and the menus brought up to date.
void finish_effect(const effect_target& target);
