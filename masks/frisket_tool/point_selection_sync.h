// The layer selection made to follow the selection of shape points.
#pragma once

// Every shape (and every group holding one) of the current document with a marked point becomes
// selected, every other layer item unselected; a single selected item becomes the current
// selection, none leaves the document without a selection. Nothing happens when no item's
// selection changes.
void sync_item_selection_from_points();
