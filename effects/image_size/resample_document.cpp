/*
 * Resamples a document's whole layer tree by one factor under a single undo record.
 * resample_document checks that shapes can be scaled, drops the wet layer, opens the record and
 * walks the tree through resample_layer_item. That walk sends shapes to a hook, recurses into
 * groups and passes each image item to resample_image_item. Each image item's old grid, size,
 * friskets and bounds go into an entry linked onto that record, so undoing it restores every item
 * resampled so far. After a change of size, refresh_resized_document redraws a document's window.
 */
#include "effects/image_size/resample_document.h"

#include <algorithm>
#include <cstring>

#include "brush/wet_drying.h"
#include "effects/effect_neighbours.h"
#include "effects/resampling/resample_rows.h"
#include "floaters/floater_neighbours.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_records.h"
#include "masks/frisket_state.h"
#include "masks/frisket_transforms.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_list = 1;
constexpr int16_t message_no_memory = 11, message_no_grid = 249, message_resampling = 156;
constexpr int16_t message_shapes_not_resampled = 545;

// Rounds to nearest and keeps the result from 1 to 32767. A length of 100 at factor 0.333 gives
// 33.3 + 0.5, truncated to 33; a length of 1 at factor 0.1 stays 1 rather than 0.
int16_t scaled_length(int16_t length, double factor) {
  return int16_t(std::clamp(double(length) * factor + 0.5, 1.0, 32767.0));
}

// Row cursor that resample_rows reads from and writes to through the two callbacks below; next is
// the row the following call handles, so rows go strictly from top to bottom.
struct grid_rows {
  tile_grid* grid;
  int16_t width;
  int16_t height;
  int16_t next;
};
void read_grid_row(void* context, uint32_t* row) {
  auto* rows = static_cast<grid_rows*>(context);
  read_pixel_row(rows->grid, rows->next++, 0, rows->width, row);
}
// Besides writing, reports progress from rows written: at row 50 of 200 the value is 50 * 65535 /
// 200 = 16383. The product fits in 32 bits even at 32767 rows. no_cancel_check is raised only
// around the update.
int16_t write_grid_row(void* context, const uint32_t* row) {
  auto* rows = static_cast<grid_rows*>(context);
  write_pixel_row(rows->grid, rows->next, 0, rows->width, row);
  ++rows->next;
  progress.no_cancel_check = 1;
  update_progress(uint16_t(int32_t(rows->next) * 65535 / rows->height));
  progress.no_cancel_check = 0;
  return 0;
}

// Unlinks an entry from its undo record and frees it; used on the failure paths, before the entry
// holds a grid.
void remove_entry(saved_grid_entry* entry) {
  ring_remove(&entry->links);
  DisposePtr(reinterpret_cast<Ptr>(entry));
}

// The image's pixels resampled into a grid of the new size, which it takes; the old grid,
// size, friskets and bounds go into an entry of the newest undo record.
bool resample_image_item(image_record* image, double factor) {
  image_record* document = current_document;
  undo_record* record = newest_undo_record(document);
  // The entry is linked into the record before any grid is made, so each later failure path has to
  // take it out again.
  auto* entry = reinterpret_cast<saved_grid_entry*>(NewPtrClear(sizeof(saved_grid_entry)));
  if (record == nullptr || entry == nullptr) {
    if (entry) DisposePtr(reinterpret_cast<Ptr>(entry));
    report_error(message_no_memory);
    return false;
  }
  entry->item = image;
  entry->bounds = image->header.bounds;
  entry->image_center[0] = image->image_center[0];
  entry->image_center[1] = image->image_center[1];
  ring_init(&entry->friskets);
  ring_insert_after(record->saved_grids.prev, &entry->links);

  const int16_t height = image->height, width = image->width;
  const int16_t new_height = scaled_length(height, factor), new_width = scaled_length(width, factor);
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  record->building = 1;
  tile_grid grid{};
  const bool made = make_tile_grid(&grid, image, new_width, new_height, tiles_undefined);
  record->building = 0;
  // On this path the image is left untouched.
  if (!made) {
    remove_entry(entry);
    SetCursor(&arrow_cursor);
    report_error(message_no_grid);
    return false;
  }
  Str255 text;
  GetIndString(text, message_list, message_resampling);
  begin_progress(text);
  // Source and sink each count their own rows from 0.
  grid_rows source{&image->image_grid, width, height, 0}, sink{&grid, new_width, new_height, 0};
  const int16_t result = resample_rows(resample_cubic, height, width, new_height, new_width, read_grid_row, &source,
                                       write_grid_row, &sink, false);
  end_progress();
  // The new grid is freed and the image keeps its old one; a result other than done or out of
  // memory returns false with no message.
  if (result != resample_done) {
    free_tile_grid(&grid);
    remove_entry(entry);
    SetCursor(&arrow_cursor);
    if (result == resample_no_memory) report_error(message_no_memory);
    return false;
  }
  // The old grid moves into the entry and is owned by the document from now on, while the new grid
  // becomes the image's.
  entry->grid = image->image_grid;
  image->image_grid = grid;
  set_tile_grid_owner(&image->image_grid, image);
  set_tile_grid_owner(&entry->grid, document);
  entry->height = height;
  entry->width = width;
  image->height = new_height;
  image->width = new_width;
  // The friskets are copied into the entry before being scaled in place; a factor of 2.0 gives the
  // Fixed scale 131072.
  copy_frisket_ring(&entry->friskets, &image->frisket_ring);
  const Fixed scale = Fixed(factor * 65536.0 + 0.5);
  scale_frisket_ring(&image->frisket_ring, {0, 0}, scale, scale, {0, 0});
  // The third grid is not resampled; it is freed and switched off instead.
  if (image->third_on) {
    free_tile_grid(&image->third_grid);
    image->third_on = 0;
  }
  SetCursor(&arrow_cursor);
  return true;
}

}  // namespace

