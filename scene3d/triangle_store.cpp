#include "scene3d/triangle_store.h"

#include <cstring>

#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene3d/scene_hooks.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t store_step = 1000;
constexpr Size record_bytes = sizeof(triangle_record);

// The face the next walk step reads from a geometry block: one for the whole program.
uint32_t geometry_cursor = 0;

triangle_record* records(scene_record* scene) { return reinterpret_cast<triangle_record*>(*scene->triangles.records); }

// Every x (or every y) of the corners at most 0, or every one at least the limit.
bool all_outside(float a, float b, float c, float limit) {
  return (a <= 0 && b <= 0 && c <= 0) || (a >= limit && b >= limit && c >= limit);
}

}  // namespace

void begin_triangle_store() {
  scene_record* scene = current_scene();
  const Size bytes = store_step * record_bytes;
  Handle store = scene_ensure_memory(bytes) ? NewHandle(bytes) : nullptr;
  if (!store) {
    scene_beep();
    return;
  }
  scene->triangles = {0, store_step, store, 0};
}

int16_t add_triangle(const triangle_record& triangle) {
  triangle_store& store = current_scene()->triangles;
  if (!store.records) return memFullErr;
  if (store.count == store.capacity) {
    const Size bytes = Size(store.capacity + store_step) * record_bytes;
    if (!scene_ensure_memory(bytes)) return memFullErr;
    SetHandleSize(store.records, bytes);
    if (MemError() != noErr) return memFullErr;
    store.capacity += store_step;
  }
  records(current_scene())[store.count++] = triangle;
  return noErr;
}

void trim_triangle_store() {
  triangle_store& store = current_scene()->triangles;
  if (!store.records) return;
  SetHandleSize(store.records, store.count * record_bytes);
  if (MemError() == noErr) store.capacity = store.count;
}

void release_triangle_store(scene_record* scene) {
  if (scene->triangles.records) DisposeHandle(scene->triangles.records);
  scene->triangles.records = nullptr;
  scene->triangles.capacity = 0;
  scene->triangles.cursor = 0;
}

void rewind_triangles() {
  scene_record* scene = current_scene();
  if (scene->geometry_block)
    geometry_cursor = 0;
  else
    scene->triangles.cursor = 0;
}

void next_triangle(triangle_record& triangle) {
  scene_record* scene = current_scene();
  if (scene->geometry_block) {
    read_geometry_face(scene->geometry_block, geometry_cursor++, triangle);
    return;
  }
  triangle = records(scene)[scene->triangles.cursor++];
}

scene_record* rasterize_scene() {
  scene_record* scene = current_scene();
  rewind_triangles();
  triangle_record triangle;
  scene_hooks.begin_triangle_batch();
  for (int32_t t = 0; t < scene->triangles.count; ++t) {
    next_triangle(triangle);
    project_and_rasterize_triangle(triangle);
  }
  scene_hooks.draw_triangle_batch();
  return scene;
}

void project_and_rasterize_triangle(triangle_record& triangle) {
  const scene_record* scene = current_scene();
  vec3* p = triangle.position;
  for (int k = 0; k < 3; ++k) project_point(p[k]);
  if (all_outside(p[0].x, p[1].x, p[2].x, float(scene->pixel_width)) ||
      all_outside(p[0].y, p[1].y, p[2].y, float(scene->pixel_height)))
    return;
  for (vec3& normal : triangle.vertex_normal) to_view_axes(normal);
  vec3 face = vec3_cross(p[1] - p[0], p[1] - p[2]);
  if (vec3_normalize(face) == 0 || face.z == 0) return;
  triangle.face_normal = face.z < 0 ? -face : face;
  scene_hooks.rasterize_triangle(triangle);
}
