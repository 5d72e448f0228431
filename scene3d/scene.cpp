/*
 * Creates, replaces and frees scene records, and keeps the current scene along with the scene-wide
 * map channel and tessellation settings. new_scene allocates a zeroed record, links it into
 * scene_list and makes it current before any other step. So on any later failure,
 * discard_new_scene can close the window if one opened and dispose of the record, which unlinks it
 * and clears the current pointer. resize_scene_view builds a replacement at the new pixel size,
 * moves the model data across with take_over_scene, frees the old record and rasterises again.
 */
#include "scene3d/scene.h"

#include <cstring>
#include <initializer_list>

#include "scene3d/camera.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "scene3d/view_buffers.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"

// An empty ring: both links point at the node itself.
ring_node scene_list = {&scene_list, &scene_list};
// -1 means no map channel is current; mark_visible_texture_bands then does nothing.
int16_t current_map_channel = -1;
tessellation_settings tessellation{0.01f, 6, 300};

namespace {

scene_record* the_current_scene = nullptr;

constexpr int16_t out_of_memory_message = 11;

// Undoes a scene that new_scene could not finish.
void discard_new_scene(scene_record* scene) {
  if (scene->window) scene_hooks.close_model_window(scene);
  dispose_scene_record(scene);
}

// 4.12 fixed point with truncation, so 0.4 becomes 1638 and 1.0 becomes 4096.
int16_t fixed_4096(float value) { return int16_t(value * 4096.0f); }

void set_material(material_record& material, float highlight, float diffuse, const float color[3]) {
  material.highlight = highlight;
  material.diffuse = diffuse;
  material.reflectivity = 0;
  // Packs the colour as 0x00RRGGBB with each channel truncated, so white gives 0xFFFFFF and 0.5
  // gives 127.
  material.color = uint32_t(int32_t(color[0] * 255.0f)) << 16 | uint32_t(int32_t(color[1] * 255.0f)) << 8 |
                   uint32_t(int32_t(color[2] * 255.0f));
  material.highlight_fixed = fixed_4096(highlight);
  material.diffuse_fixed = fixed_4096(diffuse);
  material.reflectivity_fixed = 0;
  for (int c = 0; c < 3; ++c) material.color_fixed[c] = fixed_4096(color[c]);
}

// Byte-copies each named member, whole arrays included, with one memcpy per member through a fold
// expression.
template <typename Record, typename... Field>
void copy_fields(Record& to, const Record& from, Field Record::*... fields) {
  (std::memcpy(&(to.*fields), &(from.*fields), sizeof(Field)), ...);
}

// Moves everything but the view, the window and the shading from an old record into its
// replacement; the old record keeps only what is freed with it.
void take_over_scene(scene_record& scene, scene_record& old) {
  using S = scene_record;
  copy_fields(scene, old, &S::object_count, &S::material_count, &S::materials, &S::ambient, &S::light_count,
              &S::light_limit, &S::lights, &S::lighting_scale, &S::ambient_fixed, &S::shading_size, &S::shading_half,
              &S::lighting_scale_fixed, &S::current_light, &S::preview_scale_fixed, &S::lighting_option,
              &S::lighting_changed, &S::default_projection, &S::texture_slots, &S::triangles, &S::objects,
              &S::unlit_option, &S::geometry_block, &S::file_spec, &S::scene_modified, &S::background_shown,
              &S::background_values, &S::background_color, &S::background_image, &S::reflection_image,
              &S::edge_count, &S::edge_list);
  // Only these camera fields move; resize_scene_view rebuilds the rest with set_camera.
  copy_fields(scene.camera, old.camera, &camera_record::eye, &camera_record::up, &camera_record::view_dir,
              &camera_record::eye_distance);
  // old now owns no triangles, geometry block or edge list, so disposing of it cannot free what
  // scene has taken.
  old.triangles = {};
  old.geometry_block = nullptr;
  old.edge_list = nullptr;
}

// Closes an old record's window and frees the record with its view, shading and background.
void free_replaced_scene(scene_record* old) {
  if (old->window) scene_hooks.close_model_window(old);
  dispose_scene_record(old);
}

// Scans objects 1 to object_count within capacity. It returns false when none or more than one is
// selected (objects 2 and 5 give false), and writes *object only on success.
bool find_selected_object(int16_t* object) {
  const scene_record* scene = current_scene();
  if (!scene) return false;
  int16_t found = 0;
  for (int16_t i = 1; i <= scene->object_count && i < scene_object_capacity; ++i) {
    if (!scene->objects[i].selected) continue;
    if (found) return false;
    found = i;
  }
  if (!found) return false;
  *object = found;
  return true;
}

}  // namespace

