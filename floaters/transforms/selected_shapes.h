// The shape path of the transforms: the selected shapes, and groups of shapes, changed point by
// point about the middle of their centres, in one undo step.
#pragma once

#include <cstdint>

#include "masks/shape_geometry/shape_bounds.h"
#include "toolbox/types.h"

struct image_record;

// The mean of the centres of the current document's selected shapes (of their 16.16 bounds) and
// groups (of their bounds), in 16.16; false when none is selected.
bool selected_items_centre(Fixed centre[2]);
// Every point of the selected items through the procedure, their areas redrawn, under one undo
// step (kind 33) named by the menu name; the document changed.
void transform_selected_shapes(image_record* document, int16_t menu_name_id, shape_point_procedure procedure);
