// The selection of a shape's anchor points, the window area of a shape with its handles, the hit
// radius of a handle, and reversing an open path.
#pragma once

#include <cstdint>

#include "masks/shape_items.h"

// What collect_selected_points found: the number of selected points and the first four of them.
struct selected_point {
  shape_item* shape;
  int16_t index;
};
struct point_selection_scratch {
  int16_t count;  // callers set it to 0 before collecting
  selected_point first[4];
};
extern point_selection_scratch point_selection;

// Adds every selected point of the shapes under owner (the current document's header or a group;
// groups and sub-shapes searched, a shape's own points before its sub-shapes') to the count and
// remembers the first four. Without a current document it reports the inconsistency.
void collect_selected_points(cruiser* owner);
// Selects every point of the shape (or of every shape in the group) and invalidates its area.
void select_all_shape_points(cruiser* item);
// Clears the selection marks of every point of the shape (or of every shape in the group) and
// invalidates its area.
void deselect_all_shape_points(cruiser* item);
// Clears the selection marks of every point under owner; nothing is invalidated.
void deselect_all_points_in_ring(cruiser* owner);
// Whether a point of the shape or of its sub-shapes carries a selection mark.
bool shape_has_marked_point(const shape_item* shape);

// Invalidates the shape's window area with its control points, grown by 4 pixels for the handles.
void invalidate_layer_item(cruiser* item);
// The window Rect of the shape with its handles and false; true, *out untouched, when the shape
// has no points or an empty extent.
bool shape_handles_rect(shape_item* shape, Rect* out);
// Invalidates the handle areas of every shape under owner (a selected group whole).
void invalidate_shape_handles(cruiser* owner);

// Whether p lies strictly within 3 window pixels (in document units) of the handle h.
bool near_handle(frisket_point p, frisket_point h);
// Reverses an open path of two points or more, so that its first point becomes its last.
void reverse_open_path(shape_item* shape);
