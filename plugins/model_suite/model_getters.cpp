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

// Reported as both the window's top and its left, whatever the scene's own window placement is.
constexpr int16_t window_corner = 100;
// Objects are read from index 1 upward, so the highest index a module may ask for is one below the
// capacity.
constexpr int16_t max_objects = scene_object_capacity - 1;
// A face's first word holds its object in the low 29 bits and its edge flags in the top 3.
constexpr int edge_flag_shift = 29;

// A file's full path into a module's buffer: empty without a file; 1 and empty when it would
// not fit.
ai_3d_result write_path(char* out, int16_t volume, int32_t folder, ConstStr255Param name) {
  // The buffer is cleared first, so every early return leaves an empty string behind.
  out[0] = 0;
  if (name[0] == 0) return suite_done;
  std::string path;
  // A path that cannot be resolved still counts as success and leaves the string empty.
  if (resolve_file_path(volume, long(folder), name, &path) != noErr) return suite_done;
  // The path must fit together with its terminating zero; a path of exactly AI_3D_PATH_SIZE
  // characters is refused with 1.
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
  // Sixteen values in a fixed order: origin 0 to 2, axes u, v and w at 3 to 11, then u_scale 12,
  // v_scale 13, u_shift 14, v_shift 15; i must be between 0 and 15.
  const float values[16] = {slot.origin.x,  slot.origin.y,  slot.origin.z,  slot.axis_u.x, slot.axis_u.y, slot.axis_u.z,
                            slot.axis_v.x,  slot.axis_v.y,  slot.axis_v.z,  slot.axis_w.x, slot.axis_w.y, slot.axis_w.z,
                            slot.u_scale,   slot.v_scale,   slot.u_shift,   slot.v_shift};
  return values[i];
}

// A scene field copied out as it stands.
template <typename Out, typename Field>
ai_3d_result copy_out(Out* out, Field scene_record::*field) {
  return with_scene(out, [field](const scene_record& scene, Out* o) {
    *o = Out(scene.*field);
    return suite_done;
  });
}

template <typename Out>
ai_3d_result answer_constant(Out* out, Out value) {
  // Constants need no scene; only a missing answer place fails.
  if (!out) return suite_no_answer_place;
  *out = value;
  return suite_done;
}

}  // namespace

ai_3d_result get_scene_file_path(char* path) {
  return with_scene(path, [](const scene_record& scene, char* out) {
    return write_path(out, scene.file_spec.volume, scene.file_spec.folder, scene.file_spec.name);
  });
}

ai_3d_result get_view_placement(ai_3d_view_placement* placement) {
  return with_scene(placement, [](const scene_record& scene, ai_3d_view_placement* out) {
    *out = {scene.pixel_height, scene.pixel_width, window_corner, window_corner};
    return suite_done;
  });
}

ai_3d_result get_camera(ai_3d_camera* camera) {
  return with_scene(camera, [](const scene_record& scene, ai_3d_camera* out) {
    const camera_record& c = scene.camera;
    // The target is found by walking eye_distance along the view direction; e.g. eye (0, 0, 10),
    // direction (0, 0, -1) and distance 10 give the origin.
    const vec3 target = c.eye + c.eye_distance * c.view_dir;
    *out = {scene.view_width, {c.eye.x, c.eye.y, c.eye.z}, {target.x, target.y, target.z}, {c.up.x, c.up.y, c.up.z}};
    return suite_done;
  });
}

ai_3d_result get_object_count(int16_t* count) { return copy_out(count, &scene_record::object_count); }

