/*
 * Answers per-object questions by walking the current scene's triangles in order with
 * rewind_triangles and next_triangle, each walk reading exactly triangles.count records; the
 * bounds answer is cached in the object record.
 */
#include "scene3d/object_queries.h"

#include <algorithm>
#include <cstring>

#include "scene3d/scene.h"
#include "scene3d/triangle_store.h"

namespace {

// Objects are numbered from 1; 0 and numbers past object_count or the objects array are rejected.
bool is_object_of(const scene_record* scene, int16_t object) {
  return scene && object >= 1 && object <= scene->object_count && object < scene_object_capacity;
}

}  // namespace

bool object_bounds(int16_t object, float box[6]) {
  scene_record* scene = current_scene();
  if (!is_object_of(scene, object)) return false;
  object_record& record = scene->objects[object];
  if (!record.bounds_valid) {
    float found[6];
    bool any = false;
    rewind_triangles();
    triangle_record triangle;
    for (int32_t t = 0; t < scene->triangles.count; ++t) {
      next_triangle(triangle);
      if (triangle.object != object) continue;
      for (const vec3& corner : triangle.position) {
        const float c[3] = {corner.x, corner.y, corner.z};
        for (int a = 0; a < 3; ++a) {
          // The first corner seeds both min and max; for example corners with x = 2 then -1 give
          // min -1 and max 2.
          found[a] = any ? std::min(found[a], c[a]) : c[a];
          found[a + 3] = any ? std::max(found[a + 3], c[a]) : c[a];
        }
        any = true;
      }
    }
    // An object without triangles has no box; nothing is cached, so a later walk looks again.
    if (!any) return false;
    std::memcpy(record.bounds, found, sizeof found);
    record.bounds_valid = 1;
  }
  std::memcpy(box, record.bounds, sizeof record.bounds);
  return true;
}

// Gives 0 with no current scene; the object number is not range checked, so any number without
// triangles counts 0.
int32_t object_triangle_count(int16_t object) {
  scene_record* scene = current_scene();
  if (!scene) return 0;
  int32_t count = 0;
  rewind_triangles();
  triangle_record triangle;
  for (int32_t t = 0; t < scene->triangles.count; ++t) {
    next_triangle(triangle);
    if (triangle.object == object) ++count;
  }
  return count;
}
