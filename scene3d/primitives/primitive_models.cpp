#include "scene3d/primitives/primitive_models.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene3d/primitives/mesh_generators.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "scene3d/view_buffers.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t out_of_memory_message = 11;
constexpr vec3 viewing_side{-4, -8, 3};  // the camera and the light look from here at the shape
constexpr float white[3] = {1, 1, 1};

float model_units(Fixed size) { return float(size) * (1.0f / 65536.0f); }

float normal_blend() { return scene_hooks.normal_blend(); }

void select_front_window() {
  scene_hooks.select_front_window();
}

// Takes a model apart whose generation failed: its window, view buffers, place on the list,
// triangles, packed model, edges, shading tables and record; then the front window's document
// or model becomes current.
void discard_model(scene_record* scene) {
  if (scene->window) scene_hooks.close_model_window(scene);
  dispose_scene_record(scene);
  set_current_scene(nullptr);
  select_front_window();
}

// The box keeps fixed settings; the solids of revolution take a chord tolerance of 3, 1 or 0.3
// view pixels by detail, and any other detail keeps the last settings.
void set_model_tessellation(bool box, int16_t detail, float pixel_size) {
  constexpr float pixels_by_detail[] = {3.0f, 1.0f, 0.3f};
  if (box)
    set_tessellation(0.01f, 6, 300);
  else if (detail >= 1 && detail <= 3)
    set_tessellation(pixels_by_detail[detail - 1] * pixel_size, 6, 300);
}

void set_only_object(scene_record* scene) {
  object_record& object = scene->objects[1];
  object.selected = 0;
  object.bounds_valid = 0;
  object.material = 0;
  for (int channel = 0; channel < map_channels; ++channel) {
    object.channel_slot[channel] = -1;
    object.channel_uv_set[channel] = -1;
  }
  scene->object_count = 1;
  scene->default_projection = projection_mesh_uv;
  // new_scene has set the background colour from the 3D preferences.
}

// The steps every builder shares; generate(k) adds the shape's triangles to the current scene.
// The view spans 1.1 times the shape's diagonal across its smaller extent.
template <typename Generate>
bool build_model(const vec3& centre, float diagonal, int16_t width, int16_t height, bool box, int16_t detail,
                 Generate generate) {
  mesh_object = 1;
  float d = diagonal * 1.1f;
  if (width > height) d = d * float(width) / float(height);
  const vec3 viewer = centre + d * viewing_side;

  Str255 name;
  new_item_name(name);
  const int16_t made = new_scene(d, d * float(height) / float(width), width, height, 0, 0, 0, name);
  if (made != scene_made) {
    if (made == scene_no_memory)
      report_error(out_of_memory_message);
    else
      scene_beep();
    select_front_window();
    return false;
  }
  scene_record* scene = current_scene();
  set_camera(viewer, centre, {0, 0, 1});
  add_scene_light(1.0f, viewing_side, white);
  set_model_tessellation(box, detail, d / float(width));
  int16_t material;
  add_scene_material(&material, 0.4f, 0.6f, white);
  set_only_object(scene);

  if (generate(double(normal_blend())) != noErr) {
    report_error(out_of_memory_message);
    discard_model(scene);
    return false;
  }
  // Without memory to pack, the model stays in its triangle store and has no edge list.
  if (Handle block = pack_scene_model(scene)) {
    scene->geometry_block = block;
    release_triangle_store(scene);
    build_model_edges(scene);
    split_shared_materials(scene);
  }
  return true;
}

// The solids of revolution stand on z = 0 around the z axis; the widest diameter frames them.
template <typename Generate>
bool build_upright_model(float widest, float height, int16_t width, int16_t view_height, int16_t detail,
                         Generate generate) {
  return build_model({0, 0, height / 2}, std::sqrt(2 * widest * widest + height * height), width, view_height, false,
                     detail, generate);
}

}  // namespace

bool new_box_model(Fixed x_size, Fixed y_size, Fixed z_size, int16_t view_width, int16_t view_height) {
  const float x = model_units(x_size), y = model_units(y_size), z = model_units(z_size);
  return build_model({x / 2, y / 2, z / 2}, std::sqrt(x * x + y * y + z * z), view_width, view_height, true, 0,
                     [&](double k) { return build_box_mesh(y, x, z, k); });
}

bool new_sphere_model(Fixed diameter, int16_t view_width, int16_t view_height, int16_t detail) {
  const float d = model_units(diameter);
  return build_model({0, 0, 0}, d, view_width, view_height, false, detail,
                     [&](double k) { return build_sphere_mesh(d, k); });
}

bool new_cylinder_model(Fixed diameter, Fixed height, int16_t view_width, int16_t view_height, int16_t detail) {
  const float d = model_units(diameter), h = model_units(height);
  return build_upright_model(d, h, view_width, view_height, detail,
                             [&](double k) { return build_cylinder_mesh(h, d, k); });
}

bool new_cone_model(Fixed base_diameter, Fixed height, int16_t view_width, int16_t view_height, int16_t detail) {
  const float d = model_units(base_diameter), h = model_units(height);
  return build_upright_model(d, h, view_width, view_height, detail,
                             [&](double k) { return build_cone_mesh(h, d, k); });
}

bool new_frustum_model(Fixed top_diameter, Fixed bottom_diameter, Fixed height, int16_t view_width,
                       int16_t view_height, int16_t detail) {
  const float top = model_units(top_diameter), bottom = model_units(bottom_diameter), h = model_units(height);
  return build_upright_model(std::max(top, bottom), h, view_width, view_height, detail,
                             [&](double k) { return build_frustum_mesh(top, bottom, h, k); });
}
