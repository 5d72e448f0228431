// The object description an exporting module reads (slots 0 and 1): one object of the current
// scene as an indexed mesh of its own, each distinct position, normal and (u,v) pair stored once
// and its index given to every corner that has it.
#include <cstring>
#include <set>

#include "imagestore/tiles/tile_store.h"
#include "plugins/model_suite/model_suite.h"
#include "scene3d/triangle_store.h"
#include "shell/quick_sort.h"
#include "toolbox/memory.h"

namespace {

// One corner's value and its corner number (3 x triangle + corner).
template <int N>
struct corner_value {
  float value[N];
  // The corner number leads back to the face (corner / 3) and its position in that face (corner %
  // 3) after sorting.
  int32_t corner;
};

template <int N>
bool value_after(const void* a, const void* b) {
  // Compares component by component. Equal values answer false both ways, so they are not ordered
  // against each other.
  const auto& x = *static_cast<const corner_value<N>*>(a);
  const auto& y = *static_cast<const corner_value<N>*>(b);
  for (int i = 0; i < N; ++i)
    if (x.value[i] != y.value[i]) return x.value[i] > y.value[i];
  return false;
}

template <int N>
bool same_value(const corner_value<N>& x, const corner_value<N>& y) {
  // Exact float equality: values that differ in any bit other than the sign of zero count as
  // distinct.
  for (int i = 0; i < N; ++i)
    if (x.value[i] != y.value[i]) return false;
  return true;
}

// The descriptions the host made and has not freed: only those are freed by slot 1.
std::set<ai_3d_object_description*>& made_descriptions() {
  // Local static, so it is built on first use and kept for the run.
  static std::set<ai_3d_object_description*> made;
  return made;
}

// Everything a description owns, freed together when it is disposed of or half made.
void free_description(ai_3d_object_description* description) {
  // Every pointer is tested because a half-made description is freed too. Blocks come from
  // NewPtrClear, so anything not yet made is null, and faces beyond a failure have null index
  // arrays.
  if (description->faces) {
    for (uint32_t f = 0; f < description->triangle_count; ++f) {
      ai_3d_mesh_face& face = description->faces[f];
      for (uint32_t* indexes : {face.position_indexes, face.normal_indexes, face.uv_indexes})
        if (indexes) DisposePtr(reinterpret_cast<Ptr>(indexes));
    }
    DisposePtr(reinterpret_cast<Ptr>(description->faces));
  }
  for (float* values : {description->positions, description->normals, description->uvs})
    if (values) DisposePtr(reinterpret_cast<Ptr>(values));
  DisposePtr(reinterpret_cast<Ptr>(description));
}

template <typename T>
T* new_block(Size count) {
  // Cleared memory is what lets free_description tell made from unmade pointers.
  return reinterpret_cast<T*>(NewPtrClear(count * Size(sizeof(T))));
}

// Sorts the corners, counts their distinct values, writes each corner's index into its face
// and the distinct values into a new array; false when the array cannot be had.
template <int N>
bool index_corners(corner_value<N>* corners, uint32_t corner_count, ai_3d_mesh_face* faces, int which,
                   float** values, uint32_t* distinct) {
  // Sorting brings equal values next to each other so they can be counted in one pass.
  quick_sort_long(corners, int32_t(corner_count), int16_t(sizeof(corner_value<N>)), value_after<N>);
  // Starts at 1, since callers only come here with at least one triangle.
  uint32_t count = 1;
  for (uint32_t i = 1; i < corner_count; ++i)
    if (!same_value(corners[i], corners[i - 1])) ++count;
  *distinct = count;
  // N x 4 bytes, one float per component, for each distinct value.
  if (!ensure_memory(Size(count) * N * 4)) return false;
  *values = new_block<float>(Size(count) * N);
  if (!*values) return false;
  uint32_t index = 0;
  for (uint32_t i = 0; i < corner_count; ++i) {
    // The index advances at each change of value, so indexes run from 0 to distinct - 1. Corners 0
    // and 2 sharing position A, with corner 1 at B, give 2 distinct values, and corners 0 and 2
    // get the same index.
    if (i > 0 && !same_value(corners[i], corners[i - 1])) ++index;
    std::memcpy(*values + Size(index) * N, corners[i].value, sizeof corners[i].value);
    ai_3d_mesh_face& face = faces[corners[i].corner / 3];
    uint32_t* indexes[3] = {face.position_indexes, face.normal_indexes, face.uv_indexes};
    // which picks the array: 0 for positions, 1 for normals, 2 for UVs.
    indexes[which][corners[i].corner % 3] = index;
  }
  return true;
}

// The destructor frees the handles on every return, early failures included.
struct corner_arrays {
  Handle positions = nullptr, normals = nullptr, uvs = nullptr;
  ~corner_arrays() {
    for (Handle h : {positions, normals, uvs})
      if (h) DisposeHandle(h);
  }
};

// The mesh part of the description; false when memory ran out.
bool build_object_mesh(int16_t object, uint32_t triangles, ai_3d_object_description* description) {
  const uint32_t corner_count = 3 * triangles;
  // 132 bytes is 3 corners x (16 + 16 + 12), the sizes of the two corner_value<3> records and the
  // corner_value<2> record.
  if (!ensure_memory(Size(triangles) * 132)) return false;
  corner_arrays arrays;
  arrays.positions = NewHandle(Size(corner_count) * Size(sizeof(corner_value<3>)));
  arrays.normals = NewHandle(Size(corner_count) * Size(sizeof(corner_value<3>)));
  arrays.uvs = NewHandle(Size(corner_count) * Size(sizeof(corner_value<2>)));
  if (!arrays.positions || !arrays.normals || !arrays.uvs) return false;
  // Locked so the pointers taken below stay valid while memory is allocated later.
  HLock(arrays.positions);
  HLock(arrays.normals);
  HLock(arrays.uvs);
  auto* positions = reinterpret_cast<corner_value<3>*>(*arrays.positions);
  auto* normals = reinterpret_cast<corner_value<3>*>(*arrays.normals);
  auto* uvs = reinterpret_cast<corner_value<2>*>(*arrays.uvs);
  const int32_t scene_triangles = current_scene()->triangles.count;
  // Shares the triangle cursor with triangles_of, which must already have counted this object.
  // That way k stops at exactly 3 x triangles.
  rewind_triangles();
  int32_t k = 0;
  for (int32_t t = 0; t < scene_triangles; ++t) {
    triangle_record triangle;
    next_triangle(triangle);
    if (triangle.object != object) continue;
    // k is both the array position and the corner number, so corner k belongs to face k / 3.
    for (int c = 0; c < 3; ++c, ++k) {
      positions[k] = {{triangle.position[c].x, triangle.position[c].y, triangle.position[c].z}, k};
      normals[k] = {{triangle.vertex_normal[c].x, triangle.vertex_normal[c].y, triangle.vertex_normal[c].z}, k};
      uvs[k] = {{triangle.uv[c][0], triangle.uv[c][1]}, k};
    }
  }
  description->object = uint8_t(object);
  // Set before faces exist, so free_description walks only as many faces as were asked for.
  description->triangle_count = triangles;
  if (!ensure_memory(Size(triangles) * Size(sizeof(ai_3d_mesh_face)))) return false;
  description->faces = new_block<ai_3d_mesh_face>(triangles);
  if (!description->faces) return false;
  // 36 bytes is three index arrays of three 4-byte indexes for each face.
  if (!ensure_memory(Size(triangles) * 36)) return false;
  for (uint32_t f = 0; f < triangles; ++f) {
    ai_3d_mesh_face& face = description->faces[f];
    face.corner_count = 3;
    face.position_indexes = new_block<uint32_t>(3);
    face.normal_indexes = new_block<uint32_t>(3);
    face.uv_indexes = new_block<uint32_t>(3);
    if (!face.position_indexes || !face.normal_indexes || !face.uv_indexes) return false;
  }
  // Stops at the first failure. Arrays already made hang off the description and are freed by the
  // caller.
  return index_corners(positions, corner_count, description->faces, 0, &description->positions,
                       &description->position_count) &&
         index_corners(normals, corner_count, description->faces, 1, &description->normals,
                       &description->normal_count) &&
         index_corners(uvs, corner_count, description->faces, 2, &description->uvs, &description->uv_count);
}

uint32_t triangles_of(int16_t object) {
  const int32_t count = current_scene()->triangles.count;
  uint32_t found = 0;
  rewind_triangles();
  for (int32_t t = 0; t < count; ++t) {
    triangle_record triangle;
    next_triangle(triangle);
    found += triangle.object == object;
  }
  return found;
}

}  // namespace

