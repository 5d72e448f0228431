// The New Model command's builders: each makes a new current scene with one object, a camera
// framing the shape from (-4, -8, 3), one light from that side, a material and the tessellation
// for its shape, generates the shape's triangles and packs them into the geometry block.
//
// Sizes are 16.16 model units; view width and height are the model window's view in pixels;
// detail 1 coarse, 2 medium, 3 fine (other values keep the last tessellation settings). True:
// the model is built, current and in its window (its view pixels hold the model, unshaded).
// False: nothing was made, the failure was reported and the front window's item is current.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

bool new_box_model(Fixed x_size, Fixed y_size, Fixed z_size, int16_t view_width, int16_t view_height);
bool new_sphere_model(Fixed diameter, int16_t view_width, int16_t view_height, int16_t detail);
bool new_cylinder_model(Fixed diameter, Fixed height, int16_t view_width, int16_t view_height, int16_t detail);
bool new_cone_model(Fixed base_diameter, Fixed height, int16_t view_width, int16_t view_height, int16_t detail);
bool new_frustum_model(Fixed top_diameter, Fixed bottom_diameter, Fixed height, int16_t view_width,
                       int16_t view_height, int16_t detail);