ai_3d_result get_object(int16_t object, ai_3d_object_settings* settings) {
  return with_scene(settings, [object](const scene_record& scene, ai_3d_object_settings* out) {
    // Objects count from 1, and the index is capped both by the scene's count and by the table
    // size; e.g. object_count 5 allows 1 to 5.
    if (!in_range(object, 1, std::min<int16_t>(scene.object_count, max_objects))) return suite_out_of_range;
    const object_record& record = scene.objects[object];
    *out = {};
    out->material = uint16_t(record.material);
    out->selected = record.selected;
    std::memcpy(out->values, record.bounds, sizeof out->values);
    std::memcpy(out->channel_slot, record.channel_slot, sizeof out->channel_slot);
    std::memcpy(out->channel_uv_set, record.channel_uv_set, sizeof out->channel_uv_set);
    std::memcpy(out->channel_enabled, record.channel_enabled, sizeof out->channel_enabled);
    // The object name is length-prefixed: its first byte is the length, so the bytes after it are
    // copied and a zero is added at the end.
    std::memcpy(out->name, record.object_name + 1, record.object_name[0]);
    out->name[record.object_name[0]] = 0;
    return suite_done;
  });
}

ai_3d_result get_max_object_count(int16_t* count) { return answer_constant<int16_t>(count, max_objects); }

ai_3d_result get_material_count(int16_t* count) { return copy_out(count, &scene_record::material_count); }

ai_3d_result get_material(int16_t material, ai_3d_material* settings) {
  return with_scene(settings, [material](const scene_record& scene, ai_3d_material* out) {
    // Unlike objects, materials are checked against the table capacity, not against
    // material_count.
    if (!in_range(material, 0, scene_material_capacity - 1)) return suite_out_of_range;
    const material_record& record = scene.materials[material];
    *out = {record.diffuse, record.highlight, record.reflectivity, record.color};
    return suite_done;
  });
}

ai_3d_result find_object_with_material(int16_t material, int16_t* object) {
  return with_scene(object, [material](const scene_record& scene, int16_t* out) {
    if (!in_range(material, 0, scene_material_capacity - 1)) return suite_out_of_range;
    *out = int16_t(0xFFFF);
    // Objects are searched in ascending order, so the first match wins.
    for (int16_t o = 1; o <= scene.object_count && o <= max_objects; ++o)
      if (scene.objects[o].material == material) {
        *out = o;
        break;
      }
    return suite_done;
  });
}

ai_3d_result get_max_material_count(int16_t* count) {
  return answer_constant<int16_t>(count, scene_material_capacity);
}

ai_3d_result get_light_count(int16_t* count) { return copy_out(count, &scene_record::light_count); }

ai_3d_result get_ambient(ai_3d_ambient* ambient) {
  return with_scene(ambient, [](const scene_record& scene, ai_3d_ambient* out) {
    *out = {{scene.ambient[0], scene.ambient[1], scene.ambient[2]}, scene.lighting_scale};
    return suite_done;
  });
}

ai_3d_result get_light(int16_t light, ai_3d_light* settings) {
  return with_scene(settings, [light](const scene_record& scene, ai_3d_light* out) {
    // Lights count from 0; with light_count 0 the upper bound is -1, so every index is refused.
    if (!in_range(light, 0, std::min<int16_t>(scene.light_count, scene_light_capacity) - 1)) return suite_out_of_range;
    const light_record& record = scene.lights[light];
    *out = {record.intensity,
            {record.direction.x, record.direction.y, record.direction.z},
            {record.light_color[0], record.light_color[1], record.light_color[2]},
            record.exponent_steps};
    return suite_done;
  });
}

ai_3d_result get_max_light_count(int16_t* count) { return answer_constant<int16_t>(count, scene_light_capacity); }

ai_3d_result find_texture_user(int16_t texture_slot_number, ai_3d_texture_user* user) {
  return with_scene(user, [texture_slot_number](const scene_record& scene, ai_3d_texture_user* out) {
    if (!valid_texture_slot(texture_slot_number)) return suite_out_of_range;
    *out = {-1, -1, -1};
    for (int16_t o = 1; o <= scene.object_count && o <= max_objects; ++o)
      for (int16_t channel = 0; channel < map_channels; ++channel)
        if (scene.objects[o].channel_slot[channel] == texture_slot_number) {
          *out = {o, channel, int16_t(scene.texture_slots[texture_slot_number].projection)};
          return suite_done;
        }
    return suite_done;
  });
}