ai_3d_result get_object_description(int16_t object, ai_3d_object_description** out) {
  scene_record* scene = current_scene();
  // A missing scene and a missing out argument both answer 'DOC?', not -1.
  if (!scene || !out) return suite_no_answer_place;
  if (object < 1) return suite_out_of_range;
  // A number past the object count answers 0 and leaves *out unchanged.
  if (object > scene->object_count || object >= scene_object_capacity) return suite_done;
  // A block still being filled may have faces that name nothing, so it cannot be walked.
  if (!scene_geometry_is_whole(scene)) return suite_nothing_to_describe;
  auto* description = new_block<ai_3d_object_description>(1);
  if (!description) return suite_no_memory;
  const object_record& record = scene->objects[object];
  description->selected = record.selected;
  description->material = uint16_t(record.material);
  std::memcpy(description->values, record.bounds, sizeof description->values);
  std::memcpy(description->channel_slot, record.channel_slot, sizeof description->channel_slot);
  std::memcpy(description->channel_uv_set, record.channel_uv_set, sizeof description->channel_uv_set);
  description->one = 1;
  const uint32_t triangles = triangles_of(object);
  // An object with no triangles gets no description; *out is left unchanged.
  if (triangles == 0) {
    free_description(description);
    return suite_nothing_to_describe;
  }
  if (!build_object_mesh(object, triangles, description)) {
    free_description(description);
    *out = nullptr;
    return suite_no_memory;
  }
  // Recorded so that slot 1 frees only descriptions made here.
  made_descriptions().insert(description);
  *out = description;
  return suite_done;
}

ai_3d_result dispose_object_description(ai_3d_object_description* description) {
  // Unknown or already disposed pointers are ignored, and the answer is 0 either way.
  if (made_descriptions().erase(description)) free_description(description);
  return suite_done;
}
