/*
 * Runs an effect command over pixels. choose_effect_target settles what changes, the document
 * within its selection bounds or the current floater; save_effect_for_undo records it;
 * apply_effect_rows reads, transforms and writes back each row under progress; finish_effect
 * redraws and marks the document changed. preview_effect_rows runs the same per-row kernel into
 * the preview box instead of the image. Both loops share apply_to_row and the row_buffers pair, so
 * mask mixing is the same in the preview and in the real run.
 */
#include "effects/effect_frame.h"

#include "effects/effect_neighbours.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/mask_row_blends.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "shell/messages.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// String list from which progress texts are read by item.
constexpr int16_t message_list = 1;
constexpr int16_t message_no_memory = 11;

// The row being rewritten and, through the mask, the copy the kernel works on.
struct row_buffers {
  uint32_t* row = nullptr;
  uint32_t* copy = nullptr;
  // Two rows of width 32-bit pixels, the copy only through the mask; e.g. width 300 through the
  // mask takes two 1200-byte blocks. If either allocation fails row ends null, so callers need
  // test only row.
  explicit row_buffers(int16_t width, bool through_mask) {
    row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
    if (row != nullptr && through_mask) copy = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
    if (through_mask && copy == nullptr && row != nullptr) {
      DisposePtr(reinterpret_cast<Ptr>(row));
      row = nullptr;
    }
  }
  // Frees what was taken, so each early return from the row loops also frees the buffers.
  ~row_buffers() {
    if (copy != nullptr) DisposePtr(reinterpret_cast<Ptr>(copy));
    if (row != nullptr) DisposePtr(reinterpret_cast<Ptr>(row));
  }
  // Copying is deleted so the blocks cannot be freed twice.
  row_buffers(const row_buffers&) = delete;
  row_buffers& operator=(const row_buffers&) = delete;
};

// The row as read, with the effect applied: in place, or through the mask mixed in by the
// copy's mask byte.
void apply_to_row(row_buffers& buffers, int16_t y, int16_t left, int16_t width, bool through_mask,
                  const effect_kernel& kernel) {
  if (!through_mask) {
    kernel.apply(buffers.row, y, left, width, kernel.settings);
    return;
  }
  // Through the mask the kernel works on a copy, and blend_row_by_alpha mixes the copy back into
  // row, which is what is written.
  copy_longs(buffers.copy, buffers.row, uint16_t(width));
  kernel.apply(buffers.copy, y, left, width, kernel.settings);
  blend_row_by_alpha(buffers.row, buffers.copy, width, false);
}

// Each pixel's mask byte copied into its red, green and blue.
void show_mask_as_grey(uint32_t* row, int16_t count) {
  // Keeps the mask byte on top and repeats it in each colour byte; e.g. 0x80123456 becomes
  // 0x80808080.
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t m = row[i] >> 24;
    row[i] = (row[i] & 0xFF000000u) | m << 16 | m << 8 | m;
  }
}

}  // namespace

bool choose_effect_target(effect_target* target) {
  image_record* document = current_document;
  if (document == nullptr) return false;
  *target = {};
  target->document = document;
  selection_state(document, &target->marquee, &target->floating);
  if (target->floating) {
    // A floating selection needs an image as current item; a group or shape gives false.
    if (!is_image_item(document->current_item)) return false;
    // A reference floater is committed first; when the commit hook is still its default, or the
    // current item afterwards is not a plain image, there are no pixels to read.
    if (image_of(document->current_item)->reference_kind > 0) {
      if (still_default(effect_hooks, &effect_neighbours::commit_reference_floater)) return false;
      effect_hooks.commit_reference_floater();
      if (!is_image_item(document->current_item) || image_of(document->current_item)->reference_kind > 0)
        return false;
    }
    image_record* floater = image_of(document->current_item);
    target->image = floater;
    // The floater's own coordinates: origin at its top left, so the rect covers it whole.
    target->rect = {0, 0, floater->height, floater->width};
  } else {
    // Without a marquee the bounds are recomputed from the mask and the selection's window
    // rectangle updated from them.
    if (!target->marquee) {
      document->header.bounds = mask_bounds_of(document);
      image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
    }
    target->image = document;
    target->rect = document->header.bounds;
  }
  // Mask mixing applies only to the document with no marquee and not editing its mask.
  target->through_mask = !target->floating && !target->marquee && !target->image->mask_editing;
  return true;
}