ai_3d_result get_texture_file_path(int16_t texture_slot_number, char* path) {
  return with_texture_slot(texture_slot_number, path,
                           [](const texture_slot& slot, char* out) { return write_image_path(out, slot.image); });
}

ai_3d_result get_texture_projection(int16_t texture_slot_number, uint32_t values[16]) {
  return with_texture_slot(texture_slot_number, values, [](const texture_slot& slot, uint32_t* out) {
    for (int i = 0; i < 16; ++i) {
      const float value = projection_value(slot, i);
      // Each float's bit pattern is copied into a word unchanged; the module reads the words back
      // as floats.
      std::memcpy(&out[i], &value, sizeof value);
    }
    return suite_done;
  });
}

ai_3d_result get_texture_box_sizes(int16_t texture_slot_number, int16_t sizes[3]) {
  return with_texture_slot(texture_slot_number, sizes, [](const texture_slot& slot, int16_t* out) {
    std::memcpy(out, slot.box_sizes, 3 * sizeof(int16_t));
    return suite_done;
  });
}

ai_3d_result get_texture_amount(int16_t texture_slot_number, float* amount) {
  return with_texture_slot(texture_slot_number, amount, [](const texture_slot& slot, float* out) {
    *out = slot.amount;
    return suite_done;
  });
}

ai_3d_result get_max_texture_count(int16_t* count) { return answer_constant<int16_t>(count, scene_texture_slots); }

ai_3d_result get_background(ai_3d_background* background) {
  return with_scene(background, [](const scene_record& scene, ai_3d_background* out) {
    *out = {scene.background_color,
            uint16_t(scene.background_shown),
            {uint16_t(scene.background_values[0]), uint16_t(scene.background_values[1]),
             uint16_t(scene.background_values[2])}};
    return suite_done;
  });
}

ai_3d_result get_background_file_path(char* path) {
  return with_scene(path, [](const scene_record& scene, char* out) {
    return write_image_path(out, scene.background_image);
  });
}

ai_3d_result get_reflection_file_path(char* path) {
  return with_scene(path, [](const scene_record& scene, char* out) {
    return write_image_path(out, scene.reflection_image);
  });
}

ai_3d_result get_unlit(uint8_t* unlit) { return copy_out(unlit, &scene_record::unlit_option); }

ai_3d_result get_map_channel_count(int16_t* count) {
  return with_scene(count, [](const scene_record&, int16_t* out) {
    *out = map_channels;
    return suite_done;
  });
}

ai_3d_result get_geometry_form(uint8_t* form) {
  return with_scene(form, [](const scene_record& scene, uint8_t* out) {
    *out = scene.geometry_block ? 3 : 0;
    return suite_done;
  });
}

ai_3d_result get_geometry_block(void*** block) {
  return with_scene(block, [](const scene_record& scene, void*** out) {
    *out = reinterpret_cast<void**>(scene.geometry_block);
    return suite_done;
  });
}

namespace {

// A geometry getter's answer: 1 when the model is not held as a geometry block.
template <typename Out, typename Act>
ai_3d_result from_geometry_block(Out* out, Act act) {
  return with_scene(out, [&](const scene_record& scene, Out* o) {
    // Any scene without a block answers 1 before the action runs.
    return scene.geometry_block ? act(scene.geometry_block, o) : ai_3d_result(1);
  });
}

ai_3d_result get_block_value(int which, int32_t index, float* value) {
  return from_geometry_block(value, [which, index](Handle block, float* out) {
    const geometry_counts counts = geometry_block_counts(block);
    // which selects the array: 0 positions, 1 normals, 2 (u,v) pairs; the index is checked against
    // that array's count.
    const uint32_t limits[3] = {counts.positions, counts.normals, counts.uvs};
    if (index < 0 || uint32_t(index) >= limits[which]) return suite_out_of_range;
    const geometry_arrays arrays = geometry_arrays_of(block);
    // Positions and normals take 3 floats per entry and uvs take 2; e.g. normal 5 starts at float
    // 15 of the normals.
    const float* starts[3] = {arrays.positions + 3 * Size(index), arrays.normals + 3 * Size(index),
                              arrays.uvs + 2 * Size(index)};
    std::memcpy(out, starts[which], (which == 2 ? 2 : 3) * sizeof(float));
    return suite_done;
  });
}

}  // namespace

