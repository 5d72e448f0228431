/*
 * Makes each layer item's selected byte mirror whether it, or any shape nested inside it, holds a
 * marked point, walking the current document's layer tree recursively. Only when some byte
 * actually changes does it rebuild the document's current selection and refresh the floater
 * controls, so an unchanged tree costs one walk and nothing else.
 */
#include "masks/frisket_tool/point_selection_sync.h"

#include <algorithm>
#include <iterator>

#include "floaters/layer_tree_walks.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "masks/shape_points.h"

namespace {

// Whether a shape inside the item (a group searched at any depth) has a marked point.
bool holds_marked_point(cruiser* item) {
  if (item->kind == cruiser_shape) return shape_has_marked_point(shape_of(item));
  // Items that are neither shapes nor groups never count as holding a point; a group stops
  // searching at its first hit.
  if (!is_group(item)) return false;
  for (ring_node* node = item->children.next; node != &item->children; node = node->next)
    if (holds_marked_point(cruiser_of(node))) return true;
  return false;
}

// Sets each item's selected byte from its points; true when any byte changed.
bool follow_points(cruiser* owner) {
  bool changed = false;
  for (ring_node* node = owner->children.next; node != &owner->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    const uint8_t selected = holds_marked_point(item) ? 1 : 0;
    // The old byte is compared before it is overwritten, so the result is false only when no item
    // in the whole tree changed.
    changed |= item->selected != selected;
    item->selected = selected;
    // A group's members are set after the group itself, and their changes are added into the same
    // result.
    if (is_group(item)) changed |= follow_points(item);
  }
  return changed;
}

}  // namespace

void sync_item_selection_from_points() {
  image_record* document = current_document;
  if (document == nullptr || !follow_points(&document->header)) return;
  Rect window_rect;
  int16_t count = 0;
  cruiser* first = nullptr;
  // Exactly one selected item becomes the current selection. Zero or several selected items clear
  // the current item and every floating flag, and mark the selection inactive.
  if (current_item_bounds(&window_rect, &count, &first) && count == 1) {
    make_selection_current(document, first, true, false);
  } else {
    document->current_item = nullptr;
    std::fill(std::begin(document->floating_flags), std::end(document->floating_flags), uint8_t{0});
    mark_selection_inactive(document);
  }
  update_floater_controls(1);
}
