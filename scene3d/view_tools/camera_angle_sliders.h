// The camera turned from the 3D view panel's three angle sliders: while a thumb moves the view
// is redrawn as the drag draw mode says (a wireframe preview, a quick or a full render), and when
// it is let go the full view and the lighting palette follow.
#pragma once

#include "scene3d/scene_record.h"

// The camera set from the sliders' angles (radians) and the view redrawn for the drag.
void camera_angles_moving(const float angles[3]);
// The camera set from the angles, the preview ended and the view redrawn in full (unless the
// moves already rendered it in full).
void camera_angles_released(const float angles[3]);
