// A freehand path joined to the open path it was drawn from, or kept as a path of its own, with
// undo.
#pragma once

#include <cstdint>

#include "masks/shape_items.h"

// Undo names of the two roads.
constexpr int16_t undo_name_extend_path = 186;
constexpr int16_t undo_name_draw_path = 187;

// The drawn-path flags of the shape defaults: fill and stroke a new path with the primary colour.
constexpr uint32_t drawn_path_filled = 0x1, drawn_path_stroked = 0x2;

// Joins the new open path to the selected open path when it starts on the selected end point
// (anchor, first tells whether that is the path's first point): the selected path, reversed
// when needed, is extended and the new path freed; ends that meet close it. Otherwise the
// new path stays, filled and stroked as the shape defaults say. Either way the new last point is
// selected, the selection is cleared, the friskets are kept for undo and the document is marked
// changed. The path that results.
shape_item* join_drawn_path(shape_item* drawn, shape_item* selected_path, bool first, frisket_point anchor);
