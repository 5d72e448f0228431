// Questions about the layer tree and the selected items, for menus and the compositing marks.
#pragma once

#include "imagestore/layers/layer_items.h"

// Questions about the current document's selected items.
bool several_items_selected();
bool selected_top_group_exists();
bool selected_group_exists();  // asked only while a selection exists

// False for none or an item that is not a group; true when every member is an image item (a
// shape item), or a group for which the same holds. An empty group gives true.
bool group_is_all_images(cruiser* item);
bool group_is_all_shapes(cruiser* item);
// Among the children of item: open groups looked into, selected closed groups holding only
// images and groups, no selected shape.
bool selection_is_all_images(cruiser* item);
bool contains_shape(cruiser* item);
// Whether the item must be blended over what lies below rather than copied.
bool layer_needs_blending(cruiser* item);