// Depth-first over the children ring, whose head node marks its end; stops at the first shape
// found.
bool holds_shape_items(const cruiser* item) {
  if (item->kind == cruiser_shape) return true;
  for (const ring_node* node = item->children.next; node != &item->children; node = node->next)
    if (holds_shape_items(cruiser_of(node))) return true;
  return false;
}

void refresh_resized_document(image_record* document) {
  // Items marked with floater_zoom_mark get no refresh here.
  if (document == nullptr || document->zoom_index == floater_zoom_mark) return;
  pad_tile_margins(document);
  auto* window = static_cast<WindowPtr>(document->window);
  if (window == nullptr) return;
  SetPort(window);
  InvalRect(&window->portRect);
  // In full screen set_zoom redoes the view; otherwise the window is erased, its scroll bars laid
  // out, the view transform refreshed and the bars updated.
  if (full_screen && window == full_screen_window) {
    set_zoom(document->zoom_index, nullptr);
  } else {
    EraseRect(&window->portRect);
    layout_scroll_bars(window);
    refresh_view_transform(document);
    update_scroll_bars(window);
  }
  draw_window_mode_buttons(window);
}

bool resample_layer_item(cruiser* item, double factor) {
  // Shapes are scaled by the hook with the factor in Fixed, 1.5 becoming 98304; the hook's result
  // decides success.
  if (item->kind == cruiser_shape) {
    return effect_hooks.scale_shape_for_image_size(item, Fixed(factor * 65536.0 + 0.5));
  }
  if (item->kind == cruiser_group) {
    for (ring_node* node = item->children.next; node != &item->children; node = node->next)
      if (!resample_layer_item(cruiser_of(node), factor)) return false;
    // The group's bounds are recomputed only after all children have their new sizes.
    group_bounds(item);
    return true;
  }
  image_record* image = image_of(item);
  // An image item resamples its own pixels before its children; a failure anywhere stops the walk
  // and leaves earlier items resampled, for the caller's undo to restore.
  if (!resample_image_item(image, factor)) return false;
  for (ring_node* node = item->children.next; node != &item->children; node = node->next)
    if (!resample_layer_item(cruiser_of(node), factor)) return false;
  // A floater's top left is scaled and rounded, and its bottom right follows from its new pixel
  // size: top 10 at factor 1.5 becomes 15, and bottom becomes 15 plus the new height.
  if (image->zoom_index == floater_zoom_mark) {
    Rect& bounds = image->header.bounds;
    bounds.top = int16_t(bounds.top * factor + 0.5);
    bounds.left = int16_t(bounds.left * factor + 0.5);
    bounds.bottom = int16_t(bounds.top + image->height);
    bounds.right = int16_t(bounds.left + image->width);
    return true;
  }
  // Centres are scaled with truncation toward zero by the conversion to Fixed.
  for (Fixed& centre : image->image_center) centre = Fixed(centre * factor);
  if (image->current_item != nullptr) image->header.bounds = image->current_item->bounds;
  refresh_resized_document(image);
  adjust_menus_now();
  return true;
}

bool resample_document(double factor, float resolution) {
  image_record* document = current_document;
  if (document == nullptr) return false;
  // With the shape hook still the default, a document holding any shape is refused before anything
  // changes.
  if (still_default(effect_hooks, &effect_neighbours::scale_shape_for_image_size) &&
      holds_shape_items(&document->header)) {
    report_error(message_shapes_not_resampled);
    return false;
  }
  // Resolution and changed flag are kept so a failed walk can put them back.
  const float old_resolution = document->resolution;
  const uint8_t old_changed = document->changed;
  end_straight_line_mode();
  clear_selection(document);
  // The wet layer is not resampled: it is dried into the image if shown, then freed.
  if (document->wet_on) {
    if (document->wet_shown) dry_wet_layer(document, wet_dry_plain);
    free_tile_grid(&document->wet_grid);
    document->wet_on = document->wet_shown = 0;
  }
  if (!begin_undo(document, undo_image_size, image_size_undo_name)) {
    report_error(message_no_memory);
    return false;
  }
  // The old resolution rides in the record so undoing Image Size restores it too.
  newest_undo_record(document)->saved_resolution = old_resolution;
  document->resolution = resolution;
  if (!resample_layer_item(&document->header, factor)) {
    // Every item resampled so far takes its old grid back with the record.
    undo_last(true);
    document->resolution = old_resolution;
    document->changed = old_changed;
    adjust_menus_now();
    return false;
  }
  document->changed = 1;
  frisket_fields fields = frisket_fields_of(document);
  // The frisket rectangle is scaled with top and left truncated and bottom and right rounded, then
  // widened by 2 pixels and clamped to the document's size: {10,10,20,20} at factor 1.5 becomes
  // {15,15,30,30}, then {13,13,32,32}.
  if (fields.friskets_rendered || fields.mask_edited) {
    Rect& changed = fields.frisket_rect;
    changed = {int16_t(changed.top * factor), int16_t(changed.left * factor), int16_t(changed.bottom * factor + 0.5),
               int16_t(changed.right * factor + 0.5)};
    changed = {int16_t(std::max(changed.top - 2, 0)), int16_t(std::max(changed.left - 2, 0)),
               int16_t(std::min<int32_t>(changed.bottom + 2, document->height)),
               int16_t(std::min<int32_t>(changed.right + 2, document->width))};
    if (fields.friskets_rendered) update_frisket_mask();
  }
  adjust_menus_now();
  return true;
}
