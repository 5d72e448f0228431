// Friskets > Stroke Outline: the current brush paints along the rectangular selection's four
// edges, or along every active frisket outline (each hole a stroke of its own), as one undoable
// step, as if the pen had drawn it.
#pragma once

#include "masks/frisket_records.h"

constexpr int16_t undo_name_stroke_outline = 151;
constexpr int16_t no_wet_layer_alert = 51;

void stroke_frisket_outline();
// Whether the command has something to stroke: a rectangular selection or an active frisket.
bool can_stroke_frisket_outline();
// The walks: every active frisket of the ring (compound friskets entered), and one frisket
// with its holes.
void stroke_active_friskets(ring_node* ring);
void stroke_frisket_tree(frisket_shape* f);
