// Moving layer items: by whole pixels without redrawing (paste, canvas size, the portfolio drop,
// the undo store), and by the current move step with the redrawing and the document's upkeep
// (the adjuster's drag, the arrow keys, the undo of a move).
#pragma once

#include <cstdint>

struct cruiser;
struct image_record;

// The current move step in image pixels, set by the caller before move_floater_by_drag.
extern int16_t drag_dh, drag_dv;
// Set: moving the current item also refreshes the selection read-outs (the arrow keys do).
extern uint8_t sync_readouts_on_move;

// Moves the item by (dh, dv): its bounds, a reference floater's translation, a group's members,
// a shape's points (its bounds then rounded outward from its 16.16 bounds).
void offset_layer_item(cruiser* item, int16_t dh, int16_t dv);
// Moves the item of the current document by (drag_dh, drag_dv) as offset_layer_item does, and
// redraws where it was and where it is; the current item takes the selection rectangle along.
void move_floater_by_drag(cruiser* item);
// The arrow keys: every selected item of the document moves by (dh, dv) with the read-outs.
void nudge_selected_items(image_record* document, int16_t dh, int16_t dv);
