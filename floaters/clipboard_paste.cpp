// Paste, Paste in Place and Paste into New Image: copies of the clipboard's item put into the
// current document, or a new document made of it.
#include "floaters/clipboard.h"
#include "floaters/duplicate_layer_item.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_moves.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_records.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t undo_paste_name = 39;
constexpr int16_t message_no_image = 133, message_pasting = 135;

void show_watch() {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
}

// Any selection is cleared, and the current item is unselected and dropped, before the paste, even
// when nothing then gets pasted.
void leave_current_item(image_record* document) {
  uint8_t marquee = 0, floating = 0;
  if (selection_state_of(document, &marquee, &floating)) clear_selection(document);
  if (document->current_item != nullptr) document->current_item->selected = 0;
  document->current_item = nullptr;
  mask_on_of(document) = 0;
  mask_inverted_of(document) = 0;
}

// The view's image centre, rounded to a pixel, less half the size.
int16_t centred(Fixed centre, int16_t size) { return int16_t(((centre + 32768) >> 16) - size / 2); }

void place_pasted_item(image_record* document, cruiser* item, uint8_t at_point, int16_t left, int16_t top) {
  const int16_t width = int16_t(item->bounds.right - item->bounds.left);
  const int16_t height = int16_t(item->bounds.bottom - item->bounds.top);
  // Paste in Place keeps the item's stored bounds, but an explicit point overrides it.
  if (paste_in_place && !at_point) {
    document->header.bounds = item->bounds;
    return;
  }
  if (!at_point) {
    left = centred(document->image_center[0], width);
    top = centred(document->image_center[1], height);
  }
  // The item moves by the distance from its stored corner to the chosen one, and the selection
  // rectangle is set to its new place.
  offset_layer_item(item, int16_t(left - item->bounds.left), int16_t(top - item->bounds.top));
  document->header.bounds = {top, left, int16_t(top + height), int16_t(left + width)};
}

// The clipboard floater's rows into the new document's grid; false without a row buffer.
bool copy_rows_into(image_record* floater, image_record* document) {
  // The new document has the floater's size, so one row buffer of its width copies rows one for
  // one.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(floater->width) * 4));
  if (row == nullptr) return false;
  begin_progress_now(message_pasting);
  for (int16_t y = 0; y < floater->height; ++y) {
    read_pixel_row(&floater->image_grid, y, 0, floater->width, row);
    write_pixel_row(&document->image_grid, y, 0, floater->width, row);
    block_cancel_now(true);
    // Progress is a fraction out of 65536: row 50 of 200 gives 16384.
    update_progress_now(int32_t(y) * 65536 / floater->height);
    block_cancel_now(false);
  }
  end_progress_now();
  DisposePtr(reinterpret_cast<Ptr>(row));
  return true;
}

}  // namespace

int16_t paste_command(uint8_t at_point, int16_t left, int16_t top) {
  image_record* document = current_document;
  if (document == nullptr) return 0;
  leave_current_item(document);
  // Undrawn scrap data alone gives nothing to paste.
  if (clipboard_floater == nullptr) {
    adjust_menus_now();
    return 0;
  }
  show_watch();
  cruiser* item = duplicate_layer_item(clipboard_floater);
  if (item == nullptr) {
    adjust_menus_now();
    return 0;
  }
  item->selected = 1;
  set_current_cruiser(document, item);
  // Inserting after the last child makes the pasted item the last entry in the document's ring.
  ring_insert_after(document->header.children.prev, &item->links);
  // A group's bounds are recomputed before placing, since place_pasted_item sizes and moves the
  // item by them.
  if (is_group(item)) group_bounds(item);
  place_pasted_item(document, item, at_point, left, top);
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  document->header.selected = 1;
  floating_of(document) = 1;
  // The document's mask flags follow an image item. For a group they stay cleared, as
  // leave_current_item left them.
  if (is_image_item(item)) {
    mask_on_of(document) = mask_on_of(image_of(item));
    mask_inverted_of(document) = mask_inverted_of(image_of(item));
  }
  document->changed = 1;
  // The undo step records the pasted item with no kept item. The paste still counts when no undo
  // step can be begun.
  if (begin_undo(document, undo_float, undo_paste_name)) {
    undo_record* record = newest_undo_record(document);
    record->other_item = item;
    record->kept_item = nullptr;
  }
  invalidate_doc_rect(document, item);
  floater_hooks.select_tool(floater_adjuster_tool);
  update_floater_controls(1);
  adjust_menus_now();
  return 1;
}

void paste_in_place_command() {
  paste_in_place = 1;
  paste_command(0, 0, 0);
  paste_in_place = 0;
}

bool paste_into_new_image() {
  // Only an image floater can become a new image. A group or an empty clipboard gives false with
  // no message.
  if (clipboard_floater == nullptr || !is_image_item(clipboard_floater)) return false;
  image_record* floater = image_of(clipboard_floater);
  show_watch();
  image_name_info name = {};
  new_item_name(name.name);
  GetVol(nullptr, &name.volume);
  image_record* document = new_image(floater->height, floater->width, &name);
  // A new document whose rows could not be copied is disposed again before the message is shown.
  if (document == nullptr || !copy_rows_into(floater, document)) {
    if (document != nullptr) dispose_image_record(document);
    report_error(message_no_image);
    return false;
  }
  // The floater's friskets are copied only when it has some.
  if (!ring_is_empty(&floater->frisket_ring)) copy_frisket_ring(&document->frisket_ring, &floater->frisket_ring);
  document->resolution = floater->resolution;
  document->resolution_unit = floater->resolution_unit;
  document->width_unit = floater->width_unit;
  document->height_unit = floater->height_unit;
  document->resolution_display_unit = floater->resolution_display_unit;
  if (!open_image_window(document)) return false;
  frisket_fields fields = frisket_fields_of(document);
  fields.friskets_rendered = 0;
  fields.mask_edited = 1;
  fields.paint_on = fields.paint_inside = 0;
  fields.shown = fields.shown_inside = 0;
  fields.view_on = fields.view_overlay = 0;
  fields.frisket_rect = {0, 0, document->height, document->width};
  // The paper colour comes from the hook, not from the floater.
  document->paper_colour = floater_hooks.new_image_paper_colour();
  document->changed = 1;
  adjust_menus_now();
  document_hooks.prepare_method_for_document(document);
  return true;
}
