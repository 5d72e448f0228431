// The getters (slots 10 to 43): the current scene's records copied out one at a time.
#include <algorithm>
#include <cstring>
#include <string>

#include "imagestore/image/image_record.h"
#include "plugins/model_suite/model_suite.h"
#include "scene3d/geometry_block.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t window_corner = 100;
constexpr int16_t max_objects = scene_object_capacity - 1;
constexpr int edge_flag_shift = 29;

// A file's full path into a module's buffer: empty without a file; 1 and empty when it would
// not fit.
ai_3d_result write_path(char* out, int16_t volume, int32_t folder, ConstStr255Param name) {
  out[0] = 0;
  if (name[0] == 0) return suite_done;
  std::string path;
  if (resolve_file_path(volume, long(folder), name, &path) != noErr) return suite_done;
  if (path.size() >= AI_3D_PATH_SIZE) return 1;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return suite_done;
}

ai_3d_result write_image_path(char* out, const image_record* image) {
  if (!image) {
    out[0] = 0;
    return suite_done;
  }
  return write_path(out, image->file_volume, int32_t(image->file_directory), image->file_name);
}

// The slot's i-th projection value: origin, the three axes, the scales and the shifts.
float projection_value(const texture_slot& slot, int i) {
  const float values[16] = {slot.origin.x,  slot.origin.y,  slot.origin.z,  slot.axis_u.x, slot.axis_u.y, slot.axis_u.z,
                            slot.axis_v.x,  slot.axis_v.y,  slot.axis_v.z,  slot.axis_w.x, slot.axis_w.y, slot.axis_w.z,
                            slot.u_scale,   slot.v_scale,   slot.u_shift,   slot.v_shift};
  return values[i];
}

// A getter's scene and out pointer: -1 without a scene, 'DOC?' without a place for the answer.
template <typename Out>
ai_3d_result check(scene_record*& scene, Out* out) {
  scene = current_scene();
  if (!scene) return suite_no_scene;
  return out ? suite_done : suite_no_answer_place;
}

template <typename Out>
ai_3d_result answer_constant(Out* out, Out value) {
  if (!out) return suite_no_answer_place;
  *out = value;
  return suite_done;
}

bool valid_slot(int16_t slot) { return in_range(slot, 0, scene_texture_slots - 1); }

}  // namespace

ai_3d_result get_scene_file_path(char* path) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, path); r != suite_done) return r;
  return write_path(path, scene->file_spec.volume, scene->file_spec.folder, scene->file_spec.name);
}

ai_3d_result get_view_placement(ai_3d_view_placement* placement) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, placement); r != suite_done) return r;
  *placement = {scene->pixel_height, scene->pixel_width, window_corner, window_corner};
  return suite_done;
}

ai_3d_result get_camera(ai_3d_camera* out) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, out); r != suite_done) return r;
  const camera_record& camera = scene->camera;
  const vec3 target = camera.eye + camera.eye_distance * camera.view_dir;
  *out = {scene->view_width,
          {camera.eye.x, camera.eye.y, camera.eye.z},
          {target.x, target.y, target.z},
          {camera.up.x, camera.up.y, camera.up.z}};
  return suite_done;
}

ai_3d_result get_object_count(int16_t* count) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, count); r != suite_done) return r;
  *count = scene->object_count;
  return suite_done;
}

ai_3d_result get_object(int16_t object, ai_3d_object_settings* settings) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, settings); r != suite_done) return r;
  if (!in_range(object, 1, std::min<int16_t>(scene->object_count, max_objects))) return suite_out_of_range;
  const object_record& record = scene->objects[object];
  *settings = {};
  settings->material = uint16_t(record.material);
  settings->selected = record.selected;
  std::memcpy(settings->values, record.bounds, sizeof settings->values);
  std::memcpy(settings->channel_slot, record.channel_slot, sizeof settings->channel_slot);
  std::memcpy(settings->channel_uv_set, record.channel_uv_set, sizeof settings->channel_uv_set);
  std::memcpy(settings->channel_enabled, record.channel_enabled, sizeof settings->channel_enabled);
  std::memcpy(settings->name, record.object_name + 1, record.object_name[0]);
  settings->name[record.object_name[0]] = 0;
  return suite_done;
}

