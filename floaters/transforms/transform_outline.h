// The outline of an interactive transform over the document: 5 x 5 handle boxes at the corners
// (and, for the distortion, at the edge midpoints) and the quadrilateral through the corners,
// all drawn by inversion, so that drawing twice erases.
#pragma once

#include <cstdint>

#include "floaters/transforms/transform_geometry.h"
#include "toolbox/types.h"

struct image_record;

// Inverts the 5 x 5 box round the 16.16 window point rounded to whole pixels: two pixels before
// it, three after (exclusive), in the current port.
void invert_handle_box(const Fixed window_point[2]);

// Toggles the handles of the four corners, then those of the four midpoints when given, and the
// polygon of the corners in the document's window.
void draw_transform_outline(image_record* document, const double_point corners[4], const double_point* midpoints);

// Whether the window point lies on the handle of the document point: within two pixels of where
// the point falls in the window.
bool transform_handle_hit(image_record* document, double_point point, Point window_point);
