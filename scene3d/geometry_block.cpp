/*
 * Packs the scene's triangles into one handle. The layout is a header of counts, ten 32-bit words
 * per face, then deduplicated positions, normals and texture coordinates as float arrays.
 * pack_scene_model sorts each corner attribute to number its distinct values and writes the
 * indices into the face words. A second pass over the triangles fills word 0 with edge bits and
 * object. geometry_block_is_sound checks size, finiteness and index ranges, which
 * read_geometry_face does not check. build_model_edges turns a packed block into a deduplicated
 * edge list with seam flags. split_shared_materials gives each object that shares a material its
 * own copy.
 */
#include "scene3d/geometry_block.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "shell/quick_sort.h"
#include "toolbox/memory.h"

namespace {

// Word 0 holds the edge bits (top three) and the object. Words 1..9 hold three position, three
// normal and three texture coordinate indices.
constexpr uint32_t words_per_face = 10;

uint32_t edge_bits_of(uint32_t word0) {
  const uint32_t bits = word0 >> 29;
  // A stored 0 reads as 7, so a face packed with no edge bits reads back with all three edges set.
  return bits ? bits : 7;
}

// A corner's value with the corner's id (3 x triangle + corner), as the packing sorts them.
template <int N>
struct value_entry {
  float value[N];
  uint32_t corner;
};

// True when a sorts after b: ascending by the first component, then the next.
template <int N>
bool value_greater(const void* a, const void* b) {
  const auto& x = *static_cast<const value_entry<N>*>(a);
  const auto& y = *static_cast<const value_entry<N>*>(b);
  for (int i = 0; i < N; ++i) {
    if (x.value[i] > y.value[i]) return true;
    if (x.value[i] < y.value[i]) return false;
  }
  return false;
}
constexpr auto position_greater = value_greater<3>;
constexpr auto uv_greater = value_greater<2>;

template <int N>
bool same_value(const value_entry<N>& a, const value_entry<N>& b) {
  for (int i = 0; i < N; ++i)
    if (!(a.value[i] == b.value[i])) return false;
  return true;
}

template <int N>
uint32_t count_distinct(const value_entry<N>* entries, uint32_t count) {
  // Needs sorted entries, since it counts runs of equal neighbours.
  uint32_t distinct = count ? 1 : 0;
  for (uint32_t i = 1; i < count; ++i) distinct += same_value(entries[i], entries[i - 1]) ? 0 : 1;
  return distinct;
}

// Writes each distinct value once into `values`, in sorted order, and its index into the face
// word `word` + corner of every corner that has it.
template <int N>
void number_values(const value_entry<N>* entries, uint32_t count, float* values, Handle block, uint32_t word) {
  uint32_t index = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The index grows at each new run. For example, sorted values a, a, b give indices 0, 0, 1,
    // with a written at slot 0 (twice) and b at slot 1.
    if (i > 0 && !same_value(entries[i], entries[i - 1])) ++index;
    std::memcpy(values + Size(index) * N, entries[i].value, sizeof entries[i].value);
    // The corner id splits back into triangle and corner. For example, corner 7 is face 2, corner
    // 1.
    geometry_face_words(block, entries[i].corner / 3)[word + entries[i].corner % 3] = index;
  }
}

template <int N>
value_entry<N>* entries_of(Handle work) {
  return reinterpret_cast<value_entry<N>*>(*work);
}

// Asks scene_ensure_memory first and answers null when either step fails.
Handle new_work_handle(Size bytes) { return scene_ensure_memory(bytes) ? NewHandle(bytes) : nullptr; }

void dispose_all(std::initializer_list<Handle> handles) {
  for (Handle h : handles)
    if (h) DisposeHandle(h);
}