ai_3d_result get_max_object_count(int16_t* count) { return answer_constant<int16_t>(count, max_objects); }

ai_3d_result get_material_count(int16_t* count) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, count); r != suite_done) return r;
  *count = scene->material_count;
  return suite_done;
}

ai_3d_result get_material(int16_t material, ai_3d_material* settings) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, settings); r != suite_done) return r;
  if (!in_range(material, 0, scene_material_capacity - 1)) return suite_out_of_range;
  const material_record& record = scene->materials[material];
  *settings = {record.diffuse, record.highlight, record.reflectivity, record.color};
  return suite_done;
}

ai_3d_result find_object_with_material(int16_t material, int16_t* object) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, object); r != suite_done) return r;
  if (!in_range(material, 0, scene_material_capacity - 1)) return suite_out_of_range;
  *object = int16_t(0xFFFF);
  for (int16_t o = 1; o <= scene->object_count && o <= max_objects; ++o)
    if (scene->objects[o].material == material) {
      *object = o;
      break;
    }
  return suite_done;
}

ai_3d_result get_max_material_count(int16_t* count) {
  return answer_constant<int16_t>(count, scene_material_capacity);
}

ai_3d_result get_light_count(int16_t* count) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, count); r != suite_done) return r;
  *count = scene->light_count;
  return suite_done;
}

ai_3d_result get_ambient(ai_3d_ambient* ambient) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, ambient); r != suite_done) return r;
  *ambient = {{scene->ambient[0], scene->ambient[1], scene->ambient[2]}, scene->lighting_scale};
  return suite_done;
}

ai_3d_result get_light(int16_t light, ai_3d_light* settings) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, settings); r != suite_done) return r;
  if (!in_range(light, 0, std::min<int16_t>(scene->light_count, scene_light_capacity) - 1)) return suite_out_of_range;
  const light_record& record = scene->lights[light];
  *settings = {record.intensity,
               {record.direction.x, record.direction.y, record.direction.z},
               {record.light_color[0], record.light_color[1], record.light_color[2]},
               record.exponent_steps};
  return suite_done;
}

ai_3d_result get_max_light_count(int16_t* count) { return answer_constant<int16_t>(count, scene_light_capacity); }

ai_3d_result find_texture_user(int16_t texture_slot_number, ai_3d_texture_user* user) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, user); r != suite_done) return r;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  *user = {-1, -1, -1};
  for (int16_t o = 1; o <= scene->object_count && o <= max_objects; ++o)
    for (int16_t channel = 0; channel < map_channels; ++channel)
      if (scene->objects[o].channel_slot[channel] == texture_slot_number) {
        *user = {o, channel, int16_t(scene->texture_slots[texture_slot_number].projection)};
        return suite_done;
      }
  return suite_done;
}

ai_3d_result get_texture_file_path(int16_t texture_slot_number, char* path) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, path); r != suite_done) return r;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  return write_image_path(path, scene->texture_slots[texture_slot_number].image);
}

ai_3d_result get_texture_projection(int16_t texture_slot_number, uint32_t values[16]) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, values); r != suite_done) return r;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  for (int i = 0; i < 16; ++i) {
    const float value = projection_value(scene->texture_slots[texture_slot_number], i);
    std::memcpy(&values[i], &value, sizeof value);
  }
  return suite_done;
}

ai_3d_result get_texture_box_sizes(int16_t texture_slot_number, int16_t sizes[3]) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, sizes); r != suite_done) return r;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  std::memcpy(sizes, scene->texture_slots[texture_slot_number].box_sizes, 3 * sizeof(int16_t));
  return suite_done;
}

ai_3d_result get_texture_amount(int16_t texture_slot_number, float* amount) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, amount); r != suite_done) return r;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  *amount = scene->texture_slots[texture_slot_number].amount;
  return suite_done;
}

ai_3d_result get_max_texture_count(int16_t* count) { return answer_constant<int16_t>(count, scene_texture_slots); }

ai_3d_result get_background(ai_3d_background* background) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, background); r != suite_done) return r;
  *background = {scene->background_color,
                 uint16_t(scene->background_shown),
                 {uint16_t(scene->background_values[0]), uint16_t(scene->background_values[1]),
                  uint16_t(scene->background_values[2])}};
  return suite_done;
}

