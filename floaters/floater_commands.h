// The small commands on the layer items of the current document, reached from the objects menu
// (99), the floater palette's buttons (for the palettes to bind) and keys: group, ungroup, drop,
// drop all, the mask made again from friskets; and the reselection after Undo and tool changes.
#pragma once

#include "imagestore/image/image_record.h"

void group_selected_items();
void ungroup_selected_items();
// Command-Shift-G: ungroups when a selected item of the document's layer ring is a group.
void ungroup_selected_group();
void drop_command();
void drop_all_command();
void mask_from_friskets_command();

// After Undo and Redo: the selected rows give the current item and the selection.
void reselect_from_object_list();
// Every item of the current document deselected (open groups entered).
void deselect_all_items();
bool deselect_members(cruiser* group);

// Menu rows of the objects menu's items 8 to 12, Canvas Size and the keys Command-G,
// Command-Shift-D, G, H and U; the undo store's reselection and restored values.
void install_floater_commands();
