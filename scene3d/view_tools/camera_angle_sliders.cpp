#include "scene3d/view_tools/camera_angle_sliders.h"

#include <optional>

#include "scene3d/camera_angles.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/view_tools/drag_display.h"

namespace {

// The display of the slider drag under way: made by its first move, ended by the release.
std::optional<drag_display> slider_drag;
scene_record* slider_drag_scene = nullptr;

}  // namespace

void camera_angles_moving(const float angles[3]) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return;
  set_camera_angles(scene, angles);
  if (!slider_drag || slider_drag_scene != scene) {
    slider_drag.emplace(scene);
    slider_drag_scene = scene;
  }
  slider_drag->step();
}

void camera_angles_released(const float angles[3]) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return;
  set_camera_angles(scene, angles);
  // A click on a step button moves the thumb with no drag before it.
  if (!slider_drag || slider_drag_scene != scene) slider_drag.emplace(scene);
  slider_drag->finish();
  slider_drag.reset();
  slider_drag_scene = nullptr;
  scene_hooks.update_lighting_controls();
  scene->lighting_changed = 1;
  render_hooks.lighting_controls_changed(scene);
}
