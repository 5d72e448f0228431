// The setters (slots 49 to 61 and 64): counts, objects, materials, lights, the ambient light,
// texture slots and the background, each checked against its range before anything changes.
#include <cmath>
#include <cstring>

#include "plugins/model_suite/model_suite.h"

namespace {

constexpr int16_t max_objects = scene_object_capacity - 1;
constexpr float fixed_one = 4096.0f;
constexpr int16_t lit_shading_size = 129;
constexpr uint16_t last_projection = projection_mesh_uv;

// 16-bit copies: value x 4096 truncated toward zero, held within 16 bits.
int16_t fixed_copy(float value) {
  const float scaled = std::trunc(value * fixed_one);
  if (!(scaled > -32768.0f)) return -32768;
  return scaled < 32767.0f ? int16_t(scaled) : int16_t(32767);
}

template <typename In>
ai_3d_result check(scene_record*& scene, const In* in) {
  scene = current_scene();
  if (!scene) return suite_no_scene;
  return in ? suite_done : suite_no_answer_place;
}

bool valid_slot(int16_t slot) { return in_range(slot, 0, scene_texture_slots - 1); }

}  // namespace

ai_3d_result set_object_count(int16_t count) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  if (!in_range(count, 1, max_objects)) return suite_out_of_range;
  scene->object_count = count;
  return suite_done;
}

ai_3d_result set_object(int16_t object, const ai_3d_object_settings* settings) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, settings); r != suite_done) return r;
  if (!in_range(object, 1, scene->object_count) || settings->material >= scene_material_capacity)
    return suite_out_of_range;
  for (int channel = 0; channel < map_channels; ++channel)
    if (settings->channel_slot[channel] >= scene_texture_slots ||
        !in_range(settings->channel_uv_set[channel], -1, map_channels - 1))
      return suite_out_of_range;
  object_record& record = scene->objects[object];
  record.material = int16_t(settings->material);
  record.selected = settings->selected;
  // The box is the plug-in's to keep; the host works its own out again when it needs one.
  std::memcpy(record.bounds, settings->values, sizeof record.bounds);
  record.bounds_valid = 0;
  for (int channel = 0; channel < map_channels; ++channel) {
    record.channel_slot[channel] = settings->channel_slot[channel] < 0 ? int16_t(-1) : settings->channel_slot[channel];
    record.channel_uv_set[channel] = settings->channel_uv_set[channel];
    record.channel_enabled[channel] = settings->channel_enabled[channel];
  }
  char name[256];
  copy_c_text(name, sizeof name, settings->name, 255);
  record.object_name[0] = uint8_t(std::strlen(name));
  std::memcpy(record.object_name + 1, name, record.object_name[0]);
  return suite_done;
}

ai_3d_result set_material_count(int16_t count) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  if (!in_range(count, 0, scene_material_capacity)) return suite_out_of_range;
  scene->material_count = count;
  return suite_done;
}

ai_3d_result set_material(int16_t material, const ai_3d_material* settings) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, settings); r != suite_done) return r;
  if (!in_range(material, 0, scene_material_capacity - 1)) return suite_out_of_range;
  material_record& record = scene->materials[material];
  record.diffuse = settings->diffuse;
  record.highlight = settings->highlight;
  record.reflectivity = settings->reflectivity;
  record.color = settings->color;
  record.diffuse_fixed = fixed_copy(settings->diffuse);
  record.highlight_fixed = fixed_copy(settings->highlight);
  record.reflectivity_fixed = fixed_copy(settings->reflectivity);
  for (int c = 0; c < 3; ++c) {
    const uint32_t component = (settings->color >> (16 - 8 * c)) & 0xFF;
    record.color_fixed[c] = fixed_copy(float(component) / 255.0f);
  }
  return suite_done;
}

ai_3d_result set_light_count(int16_t count) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  if (!in_range(count, 1, scene_light_capacity)) return 1;
  scene->light_count = count;
  return suite_done;
}

ai_3d_result set_ambient(const ai_3d_ambient* ambient) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, ambient); r != suite_done) return r;
  std::memcpy(scene->ambient, ambient->color, sizeof scene->ambient);
  scene->lighting_scale = ambient->lighting_scale;
  scene->shading_size = lit_shading_size;
  return suite_done;
}

ai_3d_result set_light(int16_t light, const ai_3d_light* settings) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, settings); r != suite_done) return r;
  if (!in_range(light, 0, scene_light_capacity - 1)) return suite_out_of_range;
  light_record& record = scene->lights[light];
  record.flags = 0;
  record.exponent_steps = settings->exponent_steps;
  record.intensity = settings->intensity;
  record.direction = {settings->direction[0], settings->direction[1], settings->direction[2]};
  vec3_normalize(record.direction);
  std::memcpy(record.light_color, settings->color, sizeof record.light_color);
  return suite_done;
}

ai_3d_result set_texture_kind(int16_t texture_slot_number, const ai_3d_texture_user* user) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, user); r != suite_done) return r;
  if (!valid_slot(texture_slot_number) || !in_range(user->projection, 0, last_projection)) return suite_out_of_range;
  scene->texture_slots[texture_slot_number].projection = uint16_t(user->projection);
  return suite_done;
}

ai_3d_result set_texture_projection(int16_t texture_slot_number, const uint32_t values[16]) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, values); r != suite_done) return r;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  float v[16];
  std::memcpy(v, values, sizeof v);
  texture_slot& slot = scene->texture_slots[texture_slot_number];
  slot.origin = {v[0], v[1], v[2]};
  slot.axis_u = {v[3], v[4], v[5]};
  slot.axis_v = {v[6], v[7], v[8]};
  slot.axis_w = {v[9], v[10], v[11]};
  slot.u_scale = v[12];
  slot.v_scale = v[13];
  slot.u_shift = v[14];
  slot.v_shift = v[15];
  return suite_done;
}

ai_3d_result set_texture_box_sizes(int16_t texture_slot_number, const int16_t sizes[3]) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, sizes); r != suite_done) return r;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  std::memcpy(scene->texture_slots[texture_slot_number].box_sizes, sizes, 3 * sizeof(int16_t));
  return suite_done;
}

ai_3d_result set_texture_amount(int16_t texture_slot_number, float amount) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  if (!valid_slot(texture_slot_number)) return suite_out_of_range;
  texture_slot& slot = scene->texture_slots[texture_slot_number];
  slot.amount = amount;
  slot.amount_fixed = fixed_copy(amount);
  return suite_done;
}

ai_3d_result set_background(const ai_3d_background* background) {
  scene_record* scene;
  if (const ai_3d_result r = check(scene, background); r != suite_done) return r;
  scene->background_color = background->color;
  scene->background_shown = int16_t(background->image_shown);
  for (int i = 0; i < 3; ++i) scene->background_values[i] = int16_t(background->settings[i]);
  return suite_done;
}

ai_3d_result set_unlit(uint8_t unlit) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  scene->unlit_option = unlit;
  return suite_done;
}
