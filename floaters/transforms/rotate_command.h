// Effects > Transform > Rotate: the current floater, or the selected shapes, turned by an angle
// typed in degrees into dialog 42 or set by dragging a corner of the outline over the document.
// Positive angles turn counterclockwise on the screen.
#pragma once

#include <cstdint>

#include "floaters/transforms/transform_geometry.h"
#include "masks/frisket_records.h"

struct image_record;

// The angle in degrees that rotate_apply turns by; 0 each time the dialog opens.
extern float rotate_angle_degrees;

void rotate_command();
void rotate_dialog();
void rotate_apply();

// A typed angle brought into -180 .. 180; false for a value beyond -360 .. 360.
bool fold_rotation_degrees(double typed, double* folded);

// The outline's corners and a hit on one of them.
void draw_rotate_outline(image_record* document, const distortion_record& record);
bool rotate_handle_hit(image_record* document, double_point point, Point window_point);

// The shapes' turn: every point of the selected shapes turned by radians about the middle of
// their centres, under undo (kind 33, menu name 44).
void rotate_selected_shapes(image_record* document, double radians);
// The turn of one shape point: set up with the centre (16.16) and the angle, then applied.
void set_shape_rotation(const Fixed centre[2], double radians);
void rotate_shape_point(frisket_point* p);
