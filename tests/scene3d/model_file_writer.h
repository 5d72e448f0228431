// Writes model files for the reader's tests: the three header forms, big-endian, with a unit
// cube as the geometry and knobs that damage one field at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "scene3d/scene_record.h"
#include "toolbox/resources/big_endian.h"

// The defaults make a sound one-object, one-light file of the current form; the damage cases
// change one field each.
struct test_model {
  int16_t version = -3;  // -3, -2, or 0 and above for the oldest form
  float world_width = 4, world_height = 3.2f;
  int16_t view_width = 200, view_height = 160;
  int16_t object_count = 1, material_count = 1, light_count = 1;
  int16_t object_material = 0;
  int16_t channel0_slot = -1, channel0_uv_set = -1;
  uint8_t object_selected = 0;
  std::string texture0;  // the stored name of texture slot 0
  std::string background, reflection;
  uint32_t background_color = 0x336699;
  int16_t background_shown = 0;
  camera_record camera{};
  int geometry_size_delta = 0;     // added to the stored geometry size
  int triangle_count_delta = 0;    // added to the stored triangle count
  // All ones means "no replacement".
  uint32_t face0_position = 0xFFFFFFFF;  // replaces face 0's first position index unless all ones
  uint8_t face0_object = 1;
};

// Takes int32_t so that negatives such as -1 are written as their low 16 bits, FF FF.
inline void put16(std::vector<uint8_t>& out, int32_t v) { append_be16(out, uint32_t(v)); }
inline void put32(std::vector<uint8_t>& out, uint32_t v) { append_be32(out, v); }
inline void putf(std::vector<uint8_t>& out, float v) { append_be32(out, std::bit_cast<uint32_t>(v)); }
// Always 256 bytes: the length byte, then the name zero-padded to 255, so a name must be at most
// 255 bytes.
inline void put_name(std::vector<uint8_t>& out, const std::string& name) {
  out.push_back(uint8_t(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.resize(out.size() + 255 - name.size());
}

// The unit cube's geometry block in file order: 12 faces of object face0_object, 8 positions,
// 6 normals, 4 texture coordinates.
inline std::vector<uint8_t> cube_block(const test_model& m) {
  struct quad { int corner[4]; int normal; };
  // Corner c is (c & 1, c >> 1 & 1, c >> 2 & 1); each face counter-clockwise seen from outside.
  const quad quads[6] = {{{0, 4, 6, 2}, 0}, {{1, 3, 7, 5}, 1}, {{0, 1, 5, 4}, 2},
                         {{2, 6, 7, 3}, 3}, {{0, 2, 3, 1}, 4}, {{4, 5, 7, 6}, 5}};
  const float normals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  std::vector<uint8_t> out;
  // The four counts come first: faces, positions, normals, texture coordinates.
  for (uint32_t count : {12u, 8u, 6u, 4u}) put32(out, count);
  bool first = true;
  const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const quad& q : quads) {
    for (const auto& tri : halves) {
      // Every face is ten 32-bit words: the object, three position indices, three normal indices
      // (all the quad's normal) and three texture coordinate indices that follow the quad's corner
      // order.
      put32(out, m.face0_object);
      for (int k = 0; k < 3; ++k) {
        // Only the first index of face 0 can be replaced.
        const uint32_t position = first && m.face0_position != 0xFFFFFFFF ? m.face0_position : q.corner[tri[k]];
        first = false;
        put32(out, position);
      }
      for (int k = 0; k < 3; ++k) put32(out, uint32_t(q.normal));
      for (int k = 0; k < 3; ++k) put32(out, uint32_t(tri[k]));
    }
  }
  for (int c = 0; c < 8; ++c)
    for (int axis = 0; axis < 3; ++axis) putf(out, float(c >> axis & 1));
  for (const auto& n : normals)
    for (float v : n) putf(out, v);
  // The pairs (0,0), (1,0), (1,1), (0,1) for quad corners 0 to 3; the last float written is the
  // one the damage test overwrites at the end of the file.
  for (float v : {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f, 1.f}) putf(out, v);
  return out;
}

inline std::vector<uint8_t> model_file_bytes(const test_model& m) {
  // -3 is the current form with 240 entries per table, any other negative version has 32, and 0
  // and above is the oldest form, which stores no version field.
  const bool current = m.version == -3, oldest = m.version >= 0;
  const int entries = current ? 240 : 32;
  const std::vector<uint8_t> block = cube_block(m);
  std::vector<uint8_t> out;
  putf(out, m.world_width);
  putf(out, m.world_height);
  if (!oldest) put16(out, m.version);
  put16(out, m.view_width);
  put16(out, m.view_height);
  put16(out, m.object_count);
  put16(out, m.material_count);
  if (!oldest) put16(out, 0);
  // 240 materials in the current form, 32 in the other negative form and 3 in the oldest.
  const int materials = current ? 240 : oldest ? 3 : 32;
  for (int i = 0; i < materials; ++i) {
    putf(out, 0.4f);
    putf(out, 0.6f);
    putf(out, 0.0f);
    // An oldest-form material is three floats and four 16-bit values; the newer forms add the
    // colour 0xFF8000 and eight values.
    if (oldest) {
      for (int v : {1638, 2457, 0, 1}) put16(out, v);
      continue;
    }
    put32(out, 0xFF8000);
    for (int v : {1638, 2457, 0, 4096, 2048, 0, 0, 0}) put16(out, v);
  }
  for (float a : {0.01f, 0.02f, 0.03f}) putf(out, a);
  put16(out, m.light_count);
  put16(out, 10);
  for (int i = 0; i < 10; ++i) {
    put16(out, 0);
    put16(out, 4);
    for (float v : {1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f}) putf(out, v);
  }
  putf(out, 1.0f);
  for (int i = 0; i < entries; ++i) {
    put16(out, i == 0 ? 4 : 0);
    put16(out, 0);
    put32(out, 0xDEADBEEF);  // the image field of the writer's memory: never taken
    for (int k = 0; k < 16; ++k) putf(out, 1.0f);
    for (int v : {0, 0, 0, 2048}) put16(out, v);
    putf(out, 0.5f);
  }
  for (int i = 0; i < entries; ++i) put_name(out, i == 0 ? m.texture0 : "");
  const camera_record& c = m.camera;
  for (const vec3& v : {c.eye, c.up, c.right, c.true_up, c.view_dir})
    for (float f : {v.x, v.y, v.z}) putf(out, f);
  for (float f : {c.centre_x, c.centre_y, c.pixels_per_unit, c.eye_distance}) putf(out, f);
  for (const vec3& v : {c.row_step, c.column_step, c.pixel_origin})
    for (float f : {v.x, v.y, v.z}) putf(out, f);
  putf(out, c.pick_epsilon);
  // Each object record is zero-padded to its form's size, 312 or 56 bytes; only entry 1 carries
  // the test's material, selection, slot and UV set.
  const size_t object_bytes = current ? 312 : 56;
  for (int i = 0; i < entries; ++i) {
    const size_t start = out.size();
    out.push_back(i == 1 ? m.object_selected : 0);
    out.push_back(0);
    put16(out, i == 1 ? m.object_material : 0);
    for (int k = 0; k < 6; ++k) putf(out, 0);
    for (int k = 0; k < 5; ++k) put16(out, i == 1 && k == 0 ? m.channel0_slot : -1);
    for (int k = 0; k < 5; ++k) put16(out, i == 1 && k == 0 ? m.channel0_uv_set : -1);
    out.resize(start + object_bytes, 0);
  }
  put16(out, 1);
  put16(out, 0);
  // The stored geometry size is the block's true size plus the delta, so a nonzero delta points
  // past the file's end or short of it.
  put32(out, uint32_t(int(block.size()) + m.geometry_size_delta));
  put16(out, 40);
  put16(out, 20);
  put32(out, uint32_t(12 + m.triangle_count_delta));
  // Background colour and names exist only in the newer forms.
  if (!oldest) {
    put32(out, m.background_color);
    put16(out, m.background_shown);
    for (int v : {2, 0, 0}) put16(out, v);
    put_name(out, m.background);
    put_name(out, m.reflection);
  }
  // The geometry block ends the file, so its last bytes are the last texture coordinate.
  out.insert(out.end(), block.begin(), block.end());
  return out;
}
