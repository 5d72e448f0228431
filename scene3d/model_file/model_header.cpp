/*
 * Turns a model file's big-endian header into a model_header and checks it, then converts and
 * checks the geometry block that follows. model_header_form_of picks one of three forms from the
 * version word. read_model_header walks the bytes with a cursor in one fixed order, letting the
 * form set the table lengths and decide which optional fields are read or skipped.
 * model_header_is_sound must pass before any count or index is used. swap_geometry_block must run
 * before geometry_fits_header, which reads the words in native order.
 */
#include "scene3d/model_file/model_header.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "scene3d/geometry_block.h"
#include "toolbox/memory.h"
#include "toolbox/resources/big_endian.h"

namespace {

// Field order follows model_header_form; forms[2] must stay the oldest form because
// model_header_form_of returns it by position.
constexpr model_header_form forms[] = {
    {model_version_current, 165176, 240, 240, 32, 312, true, true},
    {model_version_older, 14712, 32, 32, 32, 56, true, true},
    {model_version_oldest, 13220, 32, 3, 20, 56, false, false},
};

constexpr Size texture_slot_bytes = 84;
constexpr Size texture_name_bytes = 256;
constexpr Size light_bytes = 32;
constexpr Size camera_words = 29;
constexpr Size object_common_bytes = 48;
constexpr int16_t uv_sets = 5;
constexpr int16_t last_projection = projection_mesh_uv;

// Walks the header's bytes in order.
struct header_cursor {
  const uint8_t* at;
  bool numbers_finite = true;  // no number read was an infinity or not a number

