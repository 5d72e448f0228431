// Trimming image floaters to their content.
#include "floaters/trim_layers.h"

#include <algorithm>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/floater_replacement.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/view_transform.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

// 249 is reported when the undo step cannot be begun; 134 is passed to begin_undo as the step's
// name.
constexpr int16_t message_no_undo = 249, menu_name_trim = 134;
// A mask byte of 255 marks an empty pixel; any other value counts as content.
constexpr uint32_t empty_mask = 255;

bool any_content(const uint32_t* pixels, int16_t count) {
  for (int16_t i = 0; i < count; ++i)
    if ((pixels[i] >> 24) != empty_mask) return true;
  return false;
}

struct content_box {
  int16_t top, left, bottom, right;
};

// The rows and whole columns that hold content, scanned from both ends; false when none does.
bool find_content(image_record* floater, uint32_t* buffer, content_box* box) {
  // Rows are read whole and columns over the full height, so the box is exact. Example: in a 10 x
  // 10 floater with content only in row 3, columns 5 to 7, the box is top 3, left 5, bottom 4,
  // right 8, with bottom and right exclusive.
  tile_grid* grid = &floater->image_grid;
  const int16_t height = floater->height, width = floater->width;
  auto row_has = [&](int16_t y) {
    read_pixel_row(grid, y, 0, width, buffer);
    return any_content(buffer, width);
  };
  auto column_has = [&](int16_t x) {
    read_pixel_column(grid, 0, x, height, buffer);
    return any_content(buffer, height);
  };
  int16_t top = 0;
  while (top < height && !row_has(top)) ++top;
  // When every row is empty there is nothing to keep, and the caller leaves the item as it is.
  if (top == height) return false;
  // The bottom and right scans stop at top and left, which are known to hold content, so they
  // never cross them.
  int16_t last = int16_t(height - 1);
  while (last > top && !row_has(last)) --last;
  int16_t left = 0;
  while (left < width && !column_has(left)) ++left;
  int16_t right = int16_t(width - 1);
  while (right > left && !column_has(right)) --right;
  *box = {top, left, int16_t(last + 1), int16_t(right + 1)};
  return true;
}

void copy_content(image_record* from, image_record* to, const content_box& box, uint32_t* buffer) {
  // Rows are copied from the box's left edge to the new floater's origin through the one shared
  // buffer.
  const int16_t width = int16_t(box.right - box.left);
  for (int16_t y = box.top; y < box.bottom; ++y) {
    read_pixel_row(&from->image_grid, y, box.left, width, buffer);
    write_pixel_row(&to->image_grid, int16_t(y - box.top), 0, width, buffer);
  }
}

// The new floater takes the old one's header and compositing settings. Its mask bounds and
// friskets move by -left, -top because its origin is now the box's corner, while its bounds in the
// document are the old bounds narrowed to the box.
void keep_values(image_record* old_floater, image_record* floater, const content_box& box) {
  cruiser* header = &floater->header;
  header->selected = old_floater->header.selected;
  BlockMoveData(old_floater->header.name, header->name, sizeof(Str32));
  copy_note_text(&old_floater->header, header);
  header->depth = old_floater->header.depth;
  header->open = old_floater->header.open;
  floater->opacity = old_floater->opacity;
  floater->feather = old_floater->feather;
  floater->composite_method = old_floater->composite_method;
  mask_on_of(floater) = mask_on_of(old_floater);
  mask_inverted_of(floater) = mask_inverted_of(old_floater);
  visibility_on_of(floater) = visibility_on_of(old_floater);
  visibility_variant_of(floater) = visibility_variant_of(old_floater);
  mask_edited_of(floater) = mask_edited_of(old_floater);
  mask_bounds_of(floater) = mask_bounds_of(old_floater);
  offset_rect_by(&mask_bounds_of(floater), int16_t(-box.left), int16_t(-box.top));
  take_over_friskets(old_floater, floater, int16_t(-box.left), int16_t(-box.top));
  const Rect& old_bounds = old_floater->header.bounds;
  header->bounds = {int16_t(old_bounds.top + box.top), int16_t(old_bounds.left + box.left),
                    int16_t(old_bounds.top + box.bottom), int16_t(old_bounds.left + box.right)};
}

}  // namespace

cruiser* trim_floater(image_record* document, cruiser* item, undo_record* record) {
  // Groups and any other non-image items come back unchanged; trim_layer_item walks groups.
  if (!is_image_item(item)) return item;
  image_record* old_floater = image_of(item);
  // The old area is invalidated first, so it is redrawn once the smaller floater replaces it.
  invalidate_doc_rect(document, item);
  // One buffer the length of the longer side serves both row and column reads; if it cannot be
  // allocated, the item stays.
  auto* buffer = reinterpret_cast<uint32_t*>(NewPtr(Size(std::max(old_floater->width, old_floater->height)) * 4));
  if (buffer == nullptr) return item;
  content_box box;
  if (!find_content(old_floater, buffer, &box)) {
    DisposePtr(reinterpret_cast<Ptr>(buffer));
    return item;
  }
  // The record's building flag is raised only around the allocation of the new floater and cleared
  // whatever the outcome.
  if (record != nullptr) record->building = 1;
  image_record* floater = new_floater_record(int16_t(box.bottom - box.top), int16_t(box.right - box.left));
  if (record != nullptr) record->building = 0;
  if (floater == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(buffer));
    return item;
  }
  // The content is copied before the buffer is released, and keep_values runs afterwards so that
  // bounds and friskets move with the copied box.
  copy_content(old_floater, floater, box, buffer);
  DisposePtr(reinterpret_cast<Ptr>(buffer));
  keep_values(old_floater, floater, box);
  follow_replacement(document, item, &floater->header);
  replace_layer_item(record, item, &floater->header);
  adjust_menus_now();
  // The new, smaller bounds are invalidated too, and the floater controls are refreshed.
  invalidate_doc_rect(document, &floater->header);
  update_floater_controls(1);
  return &floater->header;
}

void trim_layer_item(image_record* document, cruiser* item, undo_record* record) {
  if (!is_group(item)) {
    trim_floater(document, item, record);
    return;
  }
  const bool current = document->current_item == item;
  if (current) invalidate_doc_rect(document, item);
  for (ring_node* node = item->children.next; node != &item->children;) {
    // The next node is taken before the call because trimming may replace the child in the ring.
    ring_node* next = node->next;
    trim_layer_item(document, cruiser_of(node), record);
    node = next;
  }
  // The group's bounds are recomputed from its trimmed children.
  group_bounds(item);
  // When the group is current, the document's selection bounds and their window rect follow the
  // new group bounds, with both the old and the new areas invalidated.
  if (current) {
    invalidate_doc_rect(document, item);
    document->header.bounds = item->bounds;
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  }
}

void trim_command() {
  image_record* document = current_document;
  uint8_t marquee = 0, floating = 0;
  // A document and a selection state are required; shape items are never trimmed.
  if (document == nullptr || !selection_state_of(document, &marquee, &floating)) return;
  cruiser* item = document->current_item;
  if (item == nullptr || item->kind == cruiser_shape) return;
  // The undo step is begun before anything changes, so a failure leaves the document untouched.
  if (!begin_undo(document, undo_replace_items, menu_name_trim)) {
    report_error(message_no_undo);
    return;
  }
  undo_record* record = newest_undo_record(document);
  // The record keeps the trimmed item and the prior selection bounds; the whole trim, through
  // every nested floater, shares this one record.
  record->target = reinterpret_cast<image_record*>(item);
  record->saved_rect = document->header.bounds;
  trim_layer_item(document, item, record);
  document->changed = 1;
}
