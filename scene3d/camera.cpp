/*
 * Keeps the current scene's parallel camera. set_camera builds an orthonormal basis (view_dir,
 * right, true_up) from eye, target and up. update_view_steps turns that basis and the view size
 * into pixel steps and a projection scale. project_point and the axis conversions read the basis
 * from current_scene(), so a basis must already be set. corner_bounds walks the triangle store
 * from its start to box the corners, either as they are, projected, or in camera axes; fit_camera
 * boxes the world corners to centre and size the view, then the projected ones to rescale it, and
 * then redraws and repaints.
 */
#include "scene3d/camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"

namespace {

void update_sliders() {
  scene_hooks.update_camera_angle_sliders();
}

// The box of every triangle corner after `transform`.
template <typename Transform>
void corner_bounds(float box[6], int16_t only_object, Transform transform) {
  // The box starts inverted so that the first corner sets both min and max; with no scene or no
  // matching triangle it stays inverted, with each min above its max.
  for (int a = 0; a < 3; ++a) {
    box[a] = FLT_MAX;
    box[a + 3] = -FLT_MAX;
  }
  const scene_record* scene = current_scene();
  if (!scene) return;
  rewind_triangles();
  triangle_record triangle;
  for (int32_t t = 0; t < scene->triangles.count; ++t) {
    next_triangle(triangle);
    // An only_object of 0 takes the triangles of every object.
    if (only_object && triangle.object != only_object) continue;
    for (vec3 corner : triangle.position) {
      transform(corner);
      const float c[3] = {corner.x, corner.y, corner.z};
      for (int a = 0; a < 3; ++a) {
        if (c[a] < box[a]) box[a] = c[a];
        if (c[a] > box[a + 3]) box[a + 3] = c[a];
      }
    }
  }
}

}  // namespace

int16_t set_camera(const vec3& target, const vec3& eye, const vec3& up) {
  scene_record* scene = current_scene();
  camera_record& camera = scene->camera;
  camera.eye = eye;
  camera.up = up;
  camera.view_dir = target - eye;
  // The returned length is the eye distance; at 0 the basis and view steps keep their old values.
  camera.eye_distance = vec3_normalize(camera.view_dir);
  if (camera.eye_distance == 0) return camera_eye_at_target;
  // right = up × view_dir is zero when up is parallel to the view. Otherwise true_up = view_dir ×
  // right is a unit vector at right angles to both.
  vec3 right = vec3_cross(up, camera.view_dir);
  if (vec3_normalize(right) == 0) {
    camera.right = right;
    return camera_up_along_view;
  }
  camera.right = right;
  camera.true_up = vec3_cross(camera.view_dir, camera.right);
  update_view_steps(scene);
  update_sliders();
  return camera_set;
}

void update_view_steps(scene_record* scene) {
  camera_record& camera = scene->camera;
  const float w = scene->pixel_width, h = scene->pixel_height;
  // k is world units per pixel: a view_width of 10 over 200 pixels gives k 0.05 and
  // pixels_per_unit 20.
  const float k = scene->view_width / w;
  camera.pixels_per_unit = w / scene->view_width;
  camera.centre_x = w * 0.5f;
  camera.centre_y = h * 0.5f;
  // Rows go down the screen, so a row step moves against true_up.
  camera.row_step = -k * camera.true_up;
  camera.column_step = k * camera.right;
  // pixel_origin is the world point of pixel (0, 0). The halves are integer: for a width of 201 it
  // lies 100 columns left of the eye, while centre_x is 100.5.
  camera.pixel_origin = camera.eye - float(scene->pixel_width / 2) * camera.column_step -
                        float(scene->pixel_height / 2) * camera.row_step;
  // A hundredth of a pixel, in world units.
  camera.pick_epsilon = k * 0.01f;
}

void project_point(vec3& point) {
  const camera_record& camera = current_scene()->camera;
  const vec3 d = point - camera.eye;
  // Depth is minus the distance along view_dir.
  point = {camera.centre_x + camera.pixels_per_unit * vec3_dot(d, camera.right),
           camera.centre_y + camera.pixels_per_unit * vec3_dot(d, camera.true_up), -vec3_dot(d, camera.view_dir)};
}

void to_view_axes(vec3& vector) {
  vector_to_camera_axes(vector);
  vector.z = -vector.z;
}

void vector_to_camera_axes(vec3& vector) {
  const camera_record& camera = current_scene()->camera;
  vector = {vec3_dot(vector, camera.right), vec3_dot(vector, camera.true_up), vec3_dot(vector, camera.view_dir)};
}

void vector_from_camera_axes(vec3& vector) {
  const camera_record& camera = current_scene()->camera;
  // This undoes vector_to_camera_axes only while the three axes are orthonormal.
  vector = vector.x * camera.right + vector.y * camera.true_up + vector.z * camera.view_dir;
}

void scene_bounds(float box[6]) {
  corner_bounds(box, 0, [](vec3&) {});
}

void projected_scene_bounds(float box[6]) { corner_bounds(box, 0, project_point); }

void object_view_bounds(int16_t object, float box[6], vec3* centre) {
  // The box centre is turned back as a vector; this works for a point because the conversion has
  // no translation.
  corner_bounds(box, object, vector_to_camera_axes);
  *centre = {(box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f};
  vector_from_camera_axes(*centre);
}

void fit_camera(scene_record* scene) {
  if (scene->triangles.count <= 0) return;
  const float w = scene->pixel_width, h = scene->pixel_height;
  float box[6];
  scene_bounds(box);
  scene->camera.eye = {(box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f};
  // The box diagonal bounds the model from any direction: a 3 × 4 × 12 box has a diagonal of 13,
  // which gives a width of 14.3.
  scene->view_width = vec3_length(vec3{box[3] - box[0], box[4] - box[1], box[5] - box[2]}) * 1.1f;
  scene->view_height = h * scene->view_width / w;
  update_view_steps(scene);

  projected_scene_bounds(box);
  // ax and ay are the farthest projected extents from the centre, in pixels. f is the share of the
  // half view they fill, and scaling the width by f brings that extent to the edge, with 5% more
  // room. With w 200, ax 60 and fy 0.5, f is 0.6 and 14.3 becomes 9.009.
  const float ax = std::max(std::fabs(box[0] - scene->camera.centre_x), std::fabs(box[3] - scene->camera.centre_x));
  const float ay = std::max(std::fabs(box[1] - scene->camera.centre_y), std::fabs(box[4] - scene->camera.centre_y));
  const float fx = 2 * ax / w, fy = 2 * ay / h;
  const float f = fy > fx ? fy : fx;
  scene->view_width = scene->view_width * f * 1.05f;
  scene->view_height = h * scene->view_width / w;
  update_view_steps(scene);

  // The view pixels are redrawn first, because render_scene_view only repaints them.
  clear_and_rasterize_scene();
  render_scene_view(0);
  scene_hooks.update_3d_view_controls();
  scene_hooks.update_lighting_controls();
  update_sliders();
}

int16_t render_scene_view(uint8_t keep_store) {
  scene_record* scene = current_scene();
  if (!keep_store) trim_triangle_store();
  const bool lit = scene->light_count > 0;
  scene_hooks.draw_view(scene, lit);
  if (!lit) return 2;
  // The band mark is cleared, then set again only for a selected object whose current map channel
  // has a slot.
  scene->band_slot = -1;
  int16_t object;
  if (current_map_channel != -1 && selected_object(&object)) {
    const int16_t slot = scene->objects[object].channel_slot[current_map_channel];
    if (slot != -1) scene_hooks.mark_visible_texture_bands(slot);
  }
  return 0;
}