bool current_shape_made_floaters(image_record* document) {
  cruiser* item = document->current_item;
  // No current item, or one that is not a shape, needs no conversion.
  if (item == nullptr || item->kind != cruiser_shape) return true;
  return layer_neighbours.convert_shape_to_floaters(item);
}

bool save_effect_for_undo(const effect_target& target, int16_t menu_name_id, effect_changes changes) {
  // Only the mask bytes are saved when the effect changes what the target edits and the target
  // edits its mask; colours changes always save the colour bytes.
  const bool mask_only = changes == effect_changes::as_target && target.image->mask_editing != 0;
  if (target.floating)
    save_floater_for_undo_mode(target.document, mask_only, menu_name_id);
  else
    save_rect_for_undo_mode(target.document, target.rect, mask_only, menu_name_id);
  // A cancel during the save is consumed here so it does not stop the next progress too.
  if (!progress.cancelled) return true;
  progress.cancelled = 0;
  return false;
}

bool apply_effect_rows(image_record* image, const Rect& rect, bool through_mask, int16_t message,
                       const effect_kernel& kernel) {
  const int16_t width = int16_t(rect.right - rect.left);
  const int16_t height = int16_t(rect.bottom - rect.top);
  // An empty rectangle counts as success with nothing done.
  if (width <= 0 || height <= 0) return true;
  row_buffers buffers(width, through_mask);
  if (buffers.row == nullptr) {
    // The buffers are taken before any row is touched; on failure the undo record saved before the
    // call is dropped and the message shown.
    undo_last(true);
    report_error(message_no_memory);
    return false;
  }
  Str255 text;
  GetIndString(text, message_list, message);
  begin_progress(text);
  // Each row is read, changed and written back in place. After each row the rows done and the
  // height are passed on; when that answers true the loop returns false without end_progress here.
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    read_pixel_row(&image->image_grid, y, rect.left, width, buffers.row);
    apply_to_row(buffers, y, rect.left, width, through_mask, kernel);
    write_pixel_row(&image->image_grid, y, rect.left, width, buffers.row);
    if (rows_cancelled_and_undone(y - rect.top, height)) return false;
  }
  end_progress();
  return true;
}

bool preview_effect_rows(bool through_mask, const effect_kernel& kernel, bool mask_grey) {
  image_record* image = nullptr;
  Rect rect;
  // The source image and area come from the preview box; nothing to show is success.
  preview_source_rect(&image, &rect);
  const int16_t width = int16_t(rect.right - rect.left);
  if (image == nullptr || width <= 0) return true;
  row_buffers buffers(width, through_mask);
  if (buffers.row == nullptr) {
    report_error(message_no_memory);
    return false;
  }
  // destination walks the box's before map; each row is advanced by what pad_preview_row returns,
  // and the final pointer and row count go to fill_preview_source.
  uint32_t* destination = preview_source_row();
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    read_pixel_row(&image->image_grid, y, rect.left, width, buffers.row);
    apply_to_row(buffers, y, rect.left, width, through_mask, kernel);
    // Applied after the kernel, so the grey shows the mask as changed.
    if (mask_grey && image->mask_editing) show_mask_as_grey(buffers.row, width);
    copy_longs(destination, buffers.row, uint16_t(width));
    destination += pad_preview_row(destination, width);
  }
  fill_preview_source(destination, int16_t(rect.bottom - rect.top));
  return true;
}

void finish_effect(const effect_target& target) {
  if (target.image->mask_editing) effect_hooks.mask_changed(target.image, target.rect);
  // A floater redraws its own bounds, otherwise the document's header bounds, which
  // choose_effect_target set to the mask bounds when there is no marquee.
  invalidate_image_rect(target.document, target.floating ? &target.image->header.bounds : &target.document->header.bounds);
  target.document->changed = 1;
  adjust_menus_now();
}
