// Effects > Transform > Distort: the four corners of the rectangle round the selected items
// pulled to any convex quadrilateral, an edge moved, or the whole turned (Command on a corner),
// while dialog 63 stays open; OK resamples the floater into the quadrilateral, or maps every
// point of the selected shapes.
#pragma once

#include <cstdint>

#include "floaters/transforms/transform_geometry.h"

struct image_record;

// The remembered settings: 3 x 3 averaging, and the method (0 inverse mapping, 1 patches).
extern uint8_t distort_smooth;
extern uint8_t distort_method;

void perspective_distort();
void distort_track();
// Applies the record's quadrilateral to the current item.
void apply_distortion(distortion_record* record, uint8_t smooth, uint8_t method);

// Toggles the corner and midpoint handles and the quadrilateral (the map solved first).
void draw_distort_outline(image_record* document, distortion_record* record);
bool distort_handle_hit(image_record* document, double_point point, Point window_point);

// The presses of the loop: a corner moved while it keeps the quadrilateral convex, an edge
// moved, the corners turned about their centre. Each follows the mouse until it is released.
void move_distort_corner(image_record* document, distortion_record* record, int16_t corner);
void move_distort_edge(image_record* document, distortion_record* record, int16_t edge, Point window_point);
void turn_distort_corners(image_record* document, distortion_record* record, Point window_point);
