// Changes of a document's selection: an item made the current selection, the selection cleared,
// the selected items deselected, and the floater controls told.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Whether an item of the container's ring is selected: open groups are searched, not tested;
// closed groups count by their own flag.
bool any_item_selected(cruiser* container);
// Clears the selected flag of every item under the container (groups entered first, open or
// closed) and redraws each item whose flag it cleared.
void deselect_items_in_ring(cruiser* container);

// Makes the item the document's current selection or, with toggle, takes a selected item out
// of a multiple selection (the first remaining selected item becoming current). With
// sync_palette the floater palette shows the item's control set and the object list scrolls to
// it. The floater controls are updated in every case.
void make_selection_current(image_record* document, cruiser* item, bool sync_palette, bool toggle);
// Deselects: the marquee goes, the items are deselected (they stay in the layer ring), the
// frisket modes go back to 0 when the selection was friskets. None refreshes the frisket list.
void clear_selection(image_record* document);

// The floater palette, when open, shows the control set of the item's kind.
void show_floater_controls_of(cruiser* item);

// The document's selection-present byte set or cleared; the menus follow.
void mark_selection_active(image_record* document);
void mark_selection_inactive(image_record* document);
// Chooses the selection tool unless the selection tool or the floater adjuster is current.
void switch_to_selection_tool();

// The floater controls show the current selection (now: at once, else at the next update).
void update_floater_controls(int16_t now);
