// The parallel camera of the current scene: its basis, world-to-view projection, camera axes,
// bounds of the model, fitting the camera to the model and the full repaint of the view.
#pragma once

#include "scene3d/scene_record.h"

enum : int16_t { camera_set = 0, camera_eye_at_target = 2, camera_up_along_view = 3 };

// Points the camera from eye at target with up as the upward hint and derives the view steps.
// Eye at the target: camera_eye_at_target (eye and up stored, view_dir zero); up parallel to the
// view: camera_up_along_view (right zero). In both cases the rest keeps its values.
int16_t set_camera(const vec3& target, const vec3& eye, const vec3& up);
// Recomputes pixels_per_unit, the centre, the row and column steps, pixel_origin and
// pick_epsilon from the axes and the view size.
void update_view_steps(scene_record* scene);

// A world point becomes (view x, view y growing upward, depth).
void project_point(vec3& point);
// A world vector becomes (along right, along true_up, minus along view_dir).
void to_view_axes(vec3& vector);
void vector_to_camera_axes(vec3& vector);    // (along right, along true_up, along view_dir)
void vector_from_camera_axes(vec3& vector);  // the inverse

// min x, y, z, max x, y, z over the triangles' corners, in world or projected coordinates.
void scene_bounds(float box[6]);
void projected_scene_bounds(float box[6]);
// One object's box in camera axes, and the box centre in world coordinates.
void object_view_bounds(int16_t object, float box[6], vec3* centre);

// Centres and scales the (current) scene's camera on the whole model, redraws its view pixels
// and repaints it. A scene without triangles has nothing to fit and is left alone.
void fit_camera(scene_record* scene);

// Repaints the whole view from the view pixels (keep_store 0 first trims the triangle store):
// 0, or 2 when the scene has no light and the view stays black. It does not redraw the view
// pixels: callers that moved the camera or changed the model do that first.
int16_t render_scene_view(uint8_t keep_store);
