// The commands of the object list's palette page and of the adjuster tool's keys: the opacity,
// feather and composite method of the selected items, Select All of every item and the
// deselection behind a cleared selection.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Slider 19 and the digit keys with the adjuster: every selected item, and every item inside a
// selected group, takes floater_controls.opacity_slider_value, in one undo step (kind 35).
void apply_opacity_to_selected();
// The adjuster's digit key: the opacity slider shows value and the selected items take it.
void adjuster_digit(Fixed value);
// Slider 20: the current image floater takes the feather with undo.
void feather_slider_changed();
// Pop-up 3: the current image floater takes the chosen composite method with undo (kind 21).
void composite_popup_set();

// Edit > Select All with the adjuster: every row selected, the first one current.
void select_all_items();
// Every item deselected, rows and closed groups' members alike; the number of items.
int16_t deselect_all_layer_items();
// The selection was cleared: the items are deselected and the floater controls follow.
void object_list_changed();