// True when a sorts after b: by positions, object, then texture coordinates.
bool model_edge_greater(const void* a, const void* b) {
  const auto& x = *static_cast<const model_edge_record*>(a);
  const auto& y = *static_cast<const model_edge_record*>(b);
  const uint32_t xs[] = {x.lower_position, x.higher_position, x.object, x.lower_uv, x.higher_uv};
  const uint32_t ys[] = {y.lower_position, y.higher_position, y.object, y.lower_uv, y.higher_uv};
  for (int i = 0; i < 5; ++i)
    if (xs[i] != ys[i]) return xs[i] > ys[i];
  return false;
}

bool same_positions(const model_edge_record& a, const model_edge_record& b) {
  return a.lower_position == b.lower_position && a.higher_position == b.higher_position && a.object == b.object;
}

model_edge_record make_edge(uint32_t p0, uint32_t p1, uint32_t t0, uint32_t t1, bool drawn, uint16_t object) {
  // Each endpoint pair is stored low-first, so the same edge walked in either direction by two
  // faces sorts as equal. The two texture coordinate indices are ordered on their own.
  return {p0 < p1 ? p0 : p1, p0 < p1 ? p1 : p0, uint8_t(drawn), 0, object, t0 < t1 ? t0 : t1, t0 < t1 ? t1 : t0};
}

}  // namespace

uint32_t* geometry_face_words(Handle block, uint32_t face) {
  return reinterpret_cast<uint32_t*>(*block + geometry_header_bytes) + Size(face) * words_per_face;
}

geometry_arrays geometry_arrays_of(Handle block) {
  const geometry_counts n = geometry_block_counts(block);
  auto* positions = reinterpret_cast<float*>(*block + geometry_header_bytes + geometry_face_bytes * Size(n.faces));
  // Positions follow the face words, normals follow 3 × positions floats, and texture coordinates
  // follow 3 × normals more.
  return {positions, positions + 3 * Size(n.positions), positions + 3 * Size(n.positions) + 3 * Size(n.normals)};
}

geometry_counts geometry_block_counts(Handle block) {
  geometry_counts n;
  std::memcpy(&n, *block, sizeof n);
  return n;
}

bool geometry_block_is_sound(Handle block) {
  if (!block || !*block || GetHandleSize(block) < geometry_header_bytes) return false;
  const geometry_counts n = geometry_block_counts(block);
  // Computed in 64 bits so that huge counts from a damaged header cannot wrap into a matching
  // size.
  const uint64_t expected = uint64_t(geometry_header_bytes) + uint64_t(geometry_face_bytes) * n.faces +
                            12ull * n.positions + 12ull * n.normals + 8ull * n.uvs;
  if (expected != uint64_t(GetHandleSize(block))) return false;
  const geometry_arrays values = geometry_arrays_of(block);
  const float* value_end = values.uvs + 2 * Size(n.uvs);
  // The three float arrays are contiguous, so one walk checks them all.
  for (const float* value = values.positions; value != value_end; ++value)
    if (!std::isfinite(*value)) return false;
  const uint32_t limits[3] = {n.positions, n.normals, n.uvs};
  for (uint32_t f = 0; f < n.faces; ++f) {
    const uint32_t* words = geometry_face_words(block, f);
    for (int corner = 0; corner < 9; ++corner)
      if (words[1 + corner] >= limits[corner / 3]) return false;
  }
  return true;
}

void read_geometry_face(Handle block, uint32_t face, triangle_record& triangle) {
  triangle = {};
  const uint32_t* words = geometry_face_words(block, face);
  const geometry_arrays values = geometry_arrays_of(block);
  // Only the low 8 bits of word 0 become the object.
  triangle.object = uint8_t(words[0]);
  triangle.edge_bits = uint8_t(edge_bits_of(words[0]));
  for (int k = 0; k < 3; ++k) {
    std::memcpy(&triangle.position[k], values.positions + 3 * Size(words[face_position_word + k]), sizeof(vec3));
    std::memcpy(&triangle.vertex_normal[k], values.normals + 3 * Size(words[face_normal_word + k]), sizeof(vec3));
    std::memcpy(triangle.uv[k], values.uvs + 2 * Size(words[face_uv_word + k]), 2 * sizeof(float));
  }
}

