/*
 * Places a portfolio item into the current document as a new floating, selected layer item. The
 * item is read from the portfolio library, linked at the end of the document's child ring,
 * positioned at the image point and made current. The placement is then recorded as one undo step,
 * and the tool and controls are brought up to date. Every exit, failing or not, ends with
 * adjust_menus.
 */
#include "materials/libraries/portfolio_items.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_query.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/library_items.h"
#include "shell/menus/adjust_menus.h"
#include "shell/rects.h"

namespace {
constexpr int16_t undo_place_name = 103;  // of string list 17
}  // namespace

bool place_portfolio_item(Point image_point, ConstStr255Param name, record_position position) {
  image_record* document = current_document;
  if (document == nullptr || portfolio_library == nullptr) {
    adjust_menus();
    return false;
  }
  // A position with no record is looked up by name; if there is still none, the item counts as
  // unreadable.
  if (is_no_record(position)) position = find_floater_position(portfolio_library, name);
  cruiser* item = is_no_record(position) ? nullptr : read_library_floater(portfolio_library, true, position, 1, true);
  if (item == nullptr) {
    adjust_menus();
    return false;
  }
  // Appended after the ring's last child. A group's bounds are taken from its members before the
  // group is moved.
  ring_insert_after(document->header.children.prev, &item->links);
  if (is_group(item)) group_bounds(item);
  uint8_t marquee = 0, floating = 0;
  if (selection_state_of(document, &marquee, &floating) && (marquee || floating)) clear_selection(document);
  if (document->current_item != nullptr) document->current_item->selected = 0;
  set_current_cruiser(document, nullptr);
  mask_on_of(document) = 0;
  mask_inverted_of(document) = 0;
  if (is_group(item)) {
    offset_item_bounds(item, image_point.h, image_point.v);
    document->header.bounds = item->bounds;
  } else {
    image_record* image = image_of(item);
    // Example: point (v 10, h 20) and a 30 by 40 image give bounds top 10, left 20, bottom 40,
    // right 60.
    item->bounds = {image_point.v, image_point.h, int16_t(image_point.v + image->height),
                    int16_t(image_point.h + image->width)};
    document->header.bounds = item->bounds;
    visibility_on_of(image) = 0;
    visibility_variant_of(image) = 0;
  }
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  document->header.selected = 1;
  floating_of(document) = 1;
  set_current_cruiser(document, item);
  item->selected = 1;
  // The undo record keeps the placed item; its kept item is null.
  if (begin_undo(document, undo_float, undo_place_name)) {
    undo_record* record = newest_undo_record(document);
    record->other_item = item;
    record->kept_item = nullptr;
  }
  document->changed = 1;
  invalidate_doc_rect(document, item);
  floater_hooks.select_tool(floater_adjuster_tool);
  update_floater_controls(1);
  adjust_menus();
  return true;
}
