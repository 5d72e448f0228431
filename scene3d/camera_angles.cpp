/*
 * Converts between the camera's three slider angles and its axes, and applies them to or reads
 * them from a scene's camera. Setting angles replaces right, true_up, view_dir and up, keeps the
 * eye, and updates the view steps.
 */
#include "scene3d/camera_angles.h"

#include <cmath>

#include "scene3d/camera.h"

camera_axes camera_angles_to_axes(float angle1, float angle2, float angle3) {
  const float c1 = std::cos(angle1), s1 = std::sin(angle1);
  const float c2 = std::cos(angle2), s2 = std::sin(angle2);
  const float c3 = std::cos(angle3), s3 = std::sin(angle3);
  return {{c3 * c2, s1 * c3 * s2 - c1 * s3, c1 * c3 * s2 + s1 * s3},
          {s3 * c2, s1 * s3 * s2 + c1 * c3, c1 * s3 * s2 - s1 * c3},
          {-s2, s1 * c2, c1 * c2}};
}

void camera_axes_to_angles(const camera_axes& axes, float angles[3]) {
  // r is |cos angle 2|, taken from u.x and v.x. When it is nearly 0, angles 1 and 3 cannot be told
  // apart, so angle 3 is set to 0 and angle 1 is read from v = (0, cos a1, −sin a1).
  const float r = std::sqrt(axes.u.x * axes.u.x + axes.v.x * axes.v.x);
  angles[1] = std::atan2(-axes.w.x, r);
  if (r >= 0.000001f) {
    angles[0] = std::atan2(axes.w.y, axes.w.z);
    angles[2] = std::atan2(axes.v.x, axes.u.x);
  } else {
    angles[0] = std::atan2(-axes.v.z, axes.v.y);
    angles[2] = 0;
  }
}

void set_camera_angles(scene_record* scene, const float angles[3]) {
  const camera_axes axes = camera_angles_to_axes(angles[0], angles[1], angles[2]);
  camera_record& camera = scene->camera;
  camera.right = axes.u;
  camera.true_up = axes.v;
  camera.view_dir = axes.w;
  // up is set to the new true_up, so the up hint agrees with the turned camera.
  camera.up = axes.v;
  update_view_steps(scene);
}

void camera_angles_of(const scene_record* scene, float angles[3]) {
  const camera_record& camera = scene->camera;
  camera_axes_to_angles({camera.right, camera.true_up, camera.view_dir}, angles);
}
