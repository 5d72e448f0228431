// Questions about the layer tree and the selected items.
#include "imagestore/layers/layer_queries.h"

#include "imagestore/layers/layer_neighbours.h"

namespace {

int16_t selected_item_count() {
  if (current_document == nullptr) return 0;
  Rect rect;
  int16_t count = 0;
  cruiser* first = nullptr;
  // The count is used only when current_item_bounds reports a selection; the rectangle and first
  // item are not needed.
  return layer_neighbours.current_item_bounds(&rect, &count, &first) ? count : 0;
}

// Every member of the group is of the kind, or a group for which this holds.
bool group_is_all_of(cruiser* group, int16_t kind) {
  for (ring_node* node = group->children.next; node != &group->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    // A member group is judged by its own members, so an empty group at any depth passes.
    if (is_group(item) ? !group_is_all_of(item, kind) : item->kind != kind) return false;
  }
  return true;
}

}  // namespace

bool group_is_all_images(cruiser* item) { return item != nullptr && is_group(item) && group_is_all_of(item, cruiser_image); }
bool group_is_all_shapes(cruiser* item) { return item != nullptr && is_group(item) && group_is_all_of(item, cruiser_shape); }

bool several_items_selected() { return selected_item_count() >= 2; }

bool selected_top_group_exists() {
  if (current_document == nullptr) return false;
  const ring_node* ring = &current_document->header.children;
  // Only the top-level ring is looked at, so a selected group inside an open group is not found.
  for (ring_node* node = ring->next; node != ring; node = node->next)
    if (is_group(cruiser_of(node)) && cruiser_of(node)->selected) return true;
  return false;
}

// The top-level groups are looked at only while something is selected.
bool selected_group_exists() { return selected_item_count() > 0 && selected_top_group_exists(); }

bool selection_is_all_images(cruiser* item) {
  for (ring_node* node = item->children.next; node != &item->children; node = node->next) {
    cruiser* child = cruiser_of(node);
    // An open group is looked into whatever its own selected flag; unselected closed items are
    // ignored.
    if (is_group(child) && child->open) {
      if (!selection_is_all_images(child)) return false;
    } else if (child->selected) {
      // Example: a selected closed group holding an image and a shape fails; a selected lone image
      // passes.
      if (is_group(child) ? !group_is_all_images(child) : child->kind == cruiser_shape) return false;
    }
  }
  return true;
}

bool contains_shape(cruiser* item) {
  for (ring_node* node = item->children.next; node != &item->children; node = node->next) {
    cruiser* child = cruiser_of(node);
    // Selection and open state are not consulted, and every depth is searched.
    if (child->kind == cruiser_shape || (is_group(child) && contains_shape(child))) return true;
  }
  return false;
}

bool layer_needs_blending(cruiser* item) {
  // A hidden item of any kind needs blending, before its kind is looked at.
  if (item->flags & item_hidden) return true;
  if (item->kind == cruiser_image) {
    const image_record* image = image_of(item);
    return image->floating_flags[2] || image->mask_state[2] || image->opacity < 65535 ||
           image->composite_method != composite_default || image->mask_editing;
  }
  if (item->kind != cruiser_shape) return false;
  // Only the layers a shape draws count: a stroke-only shape with a half-opaque fill needs no
  // blending.
  return ((item->flags & shape_filled) && layer_neighbours.paint_of(item, 0).opacity < 65535) ||
         ((item->flags & shape_stroked) && layer_neighbours.paint_of(item, 1).opacity < 65535);
}