  uint8_t u8() { return *at++; }
  int16_t i16() {
    const int16_t value = int16_t(read_be16(at));
    at += 2;
    return value;
  }
  uint32_t u32() {
    const uint32_t value = read_be32(at);
    at += 4;
    return value;
  }
  float f32() {
    // Each float is the big-endian word reinterpreted bit for bit, and every float read updates
    // numbers_finite.
    const float value = std::bit_cast<float>(u32());
    numbers_finite = numbers_finite && std::isfinite(value);
    return value;
  }
  void skip(Size bytes) { at += bytes; }
  void floats(float* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = f32();
  }
  // Always takes the whole fixed 256-byte field, whatever the length byte says.
  void pstring(Str255 out) {
    std::memcpy(out, at, texture_name_bytes);
    at += texture_name_bytes;
  }
};

void read_material(header_cursor& in, const model_header_form* form, material_record& material) {
  material.highlight = in.f32();
  material.diffuse = in.f32();
  material.reflectivity = in.f32();
  // An oldest-form material is 20 bytes: three floats and four words.
  if (form->version == model_version_oldest) {
    // The oldest materials have no colour: they are white.
    material.highlight_fixed = in.i16();
    material.diffuse_fixed = in.i16();
    material.reflectivity_fixed = in.i16();
    material.in_use = in.i16();
    material.color = 0xFFFFFF;
    for (int16_t& c : material.color_fixed) c = 4096;
    return;
  }
  material.color = in.u32();
  material.highlight_fixed = in.i16();
  material.diffuse_fixed = in.i16();
  material.reflectivity_fixed = in.i16();
  for (int16_t& c : material.color_fixed) c = in.i16();
  material.in_use = in.i16();
  material.file_word = in.i16();
}

void read_light(header_cursor& in, light_record& light) {
  light.flags = uint16_t(in.i16());
  light.exponent_steps = uint16_t(in.i16());
  light.intensity = in.f32();
  in.floats(&light.direction.x, 3);
  in.floats(light.light_color, 3);
}

void read_texture_slot(header_cursor& in, texture_slot& slot) {
  slot.projection = uint16_t(in.i16());
  slot.wireframe_shown = uint16_t(in.i16());
  in.skip(4);  // the image: none until the texture is opened
  slot.image = nullptr;
  in.floats(&slot.origin.x, 3);
  in.floats(&slot.axis_u.x, 3);
  in.floats(&slot.axis_v.x, 3);
  in.floats(&slot.axis_w.x, 3);
  slot.u_scale = in.f32();
  slot.v_scale = in.f32();
  slot.u_shift = in.f32();
  slot.v_shift = in.f32();
  for (int16_t& size : slot.box_sizes) size = in.i16();
  slot.amount_fixed = in.i16();
  slot.amount = in.f32();
}

void read_camera(header_cursor& in, camera_record& camera) {
  // 29 floats: five vectors (15), four scalars (19), three more vectors (28) and the pick epsilon
  // (29).
  float words[camera_words];
  in.floats(words, camera_words);
  const float* w = words;
  for (vec3* v : {&camera.eye, &camera.up, &camera.right, &camera.true_up, &camera.view_dir}) {
    *v = {w[0], w[1], w[2]};
    w += 3;
  }
  camera.centre_x = *w++;
  camera.centre_y = *w++;
  camera.pixels_per_unit = *w++;
  camera.eye_distance = *w++;
  for (vec3* v : {&camera.row_step, &camera.column_step, &camera.pixel_origin}) {
    *v = {w[0], w[1], w[2]};
    w += 3;
  }
  camera.pick_epsilon = *w;
}

// The first 48 bytes and the five channel-row flags; the stored name is not taken.
void read_object(header_cursor& in, const model_header_form* form, object_record& object) {
  object.selected = in.u8();
  object.bounds_valid = in.u8();
  object.material = in.i16();
  in.floats(object.bounds, 6);
  for (int16_t& slot : object.channel_slot) slot = in.i16();
  for (int16_t& set : object.channel_uv_set) set = in.i16();
  for (uint8_t& flag : object.channel_enabled) flag = in.u8();
  // Skips the rest of the record so the next object starts at the form's object_bytes boundary.
  in.skip(form->object_bytes - object_common_bytes - map_channels);
  object.object_name[0] = 0;
}

bool in_range(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

const model_header_form* model_header_form_of(int16_t version_word) {
  // Any non-negative word selects the oldest form. Only -3 and -2 can match in the search, because
  // the oldest entry's 0 never equals a negative word.
  if (version_word >= 0) return &forms[2];
  for (const model_header_form& form : forms)
    if (form.version == version_word) return &form;
  return nullptr;
}

void read_model_header(const uint8_t* bytes, const model_header_form* form, model_header& header) {
  header_cursor in{bytes};
  header.form = form;
  // Filled in last, once every number of the header has been read.
  struct finite_check {
    header_cursor& in;
    model_header& header;
    ~finite_check() { header.numbers_finite = in.numbers_finite; }
  } check{in, header};
  header.world_width = in.f32();
  header.world_height = in.f32();
  if (form->has_version) in.skip(2);
  header.view_width = in.i16();
  header.view_height = in.i16();
  header.object_count = in.i16();
  header.material_count = in.i16();
  if (form->has_version) in.skip(2);
  // The oldest form reads 3 materials, the others 32 or 240.
  for (int i = 0; i < form->material_entries; ++i) read_material(in, form, header.materials[i]);
  in.floats(header.ambient, 3);
  header.light_count = in.i16();
  header.light_limit = in.i16();
  // Every form stores scene_light_capacity lights, whatever light_count says.
  for (light_record& light : header.lights) read_light(in, light);
  header.lighting_scale = in.f32();
  for (int i = 0; i < form->table_entries; ++i) read_texture_slot(in, header.texture_slots[i]);
  for (int i = 0; i < form->table_entries; ++i) in.pstring(header.texture_names[i]);
  read_camera(in, header.camera);
  // Entry 0 is read too, but only objects 1 to object_count are checked later.
  for (int i = 0; i < form->table_entries; ++i) read_object(in, form, header.objects[i]);
  header.lighting_option = in.i16();
  in.skip(2);
  header.geometry_bytes = in.u32();
  header.window_top = in.i16();
  header.window_left = in.i16();
  header.triangle_count = in.u32();
  // The oldest form ends here.
  if (!form->has_background) return;
  header.background_color = in.u32();
  header.background_shown = in.i16();
  for (int16_t& value : header.background_values) value = in.i16();
  in.pstring(header.background_name);
  in.pstring(header.reflection_name);
}

bool model_header_is_sound(const model_header& header, Size file_length) {
  const model_header_form* form = header.form;
  // The file must be longer than the header so the geometry block has room after it.
  if (file_length <= form->header_bytes) return false;
  // At least 16 bytes, the prefix before the faces. For example, a 200,000-byte file in the
  // current form leaves 34,824 bytes. The 64-bit comparison avoids narrowing.
  if (header.geometry_bytes < 16 || header.geometry_bytes % 4 != 0 ||
      uint64_t(header.geometry_bytes) > uint64_t(file_length - form->header_bytes))
    return false;
  if (header.view_width <= 0 || header.view_height <= 0 || !header.numbers_finite) return false;
  // Objects are numbered from 1, so at most table_entries - 1 of them fit.
  if (!in_range(header.object_count, 0, form->table_entries - 1)) return false;
  // At least one material, so every object's index range 0 to material_count - 1 is non-empty.
  if (!in_range(header.material_count, 1, form->material_entries)) return false;
  if (!in_range(header.light_count, 0, scene_light_capacity)) return false;
  for (int i = 0; i < form->table_entries; ++i)
    if (header.texture_slots[i].projection > last_projection) return false;
  for (int i = 1; i <= header.object_count; ++i) {
    const object_record& object = header.objects[i];
    if (!in_range(object.material, 0, header.material_count - 1)) return false;
    for (int channel = 0; channel < map_channels; ++channel) {
      // -1 means no slot or no UV set.
      if (!in_range(object.channel_slot[channel], -1, form->table_entries - 1)) return false;
      if (!in_range(object.channel_uv_set[channel], -1, uv_sets - 1)) return false;
    }
  }
  return true;
}

void swap_geometry_block(Handle block) {
  // Trailing bytes beyond a multiple of 4 would be left alone; the header check already requires a
  // multiple of 4.
  const Size words = GetHandleSize(block) / 4;
  auto* word = reinterpret_cast<uint8_t*>(*block);
  for (Size i = 0; i < words; ++i, word += 4) {
    // Reads the word big-endian and writes the native value back over it.
    const uint32_t big = read_be32(word);
    std::memcpy(word, &big, 4);
  }
}

bool geometry_fits_header(Handle block, const model_header& header) {
  if (!geometry_block_is_sound(block)) return false;
  const geometry_counts counts = geometry_block_counts(block);
  if (counts.faces != header.triangle_count) return false;
  // Faces start 16 bytes in and take 10 words each, with the object number in the low byte of the
  // first word. Face 3, for example, starts at word 30, byte 136.
  const auto* faces = reinterpret_cast<const uint32_t*>(*block + 16);
  for (uint32_t f = 0; f < counts.faces; ++f) {
    const uint32_t object = faces[Size(f) * 10] & 0xFF;
    // Object 0 and numbers beyond object_count are both rejected.
    if (object < 1 || object > uint32_t(header.object_count)) return false;
  }
  return true;
}
