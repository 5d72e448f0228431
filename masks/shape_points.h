// The selection of a shape's anchor points and the window area of a shape with its handles.
#pragma once

#include "masks/shape_items.h"

// Clears the selection marks of every point of the shape (or of every shape in the group) and
// invalidates its area.
void deselect_all_shape_points(cruiser* item);
// Invalidates the shape's window area with its control points, grown by 4 pixels for the handles.
void invalidate_layer_item(cruiser* item);
