// Grouping and ungrouping the selected layer items of the current document.
#pragma once

#include "imagestore/layers/layer_items.h"

// Moves the selected items into a new group, named from the document's group counter, at the
// place of the first one; false, with nothing changed, without a selection, without memory
// for the group, or (with a beep) when the group would nest deeper than a walk can hold.
bool group_selected_layers();
// Every selected group gives its children back to its parent in its place.
void ungroup_selected_layers();
void ungroup_layer(cruiser* item);  // a group; other items are left alone