Handle pack_scene_model(scene_record* scene) {
  const int32_t n = scene->triangles.count;
  // An empty scene packs to no block.
  if (n <= 0) return nullptr;
  const uint32_t corners = 3 * uint32_t(n);
  // Each work array is allocated only if the one before it succeeded. On any failure, those
  // already made are freed.
  Handle positions = new_work_handle(corners * Size(sizeof(value_entry<3>)));
  Handle normals = positions ? new_work_handle(corners * Size(sizeof(value_entry<3>))) : nullptr;
  Handle uvs = normals ? new_work_handle(corners * Size(sizeof(value_entry<2>))) : nullptr;
  if (!uvs) {
    dispose_all({normals, positions});
    return nullptr;
  }
  // Locked because entries_of keeps raw pointers into these handles across the triangle reads and
  // the sorts.
  HLock(positions);
  HLock(normals);
  HLock(uvs);
  rewind_triangles();
  triangle_record triangle;
  for (uint32_t t = 0; t < uint32_t(n); ++t) {
    next_triangle(triangle);
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t corner = 3 * t + k;
      const vec3& p = triangle.position[k];
      const vec3& v = triangle.vertex_normal[k];
      entries_of<3>(positions)[corner] = {{p.x, p.y, p.z}, corner};
      entries_of<3>(normals)[corner] = {{v.x, v.y, v.z}, corner};
      entries_of<2>(uvs)[corner] = {{triangle.uv[k][0], triangle.uv[k][1]}, corner};
    }
  }
  quick_sort_long(*positions, int32_t(corners), sizeof(value_entry<3>), position_greater);
  // Normals are ordered with the same three-float comparison as positions.
  quick_sort_long(*normals, int32_t(corners), sizeof(value_entry<3>), position_greater);
  quick_sort_long(*uvs, int32_t(corners), sizeof(value_entry<2>), uv_greater);
  const geometry_counts counts{uint32_t(n), count_distinct(entries_of<3>(positions), corners),
                               count_distinct(entries_of<3>(normals), corners),
                               count_distinct(entries_of<2>(uvs), corners)};

  const Size bytes = geometry_header_bytes + geometry_face_bytes * n + 12 * Size(counts.positions) +
                     12 * Size(counts.normals) + 8 * Size(counts.uvs);
  Handle block = new_work_handle(bytes);
  if (!block) {
    dispose_all({uvs, normals, positions});
    return nullptr;
  }
  std::memcpy(*block, &counts, sizeof counts);
  // All-ones until number_values writes the nine index words and the second pass writes word 0.
  std::memset(*block + geometry_header_bytes, 0xFF, geometry_face_bytes * n);
  const geometry_arrays values = geometry_arrays_of(block);
  number_values(entries_of<3>(positions), corners, values.positions, block, face_position_word);
  number_values(entries_of<3>(normals), corners, values.normals, block, face_normal_word);
  number_values(entries_of<2>(uvs), corners, values.uvs, block, face_uv_word);
  // The sorted work arrays are no longer needed once every corner has its indices.
  dispose_all({uvs, normals, positions});

  // The triangles are read a second time, because the first pass kept only sorted values, not each
  // face's object and edge bits.
  rewind_triangles();
  for (uint32_t t = 0; t < uint32_t(n); ++t) {
    next_triangle(triangle);
    // For example, edge bits 5 and object 3 give 0xA0000003.
    geometry_face_words(block, t)[0] = uint32_t(triangle.edge_bits & 7) << 29 | triangle.object;
  }
  return block;
}

