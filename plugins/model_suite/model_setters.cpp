// The setters (slots 49 to 61 and 64): counts, objects, materials, lights, the ambient light,
// texture slots and the background, each checked against its range before anything changes.
#include <cmath>
#include <cstring>

#include "plugins/model_suite/model_suite.h"

namespace {

// Objects are numbered from 1, so the count stops one below the capacity and the highest object
// number still indexes scene.objects.
constexpr int16_t max_objects = scene_object_capacity - 1;
// One unit is 4096 in the 16-bit copies, so 0.5 becomes 2048 and 1.0 becomes 4096.
constexpr float fixed_one = 4096.0f;
constexpr int16_t lit_shading_size = 129;
// The highest projection number set_texture_kind accepts.
constexpr uint16_t last_projection = projection_mesh_uv;

// 16-bit copies: value x 4096 truncated toward zero, held within 16 bits.
int16_t fixed_copy(float value) {
  const float scaled = std::trunc(value * fixed_one);
  // The negated test also sends NaN here. Anything at or below -8.0 (for example -9.0 x 4096 =
  // -36864) becomes -32768.
  if (!(scaled > -32768.0f)) return -32768;
  // 7.9999 x 4096 truncates to 32767, and 8.0 gives 32768; both fail the test and store 32767.
  return scaled < 32767.0f ? int16_t(scaled) : int16_t(32767);
}

// A count stored when it lies in [low, high]; refused with the answer given otherwise.
ai_3d_result set_count(int16_t scene_record::*field, int16_t count, int16_t low, int16_t high, ai_3d_result refusal) {
  return with_scene([=](scene_record& scene) {
    // A refused count leaves the old value in place. Without a scene, with_scene answers -1 before
    // this check runs.
    if (!in_range(count, low, high)) return refusal;
    scene.*field = count;
    return suite_done;
  });
}

}  // namespace

ai_3d_result set_object_count(int16_t count) {
  // Objects need at least one and at most capacity - 1.
  return set_count(&scene_record::object_count, count, 1, max_objects, suite_out_of_range);
}

ai_3d_result set_object(int16_t object, const ai_3d_object_settings* settings) {
  return with_scene(settings, [object](scene_record& scene, const ai_3d_object_settings* in) {
    // The object number is checked against the current object_count, so set_object_count must come
    // first. The material is checked only against the capacity, not against material_count.
    if (!in_range(object, 1, scene.object_count) || in->material >= scene_material_capacity) return suite_out_of_range;
    // Every channel is checked before anything is written, so a bad channel leaves the whole
    // record unchanged. A UV set of -1 passes.
    for (int channel = 0; channel < map_channels; ++channel)
      if (in->channel_slot[channel] >= scene_texture_slots || !in_range(in->channel_uv_set[channel], -1, map_channels - 1))
        return suite_out_of_range;
    object_record& record = scene.objects[object];
    record.material = int16_t(in->material);
    record.selected = in->selected;
    // The box is the plug-in's to keep; the host works its own out again when it needs one.
    std::memcpy(record.bounds, in->values, sizeof record.bounds);
    record.bounds_valid = 0;
    for (int channel = 0; channel < map_channels; ++channel) {
      // Only the upper bound of a slot was checked; any negative slot is stored as -1.
      record.channel_slot[channel] = in->channel_slot[channel] < 0 ? int16_t(-1) : in->channel_slot[channel];
      record.channel_uv_set[channel] = in->channel_uv_set[channel];
      record.channel_enabled[channel] = in->channel_enabled[channel];
    }
    char name[256];
    // The name is first cut to at most 255 characters with a terminating NUL; a null name gives an
    // empty text.
    copy_c_text(name, sizeof name, in->name, 255);
    // Stored length-first: byte 0 holds the length, which fits since it is at most 255. "Cube"
    // becomes {4,'C','u','b','e'}.
    record.object_name[0] = uint8_t(std::strlen(name));
    std::memcpy(record.object_name + 1, name, record.object_name[0]);
    return suite_done;
  });
}

ai_3d_result set_material_count(int16_t count) {
  // Unlike objects and lights, zero materials is allowed. The top is the full capacity because
  // materials are numbered from 0.
  return set_count(&scene_record::material_count, count, 0, scene_material_capacity, suite_out_of_range);
}

