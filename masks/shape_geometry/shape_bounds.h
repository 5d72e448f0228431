// The extent of shapes (with their strokes and miter tips, or of their control points), moving,
// transforming, scaling and reversing their outlines, and their orientation.
#pragma once

#include <cstdint>

#include "masks/shape_items.h"

// Recomputes the 16.16 bounds of the shape and of each sub-shape (a parent's include its
// children's), grown by the stroke with its caps and miter tips, and the shape's integer bounds.
void shape_bounds(shape_item* shape);
// The bounds (x0, y0, x1, y1) of every anchor and control of the shape and its sub-shapes.
void shape_control_bounds(shape_item* shape, Fixed bounds[4]);
// The bounds of one segment's four points.
void segment_control_bounds(const shape_point& p, const shape_point& next, Fixed bounds[4]);
// Moves every point of the shape and its sub-shapes by (dx, dy), and the shape's own 16.16
// bounds (not its sub-shapes', nor its integer bounds).
void move_shape(shape_item* shape, Fixed dx, Fixed dy);
// Applies the procedure to every point of a shape, or of every shape inside a group, saving
// their geometry (and the group) for undo, and recomputes the bounds.
using shape_point_procedure = void (*)(frisket_point* p);
void transform_shape_tree(cruiser* item, shape_point_procedure procedure);
// Multiplies every coordinate of the shape's points (and its sub-shapes') by factor.
void scale_shape_points(shape_item* shape, Fixed factor);
// The union of the integer bounds of the current document's selected layer items (a shape
// by its 16.16 bounds rounded outward); false when none is selected.
bool selected_items_bounds(Rect* bounds);
// Reverses the direction of a closed outline of at least two points.
void reverse_shape_points(shape_item* shape);
// True when the outline runs clockwise on the screen (y down) or encloses no area.
bool shape_is_clockwise(shape_item* shape);

// 16.16 bounds helpers: empty (inverted), a point added, another box united.
void empty_fixed_bounds(Fixed b[4]);
void add_to_fixed_bounds(Fixed b[4], Fixed x, Fixed y);
void unite_fixed_bounds(Fixed b[4], const Fixed other[4]);
inline bool fixed_bounds_empty(const Fixed b[4]) { return b[2] < b[0] || b[3] < b[1]; }
