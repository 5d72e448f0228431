// The steps that the reversal of each undo kind shares; for the reversal files only.
#pragma once

#include "imagestore/undo/undo_store.h"

// The document's selection rectangle in window coordinates follows its selection rectangle.
void recompute_window_rect(image_record* document);
void reselect();
// The bounds of the group whose ring holds item (the document's own ring: nothing).
void recompute_parent_bounds(image_record* document, cruiser* item);
// The document's selection becomes item: selected, current, its bounds the selection.
void select_as_current(image_record* document, cruiser* item);
void exchange_grids(tile_grid* a, image_record* a_owner, tile_grid* b, image_record* b_owner);
// The top-level group that holds item, or none when item is at the top level or not found.
cruiser* top_level_group_containing(image_record* document, cruiser* item);
void swap_friskets_with_undo(undo_record* record, bool mask_restored);
// The tile steps of kinds 1, 6, 7, 9, 10, 22 and 23.
void exchange_record_tiles(undo_record* record);
// The layer steps of kinds 3 and 4, which kinds 7 and 6 continue with.
void take_floater_out(undo_record* record);
void put_floater_back(undo_record* record);

// The record's shape geometry entries exchanged with their shapes, from the last to the first
// or from the first to the last.
void exchange_shape_geometry(undo_record* record, bool last_first);

// The reversal of each kind; each sets the kind the record becomes.
void reverse_tiles(undo_record* record);
void reverse_shape_attributes(undo_record* record);
void reverse_friskets(undo_record* record);
void reverse_float(undo_record* record);
void reverse_unfloat(undo_record* record);
void reverse_restack(undo_record* record);
void reverse_float_filled(undo_record* record);
void reverse_drop(undo_record* record);
void reverse_replace_floater(undo_record* record);
void reverse_undrop_selected(undo_record* record);
void reverse_drop_selected(undo_record* record);
void reverse_replace_items(undo_record* record);
void reverse_ungroup(undo_record* record);
void reverse_group(undo_record* record);
void reverse_partner_out(undo_record* record);
void reverse_partner_in(undo_record* record);
void reverse_move_saved(undo_record* record);
void reverse_move_rename(undo_record* record);
void reverse_item_value(undo_record* record);
void reverse_dry_wet(undo_record* record);
void reverse_wet_layer(undo_record* record);
void reverse_canvas_size(undo_record* record);
void reverse_image_size(undo_record* record);
void reverse_resolution(undo_record* record);
void reverse_layer_changes(undo_record* record);
