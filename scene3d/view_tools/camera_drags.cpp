// The pan and trackball drags on a model: the camera follows the mouse until the button is
// released, the view redrawn at every step as the drag display mode says.
#include <algorithm>
#include <cmath>

#include "scene3d/camera.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/view_tools/drag_display.h"
#include "scene3d/view_tools/model_view_tools.h"

namespace {

bool same_point(Point a, Point b) { return a.h == b.h && a.v == b.v; }

// Each row is dotted with v to give one component, and the result is renormalized so the camera
// axes keep unit length over many small turns.
struct rotation {
  vec3 row[3];
  vec3 operator()(const vec3& v) const {
    vec3 turned{vec3_dot(row[0], v), vec3_dot(row[1], v), vec3_dot(row[2], v)};
    vec3_normalize(turned);
    return turned;
  }
};

}  // namespace

void pan_model_camera(scene_record* scene, int16_t dh, int16_t dv) {
  camera_record& camera = scene->camera;
  // Eye and pixel_origin move by the same vector, so the view plane keeps its place relative to
  // the eye. Subtracting makes the model follow the mouse: a 3 pixel drag right moves the camera 3
  // column steps left.
  const vec3 offset = float(dh) * camera.column_step + float(dv) * camera.row_step;
  camera.eye = camera.eye - offset;
  camera.pixel_origin = camera.pixel_origin - offset;
}

void pan_tool_drag(EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return;
  drag_display display(scene);
  Point last = event->where;
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    // The loop spins without redrawing while the mouse rests.
    if (same_point(now, last)) continue;
    pan_model_camera(scene, int16_t(now.h - last.h), int16_t(now.v - last.v));
    last = now;
    display.step();
  }
  display.finish();
}

vec3 trackball_vector(const scene_record* scene, Point where) {
  const camera_record& camera = scene->camera;
  // The sphere is centred at the eye with radius r in world units. a is e's part along view_dir,
  // and e·e − a·a is the squared distance of the pixel's ray from the eye. When q ≥ 0 the ray
  // meets the sphere, and v's part along view_dir is sqrt(q), so its length is r before
  // normalizing. Otherwise t = a drops that part. A pixel straight ahead of the eye gives v =
  // view_dir.
  const float r = scene->view_width * trackball_radius;
  const vec3 p = view_pixel_world_point(scene, where.h, where.v);
  const vec3 e = camera.eye - p;
  const float a = vec3_dot(e, camera.view_dir);
  const float q = r * r - (vec3_dot(e, e) - a * a);
  const float t = q >= 0 ? a + std::sqrt(q) : a;
  vec3 v = (1 / r) * (p + t * camera.view_dir - camera.eye);
  vec3_normalize(v);
  return v;
}

bool trackball_turn(scene_record* scene, const vec3& from, const vec3& to, bool lights) {
  vec3 k = vec3_cross(from, to);
  // Parallel vectors give no axis; opposite ones would mirror the camera.
  if (vec3_normalize(k) == 0) return false;
  const float cs = vec3_dot(from, to);
  // k is from×to normalized, so the angle lies in 0..π and the non-negative sine matches it; the
  // matrix rows below are the axis-angle rotation about k.
  const float sn = std::sqrt(std::max(0.0f, 1 - cs * cs));
  const float tt = 1 - cs;
  const rotation turn{{
      {tt * k.x * k.x + cs, tt * k.x * k.y + sn * k.z, tt * k.x * k.z - sn * k.y},
      {tt * k.x * k.y - sn * k.z, tt * k.y * k.y + cs, tt * k.y * k.z + sn * k.x},
      {tt * k.x * k.z + sn * k.y, tt * k.y * k.z - sn * k.x, tt * k.z * k.z + cs},
  }};
  camera_record& camera = scene->camera;
  // All four axes turn by the same matrix so they stay consistent; update_view_steps then rebuilds
  // the column and row steps from them.
  for (vec3* axis : {&camera.right, &camera.true_up, &camera.view_dir, &camera.up}) *axis = turn(*axis);
  if (lights)
    for (int16_t i = 0; i < scene->light_count && i < scene_light_capacity; ++i)
      scene->lights[i].direction = turn(scene->lights[i].direction);
  update_view_steps(scene);
  return true;
}

void trackball_rotate(EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return;
  vec3 start = trackball_vector(scene, event->where);
  drag_display display(scene);
  Point last = event->where;
  while (StillDown()) {
    Point now;
    GetMouse(&now);
    if (same_point(now, last)) continue;
    last = now;
    // A turn refused for parallel vectors skips the redraw and keeps start.
    if (!trackball_turn(scene, start, trackball_vector(scene, now), event->modifiers & shiftKey)) continue;
    display.step();
    scene_hooks.update_camera_angle_sliders();
    // The turned camera maps the same mouse point to a new vector, so each step's rotation is
    // measured from the camera as it now is.
    start = trackball_vector(scene, now);
  }
  display.finish();
  scene_hooks.update_lighting_controls();
  // The lighting is flagged changed and its controls refreshed on every release, whether or not
  // Shift turned the lights.
  scene->lighting_changed = 1;
  render_hooks.lighting_controls_changed(scene);
}