scene_record* current_scene() { return the_current_scene; }
void set_current_scene(scene_record* scene) { the_current_scene = scene; }

void dispose_scene_record(scene_record* scene) {
  free_view_buffers(scene);
  // Blocks that are null are skipped.
  for (Ptr block : {scene->shading_table, scene->lighting_preview_cache, reinterpret_cast<Ptr>(scene->background_buffer)})
    if (block) DisposePtr(block);
  release_triangle_store(scene);
  for (Handle h : {scene->geometry_block, scene->edge_list})
    if (h) DisposeHandle(h);
  // Unlinked before the record is freed, so scene_list never holds a freed node.
  ring_remove(&scene->links);
  // This keeps current_scene from returning a freed record.
  if (the_current_scene == scene) the_current_scene = nullptr;
  DisposePtr(reinterpret_cast<Ptr>(scene));
}

void reset_texture_slots(scene_record* scene) {
  for (texture_slot& slot : scene->texture_slots) {
    slot.projection = projection_cylindrical;
    slot.image = nullptr;
    slot.amount = 0.5f;
    // 2048 is 0.5 in the same 4.12 form as fixed_4096.
    slot.amount_fixed = 2048;
  }
}

int16_t new_scene(float view_width, float view_height, int16_t pixel_width, int16_t pixel_height, uint8_t keep,
                  int16_t window_v, int16_t window_h, ConstStr255Param name) {
  // The record is cleared, so every field not set below starts at zero or null.
  auto* scene = reinterpret_cast<scene_record*>(NewPtrClear(sizeof(scene_record)));
  if (!scene) return scene_no_memory;
  ring_insert_after(scene_list.prev, &scene->links);
  // alloc_view_buffers and begin_triangle_store take no scene argument, so the record is made
  // current before them.
  the_current_scene = scene;

  // -1: the band tables describe no slot yet.
  scene->band_slot = -1;
  scene->light_limit = scene_light_capacity;
  scene->lighting_scale = 1.0f;
  for (int16_t& a : scene->ambient_fixed) a = 400;
  scene->shading_size = 129;
  scene->lighting_scale_fixed = 4096;
  scene->preview_scale_fixed = 1638;
  scene->lighting_option = 1;
  copy_pstring(scene->file_spec.name, name);
  reset_texture_slots(scene);
  scene->pixel_width = pixel_width;
  scene->pixel_height = pixel_height;

  // The window opens before the view size is checked, so every later failure must close it through
  // discard_new_scene.
  if (!scene_hooks.open_model_window(scene, keep, window_v, window_h)) {
    discard_new_scene(scene);
    return scene_no_window;
  }
  scene->view_width = view_width;
  scene->view_height = view_height;
  // The negated comparisons also reject NaN sizes.
  if (!(view_width > 0) || !(view_height > 0)) {
    discard_new_scene(scene);
    return scene_bad_view_size;
  }
  scene->background_values[0] = 2;
  scene->background_color = scene_hooks.new_scene_background();
  if (!alloc_view_buffers(pixel_width, pixel_height)) {
    discard_new_scene(scene);
    return scene_no_memory;
  }
  clear_view_pixels(scene);
  // Row r lies at y = scan_top - r, so for a height of 480, row 0 is at 479 and the last row is at
  // scan_bottom 0.
  scene->scan_top = float(pixel_height - 1);
  scene->scan_bottom = 0;

  // With keep set, the record is a replacement that will receive model data, so it skips the
  // default material, the ambient light and a new triangle store.
  if (!keep) {
    const float white[3] = {1, 1, 1};
    set_material(scene->materials[0], 0.4f, 0.6f, white);
    scene->material_count = 1;
    for (float& a : scene->ambient) a = 0.01f;
    begin_triangle_store();
  }
  return scene_made;
}