ai_3d_result set_material(int16_t material, const ai_3d_material* settings) {
  return with_scene(settings, [material](scene_record& scene, const ai_3d_material* in) {
    // Checked against the capacity, not material_count, so a material can be set outside the
    // current count.
    if (!in_range(material, 0, scene_material_capacity - 1)) return suite_out_of_range;
    material_record& record = scene.materials[material];
    record.diffuse = in->diffuse;
    record.highlight = in->highlight;
    record.reflectivity = in->reflectivity;
    record.color = in->color;
    record.diffuse_fixed = fixed_copy(in->diffuse);
    record.highlight_fixed = fixed_copy(in->highlight);
    record.reflectivity_fixed = fixed_copy(in->reflectivity);
    for (int c = 0; c < 3; ++c) {
      // c = 0, 1, 2 take bits 16-23, 8-15 and 0-7. 0xFF8000 gives 255, 128 and 0, stored as 4096,
      // 2056 and 0.
      const uint32_t component = (in->color >> (16 - 8 * c)) & 0xFF;
      record.color_fixed[c] = fixed_copy(float(component) / 255.0f);
    }
    return suite_done;
  });
}

ai_3d_result set_light_count(int16_t count) {
  // A refused light count answers 1 rather than suite_out_of_range.
  return set_count(&scene_record::light_count, count, 1, scene_light_capacity, 1);
}

ai_3d_result set_ambient(const ai_3d_ambient* ambient) {
  return with_scene(ambient, [](scene_record& scene, const ai_3d_ambient* in) {
    std::memcpy(scene.ambient, in->color, sizeof scene.ambient);
    scene.lighting_scale = in->lighting_scale;
    // shading_size is set to this constant whatever the ambient record holds.
    scene.shading_size = lit_shading_size;
    return suite_done;
  });
}

ai_3d_result set_light(int16_t light, const ai_3d_light* settings) {
  return with_scene(settings, [light](scene_record& scene, const ai_3d_light* in) {
    // Like materials, lights are checked against the capacity and not the current light_count.
    if (!in_range(light, 0, scene_light_capacity - 1)) return suite_out_of_range;
    light_record& record = scene.lights[light];
    // Any flags from before are cleared on each set.
    record.flags = 0;
    record.exponent_steps = in->exponent_steps;
    record.intensity = in->intensity;
    record.direction = {in->direction[0], in->direction[1], in->direction[2]};
    // The module's direction is stored only after vec3_normalize has worked on the record's copy.
    vec3_normalize(record.direction);
    std::memcpy(record.light_color, in->color, sizeof record.light_color);
    return suite_done;
  });
}

ai_3d_result set_texture_kind(int16_t texture_slot_number, const ai_3d_texture_user* user) {
  return with_texture_slot(texture_slot_number, user, [](texture_slot& slot, const ai_3d_texture_user* in) {
    if (!in_range(in->projection, 0, last_projection)) return suite_out_of_range;
    slot.projection = uint16_t(in->projection);
    return suite_done;
  });
}

ai_3d_result set_texture_projection(int16_t texture_slot_number, const uint32_t values[16]) {
  return with_texture_slot(texture_slot_number, values, [](texture_slot& slot, const uint32_t* in) {
    float v[16];
    // The words carry float bits; memcpy reinterprets them. Their order is origin, the u, v and w
    // axes, the two scales, then the two shifts.
    std::memcpy(v, in, sizeof v);
    slot.origin = {v[0], v[1], v[2]};
    slot.axis_u = {v[3], v[4], v[5]};
    slot.axis_v = {v[6], v[7], v[8]};
    slot.axis_w = {v[9], v[10], v[11]};
    slot.u_scale = v[12];
    slot.v_scale = v[13];
    slot.u_shift = v[14];
    slot.v_shift = v[15];
    return suite_done;
  });
}

ai_3d_result set_texture_box_sizes(int16_t texture_slot_number, const int16_t sizes[3]) {
  return with_texture_slot(texture_slot_number, sizes, [](texture_slot& slot, const int16_t* in) {
    // The three sizes are stored as given, with no range check.
    std::memcpy(slot.box_sizes, in, 3 * sizeof(int16_t));
    return suite_done;
  });
}

ai_3d_result set_texture_amount(int16_t texture_slot_number, float amount) {
  // The amount is passed by address, so the record check in with_texture_slot always finds a
  // record. 0.25 also stores 1024 as its 16-bit copy.
  return with_texture_slot(texture_slot_number, &amount, [](texture_slot& slot, const float* in) {
    slot.amount = *in;
    slot.amount_fixed = fixed_copy(*in);
    return suite_done;
  });
}

ai_3d_result set_background(const ai_3d_background* background) {
  return with_scene(background, [](scene_record& scene, const ai_3d_background* in) {
    scene.background_color = in->color;
    scene.background_shown = int16_t(in->image_shown);
    // The settings are narrowed to int16_t without a range check.
    for (int i = 0; i < 3; ++i) scene.background_values[i] = int16_t(in->settings[i]);
    return suite_done;
  });
}

ai_3d_result set_unlit(uint8_t unlit) {
  // There is no record to check here, so the only refusal is -1 for no scene.
  return with_scene([unlit](scene_record& scene) {
    scene.unlit_option = unlit;
    return suite_done;
  });
}