ai_3d_result get_geometry_counts(ai_3d_geometry_counts* counts) {
  return from_geometry_block(counts, [](Handle block, ai_3d_geometry_counts* out) {
    const geometry_counts n = geometry_block_counts(block);
    *out = {n.faces, n.positions, n.normals, n.uvs};
    return suite_done;
  });
}

ai_3d_result get_face(int32_t face, ai_3d_face_description* description) {
  return from_geometry_block(description, [face](Handle block, ai_3d_face_description* out) {
    // Faces count from 0 up to one below the block's face count.
    if (face < 0 || uint32_t(face) >= geometry_block_counts(block).faces) return suite_out_of_range;
    const uint32_t* words = geometry_face_words(block, uint32_t(face));
    // The low 29 bits give the object; e.g. a word of 5 | 6 << 29 gives object 5 and edge flags 6.
    out->object = int16_t(words[0] & ((1u << edge_flag_shift) - 1));
    out->edge_flags = int16_t(words[0] >> edge_flag_shift);
    for (int k = 0; k < 3; ++k) {
      // Each corner's position, normal and uv index sits at a fixed word offset within the face.
      out->position[k] = words[face_position_word + k];
      out->normal[k] = words[face_normal_word + k];
      out->uv[k] = words[face_uv_word + k];
    }
    return suite_done;
  });
}

ai_3d_result get_position(int32_t index, float position[3]) { return get_block_value(0, index, position); }
ai_3d_result get_normal(int32_t index, float normal[3]) { return get_block_value(1, index, normal); }
ai_3d_result get_texture_vertex(int32_t index, float uv[2]) { return get_block_value(2, index, uv); }

ai_3d_result get_triangle_count(uint32_t* count) {
  return with_scene(count, [](const scene_record& scene, uint32_t* out) {
    *out = uint32_t(scene.triangles.count);
    return suite_done;
  });
}

ai_3d_result get_triangle(int32_t triangle, ai_3d_triangle* description) {
  return with_scene(description, [triangle](const scene_record& scene, ai_3d_triangle* out) {
    // Triangle records are not read while a geometry block is held, and a scene with no record
    // handle also answers 1.
    if (scene.geometry_block || !scene.triangles.records) return ai_3d_result(1);
    // The readable count is the smaller of the recorded count and what the handle actually holds;
    // e.g. a count of 10 with room for 8 records allows 0 to 7.
    const int32_t held = std::min<int32_t>(scene.triangles.count,
                                           int32_t(GetHandleSize(scene.triangles.records) / sizeof(triangle_record)));
    if (triangle < 0 || triangle >= held) return suite_out_of_range;
    const triangle_record& record = reinterpret_cast<const triangle_record*>(*scene.triangles.records)[triangle];
    *out = {};
    out->object = record.object;
    out->edge_flags = record.edge_bits;
    for (int k = 0; k < 3; ++k) {
      // Each vec3 is copied byte for byte into the module's three floats.
      std::memcpy(out->position[k], &record.position[k], sizeof(vec3));
      std::memcpy(out->normal[k], &record.vertex_normal[k], sizeof(vec3));
      out->uv[k][0] = record.uv[k][0];
      out->uv[k][1] = record.uv[k][1];
    }
    return suite_done;
  });
}
