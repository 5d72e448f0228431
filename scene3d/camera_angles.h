// The camera as three angles, as the 3D view panel's camera sliders show it: the axes u (right),
// v (up) and w (the view direction) are the rows of Rz(angle 3) Ry(angle 2) Rx(angle 1).
#pragma once

#include "scene3d/scene_record.h"

struct camera_axes {
  vec3 u, v, w;
};

camera_axes camera_angles_to_axes(float angle1, float angle2, float angle3);
// The inverse; with u.x and v.x both (nearly) 0 the third angle is taken as 0.
void camera_axes_to_angles(const camera_axes& axes, float angles[3]);
// The scene's camera turned to the angles about its eye: its axes, its up vector and its view
// steps.
void set_camera_angles(scene_record* scene, const float angles[3]);
// The scene's camera as angles.
void camera_angles_of(const scene_record* scene, float angles[3]);
