/*
 * Rewrites a model's normals, then marks the scene modified, rasterizes it again and redraws the
 * view. Smoothing packs the model into a geometry block if needed, sums unit face normals into a
 * zeroed vector per position, and swaps in a rebuilt block whose normal indices equal its position
 * indices. Flipping negates normals in place: in the block when one exists, otherwise in each
 * matching triangle record.
 */
#include "scene3d/normal_edits.h"

#include <cstring>

#include "scene3d/geometry_block.h"
#include "scene3d/render/render_view.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "toolbox/memory.h"

namespace {

// A face belongs to an object when word 0, masked with this, equals the object's number.
constexpr uint32_t object_bits = 0x1FFFFFFF;  // face word 0 without its edge bits

// Reads entry index of a packed array of three floats per entry, the layout of both positions and
// normals.
vec3 vector_at(const float* values, uint32_t index) {
  return {values[3 * index], values[3 * index + 1], values[3 * index + 2]};
}

void redraw(scene_record* scene) {
  scene->scene_modified = 1;
  clear_and_rasterize_scene();
  render_view();
}

// An existing block is left alone. The triangle store is released only after the new block is in
// the scene, so a failed pack leaves the triangles in place.
bool pack_into_block(scene_record* scene) {
  if (scene->geometry_block) return true;
  Handle block = pack_scene_model(scene);
  if (!block) return false;
  scene->geometry_block = block;
  release_triangle_store(scene);
  build_model_edges(scene);
  return true;
}

// One normal per position: the sum of its faces' unit normals, each added on the side of the
// sum so far, then made unit.
void accumulate_face_normals(Handle block, vec3* sums) {
  const geometry_counts n = geometry_block_counts(block);
  const geometry_arrays values = geometry_arrays_of(block);
  for (uint32_t f = 0; f < n.faces; ++f) {
    const uint32_t* words = geometry_face_words(block, f);
    const uint32_t* corner = words + face_position_word;
    const vec3 a = vector_at(values.positions, corner[0]), b = vector_at(values.positions, corner[1]),
               c = vector_at(values.positions, corner[2]);
    vec3 normal = vec3_cross(b - a, b - c);
    // A face whose normal vec3_normalize reports as zero length adds nothing to its corners.
    if (vec3_normalize(normal) == 0) continue;
    // Orients the face by the stored normal of its first corner, so faces wound either way agree.
    if (vec3_dot(normal, vector_at(values.normals, words[face_normal_word])) < 0) normal = -normal;
    for (int k = 0; k < 3; ++k) {
      vec3& sum = sums[corner[k]];
      // Sums start at zero, so the first face is added as is; later ones are turned to the sum's
      // side first. Example: sum (0,0,1) and normal (0,0,-1) give (0,0,2).
      sum = vec3_dot(sum, normal) >= 0 ? sum + normal : sum - normal;
    }
  }
  for (uint32_t p = 0; p < n.positions; ++p) vec3_normalize(sums[p]);
}

// A block with the old faces, positions and (u, v) pairs and one normal per position.
Handle block_with_position_normals(Handle old, const vec3* sums) {
  const geometry_counts n = geometry_block_counts(old);
  const Size bytes =
      Size(n.uvs) * 8 + Size(n.positions) * 24 + Size(n.faces) * geometry_face_bytes + geometry_header_bytes;
  if (!scene_ensure_memory(bytes)) return nullptr;
  Handle block = NewHandle(bytes);
  if (!block) return nullptr;
  // Header counts: faces, positions, normals (one per position) and (u, v) pairs.
  const uint32_t counts[4] = {n.faces, n.positions, n.positions, n.uvs};
  std::memcpy(*block, counts, sizeof counts);
  for (uint32_t f = 0; f < n.faces; ++f) {
    uint32_t* words = geometry_face_words(block, f);
    std::memcpy(words, geometry_face_words(old, f), geometry_face_bytes);
    // Points each corner's normal index at its position index, so normal p is the smoothed sum of
    // position p.
    for (int k = 0; k < 3; ++k) words[face_normal_word + k] = words[face_position_word + k];
  }
  const geometry_arrays from = geometry_arrays_of(old), to = geometry_arrays_of(block);
  std::memcpy(to.positions, from.positions, Size(n.positions) * 12);
  for (uint32_t p = 0; p < n.positions; ++p) std::memcpy(to.normals + 3 * p, &sums[p], 12);
  std::memcpy(to.uvs, from.uvs, Size(n.uvs) * 8);
  return block;
}

void flip_block_normals(Handle block, int16_t object) {
  const geometry_counts n = geometry_block_counts(block);
  // One byte per normal marks it flipped, so a normal shared by several of the object's faces is
  // negated once, not once per face.
  auto* flipped = reinterpret_cast<uint8_t*>(NewPtrClear(Size(n.normals)));
  if (!flipped) return;
  float* normals = geometry_arrays_of(block).normals;
  for (uint32_t f = 0; f < n.faces; ++f) {
    const uint32_t* words = geometry_face_words(block, f);
    if ((words[0] & object_bits) != uint32_t(object)) continue;
    for (int k = 0; k < 3; ++k) {
      const uint32_t index = words[face_normal_word + k];
      if (flipped[index]) continue;
      flipped[index] = 1;
      for (int a = 0; a < 3; ++a) normals[3 * index + a] = -normals[3 * index + a];
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(flipped));
}

}  // namespace

void smooth_model_normals(scene_record* scene) {
  if (!pack_into_block(scene)) return;
  const geometry_counts n = geometry_block_counts(scene->geometry_block);
  auto* sums = reinterpret_cast<vec3*>(NewPtrClear(Size(n.positions) * Size(sizeof(vec3))));
  if (!sums) return;
  accumulate_face_normals(scene->geometry_block, sums);
  Handle block = block_with_position_normals(scene->geometry_block, sums);
  DisposePtr(reinterpret_cast<Ptr>(sums));
  if (!block) return;
  // The old block is disposed only once the new one exists, so a failed build leaves the packed
  // model as it was.
  DisposeHandle(scene->geometry_block);
  scene->geometry_block = block;
  redraw(scene);
}

void flip_object_normals(scene_record* scene, int16_t object) {
  if (scene->geometry_block) {
    flip_block_normals(scene->geometry_block, object);
  } else if (scene->triangles.records) {
    auto* records = reinterpret_cast<triangle_record*>(*scene->triangles.records);
    for (int32_t t = 0; t < scene->triangles.count; ++t)
      if (records[t].object == object)
        for (vec3& normal : records[t].vertex_normal) normal = -normal;
  }
  redraw(scene);
}