bool resize_scene_view(int16_t width, int16_t height) {
  scene_record* old = current_scene();
  if (!old) return false;
  // A zero or negative size beeps and returns before anything changes.
  if (width <= 0 || height <= 0) {
    scene_beep();
    return false;
  }
  // The new window opens where the old one's content was, or at (0, 0) when the old scene has no
  // window.
  const Point corner = old->window ? scene_hooks.window_content_origin(old) : Point{0, 0};
  // The new record and its view come first, so that a failure leaves the old scene as it was.
  const int16_t result = new_scene(old->view_width, float(height) / float(width) * old->view_width, width, height, 1,
                                   corner.v, corner.h, old->file_spec.name);
  // new_scene has already disposed of its own record and cleared the current scene, so old is made
  // current again.
  if (result != scene_made) {
    the_current_scene = old;
    if (result == scene_no_memory)
      report_error(out_of_memory_message);
    else
      scene_beep();
    return false;
  }
  scene_record* scene = current_scene();
  // Model data moves across before old is freed, and old keeps nothing that scene now owns.
  take_over_scene(*scene, *old);
  free_replaced_scene(old);

  const camera_record& camera = scene->camera;
  // Rebuilds the camera from the moved eye, up and the point eye_distance along view_dir, because
  // the other camera fields were not moved.
  set_camera(camera.eye + camera.eye_distance * camera.view_dir, camera.eye, camera.up);
  rasterize_scene();
  scene_hooks.set_model_window_title(scene);
  // The background buffer was not moved and was freed with old, so it is built again for the new
  // size.
  if (scene->background_image) scene_hooks.rebuild_background_buffer(scene);
  scene_hooks.rebuild_shading();
  scene->lighting_changed = 1;
  scene_hooks.update_lighting_controls();
  return true;
}

void add_scene_light(float intensity, const vec3& direction, const float color[3]) {
  scene_record* scene = current_scene();
  if (!scene) return;
  // The count is bounded both by the record's limit and by the table's capacity.
  if (scene->light_count >= scene->light_limit || scene->light_count >= scene_light_capacity) {
    scene_beep();
    return;
  }
  light_record& light = scene->lights[scene->light_count];
  light.flags = 0;
  light.intensity = intensity;
  light.direction = direction;
  vec3_normalize(light.direction);
  std::memcpy(light.light_color, color, sizeof light.light_color);
  light.exponent_steps = 4;
  scene->light_count += 1;
}

int16_t add_scene_material(int16_t* index, float highlight, float diffuse, const float color[3]) {
  scene_record* scene = current_scene();
  *index = -1;
  if (!scene) return -1;
  if (scene->material_count >= scene_material_capacity) {
    scene_beep();
    return -1;
  }
  *index = scene->material_count++;
  set_material(scene->materials[*index], highlight, diffuse, color);
  return *index;
}

int16_t set_tessellation(float chord_tolerance, int16_t minimum_segments, int16_t maximum_segments) {
  // Values are stored without range checks, and the result is always 0.
  tessellation = {chord_tolerance, minimum_segments, maximum_segments};
  return 0;
}

bool selected_object(int16_t* object) {
  const scene_record* scene = current_scene();
  // A scene with one object counts it as selected whether or not it is flagged;
  // strictly_selected_object requires the flag.
  if (scene && scene->object_count == 1) {
    *object = 1;
    return true;
  }
  return find_selected_object(object);
}

bool strictly_selected_object(int16_t* object) { return find_selected_object(object); }