void build_model_edges(scene_record* scene) {
  // The old list is dropped first, so any failure below leaves no list and a count of 0.
  if (scene->edge_list) DisposeHandle(scene->edge_list);
  scene->edge_count = 0;
  scene->edge_list = nullptr;
  Handle block = scene->geometry_block;
  if (!block) return;
  const uint32_t faces = geometry_block_counts(block).faces;
  Handle work = new_work_handle(3 * Size(faces) * Size(sizeof(model_edge_record)));
  if (!work) return;
  HLock(work);
  auto* edges = reinterpret_cast<model_edge_record*>(*work);
  for (uint32_t f = 0; f < faces; ++f) {
    const uint32_t* w = geometry_face_words(block, f);
    const uint32_t bits = edge_bits_of(w[0]);
    // Here the object is the low 16 bits of word 0.
    const auto object = uint16_t(w[0]);
    const uint32_t *p = w + face_position_word, *t = w + face_uv_word;
    // Bits 1, 2 and 4 belong to edges 0–1, 1–2 and 2–0.
    edges[3 * f] = make_edge(p[0], p[1], t[0], t[1], bits & 1, object);
    edges[3 * f + 1] = make_edge(p[1], p[2], t[1], t[2], bits & 2, object);
    edges[3 * f + 2] = make_edge(p[2], p[0], t[2], t[0], bits & 4, object);
  }
  const uint32_t total = 3 * faces;
  quick_sort_long(edges, int32_t(total), sizeof(model_edge_record), model_edge_greater);

  // One record for each run of equal edges, drawn when any of the run is.
  uint32_t distinct = 0;
  for (uint32_t i = 0; i < total; ++i) {
    // Sorted neighbours that are not greater match on positions, object and both texture
    // coordinates. The drawn flag is not compared, so it is merged instead.
    if (distinct > 0 && !model_edge_greater(&edges[i], &edges[distinct - 1])) {
      edges[distinct - 1].drawn |= edges[i].drawn;
      continue;
    }
    edges[distinct++] = edges[i];
  }
  // The kept list is sized exactly. If it cannot be made, the scene keeps no list.
  Handle list = new_work_handle(distinct * Size(sizeof(model_edge_record)));
  if (!list) {
    DisposeHandle(work);
    return;
  }
  auto* kept = reinterpret_cast<model_edge_record*>(*list);
  std::memcpy(kept, edges, distinct * sizeof(model_edge_record));
  DisposeHandle(work);

  // Edges that differ only in texture coordinates lie on a seam; the first of them carries the drawing.
  uint32_t first_of_run = 0;
  for (uint32_t i = 1; i < distinct; ++i) {
    // Only positions and object are compared, so runs that differ in texture coordinates sit
    // together after the sort. Every later member is marked as a seam, while the first is not.
    if (!same_positions(kept[i], kept[i - 1])) {
      first_of_run = i;
      continue;
    }
    kept[i].seam = 1;
    if (kept[i].drawn) kept[first_of_run].drawn = 1;
  }
  scene->edge_count = int32_t(distinct);
  scene->edge_list = list;
}

void split_shared_materials(scene_record* scene) {
  // in_use is recomputed from scratch on each call.
  for (material_record& material : scene->materials) material.in_use = 0;
  bool shares[scene_object_capacity] = {};
  for (int o = 0; o < scene_object_capacity; ++o) {
    const int16_t index = scene->objects[o].material;
    if (index < 0 || index >= scene_material_capacity) continue;  // not a material: left as it is
    // The first object found on a material keeps it. Later ones are marked to get copies.
    if (scene->materials[index].in_use)
      shares[o] = true;
    else
      scene->materials[index].in_use = 1;
  }
  for (int o = 0; o < scene_object_capacity; ++o) {
    if (!shares[o]) continue;
    int16_t free_record = 0;
    while (free_record < scene_material_capacity && scene->materials[free_record].in_use) ++free_record;
    // When no free record is left, this object and any later sharers keep the shared material.
    if (free_record == scene_material_capacity) return;  // the rest stay on their shared materials
    material_record& copy = scene->materials[free_record];
    copy = scene->materials[scene->objects[o].material];
    copy.in_use = 1;
    scene->objects[o].material = free_record;
  }
}