ai_3d_result get_background_file_path(char* path) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, path); r != suite_done) return r;
  return write_image_path(path, scene->background_image);
}

ai_3d_result get_reflection_file_path(char* path) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, path); r != suite_done) return r;
  return write_image_path(path, scene->reflection_image);
}

ai_3d_result get_unlit(uint8_t* unlit) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, unlit); r != suite_done) return r;
  *unlit = scene->unlit_option;
  return suite_done;
}

ai_3d_result get_map_channel_count(int16_t* count) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, count); r != suite_done) return r;
  *count = map_channels;
  return suite_done;
}

ai_3d_result get_geometry_form(uint8_t* form) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, form); r != suite_done) return r;
  *form = scene->geometry_block ? 3 : 0;
  return suite_done;
}

ai_3d_result get_geometry_block(void*** block) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, block); r != suite_done) return r;
  *block = reinterpret_cast<void**>(scene->geometry_block);
  return suite_done;
}

ai_3d_result get_geometry_counts(ai_3d_geometry_counts* counts) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, counts); r != suite_done) return r;
  if (!scene->geometry_block) return 1;
  const geometry_counts n = geometry_block_counts(scene->geometry_block);
  *counts = {n.faces, n.positions, n.normals, n.uvs};
  return suite_done;
}

ai_3d_result get_face(int32_t face, ai_3d_face_description* description) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, description); r != suite_done) return r;
  if (!scene->geometry_block) return 1;
  if (face < 0 || uint32_t(face) >= geometry_block_counts(scene->geometry_block).faces) return suite_out_of_range;
  const uint32_t* words = geometry_face_words(scene->geometry_block, uint32_t(face));
  description->object = int16_t(words[0] & ((1u << edge_flag_shift) - 1));
  description->edge_flags = int16_t(words[0] >> edge_flag_shift);
  for (int k = 0; k < 3; ++k) {
    description->position[k] = words[face_position_word + k];
    description->normal[k] = words[face_normal_word + k];
    description->uv[k] = words[face_uv_word + k];
  }
  return suite_done;
}

namespace {

ai_3d_result get_block_value(int which, int32_t index, float* out) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, out); r != suite_done) return r;
  if (!scene->geometry_block) return 1;
  const geometry_counts counts = geometry_block_counts(scene->geometry_block);
  const uint32_t limits[3] = {counts.positions, counts.normals, counts.uvs};
  if (index < 0 || uint32_t(index) >= limits[which]) return suite_out_of_range;
  const geometry_arrays arrays = geometry_arrays_of(scene->geometry_block);
  const float* starts[3] = {arrays.positions + 3 * Size(index), arrays.normals + 3 * Size(index),
                            arrays.uvs + 2 * Size(index)};
  std::memcpy(out, starts[which], (which == 2 ? 2 : 3) * sizeof(float));
  return suite_done;
}

}  // namespace

ai_3d_result get_position(int32_t index, float position[3]) { return get_block_value(0, index, position); }
ai_3d_result get_normal(int32_t index, float normal[3]) { return get_block_value(1, index, normal); }
ai_3d_result get_texture_vertex(int32_t index, float uv[2]) { return get_block_value(2, index, uv); }

ai_3d_result get_triangle_count(uint32_t* count) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, count); r != suite_done) return r;
  *count = uint32_t(scene->triangles.count);
  return suite_done;
}

ai_3d_result get_triangle(int32_t triangle, ai_3d_triangle* description) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, description); r != suite_done) return r;
  if (scene->geometry_block || !scene->triangles.records) return 1;
  const int32_t held = std::min<int32_t>(scene->triangles.count,
                                         int32_t(GetHandleSize(scene->triangles.records) / sizeof(triangle_record)));
  if (triangle < 0 || triangle >= held) return suite_out_of_range;
  const triangle_record& record = reinterpret_cast<const triangle_record*>(*scene->triangles.records)[triangle];
  *description = {};
  description->object = record.object;
  description->edge_flags = record.edge_bits;
  for (int k = 0; k < 3; ++k) {
    std::memcpy(description->position[k], &record.position[k], sizeof(vec3));
    std::memcpy(description->normal[k], &record.vertex_normal[k], sizeof(vec3));
    description->uv[k][0] = record.uv[k][0];
    description->uv[k][1] = record.uv[k][1];
  }
  return suite_done;
}
