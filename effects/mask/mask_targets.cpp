/*
 * Shared steps of the mask commands, used in this order. choose_mask_target picks the document or
 * its current image floater, and save_mask_target records it for undo. mask_target_row and
 * rewrite_mask_rows then rewrite it row by row, and the frisket flags, tracing and redraw follow.
 */
#include "effects/mask/mask_targets.h"

#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_no_memory = 11;

}  // namespace

bool choose_mask_target(mask_target* target, bool under_other_items) {
  image_record* document = current_document;
  if (document == nullptr) return false;
  cruiser* item = document->current_item;
  // With a group or shape current, under_other_items decides whether the command is refused or
  // falls back to the document.
  if (item != nullptr && item->kind != cruiser_image) {
    if (!under_other_items) return false;
    item = nullptr;
  }
  *target = {document, item ? image_of(item) : document, item != nullptr};
  return true;
}

bool save_mask_target(const mask_target& target, int16_t menu_name_id) {
  if (target.floater)
    save_floater_for_undo_mode(target.document, true, menu_name_id);
  else
    save_rect_for_undo_mode(target.document, target.whole(), true, menu_name_id);
  // A cancel during the save is cleared here and reported as false.
  if (!progress.cancelled) return true;
  progress.cancelled = 0;
  return false;
}

uint32_t* mask_target_row(const mask_target& target) {
  // Four bytes per column, one 32-bit pixel each.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(target.image->width) * 4));
  if (row == nullptr) report_error(message_no_memory);
  return row;
}

bool rewrite_mask_rows(const mask_target& target, uint32_t* row, int16_t message, void (*op)(uint32_t* row, int16_t n)) {
  image_record* image = target.image;
  Str255 text;
  GetIndString(text, 1, message);
  begin_progress(text);
  for (int16_t y = 0; y < image->height; ++y) {
    read_pixel_row(&image->image_grid, y, 0, image->width, row);
    op(row, image->width);
    write_pixel_row(&image->image_grid, y, 0, image->width, row);
    // Cancel is checked only after each row has been written back.
    if (rows_cancelled_and_undone(y, image->height)) return false;
  }
  end_progress();
  return true;
}

bool mark_whole_mask_changed(image_record* image) {
  frisket_fields fields = frisket_fields_of(image);
  // The result is whether the mask-changed flag was clear when it was read.
  const bool first = !fields.mask_edited;
  fields.mask_edited = 1;
  fields.mask_touched = 0;
  fields.frisket_rect = {0, 0, image->height, image->width};
  return first;
}

void clear_mask_changed(image_record* image) { frisket_fields_of(image).mask_edited = 0; }

void trace_target_mask(const mask_target& target, const Rect& r) {
  const image_record* document = target.document;
  // For the document, tracing needs frisket_bytes[0] set and frisket_bytes[1] clear.
  if (target.floater || (document->frisket_bytes[0] && !document->frisket_bytes[1]))
    frisket_hooks.trace_mask(target.image, r);
}

void redraw_mask_target(const mask_target& target) {
  // A floater's own bounds are invalidated; for the document a null rectangle is passed.
  invalidate_image_rect(target.document, target.floater ? &target.image->header.bounds : nullptr);
  target.document->changed = 1;
}
