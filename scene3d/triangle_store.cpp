#include "scene3d/triangle_store.h"

#include <cstring>
#include <vector>

#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene3d/render/render_threads.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/view_buffers.h"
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

namespace {

// Fewer triangles are projected on this thread alone.
constexpr int32_t projected_in_bands_least = 4096;
constexpr int32_t projection_band_triangles = 1024;

// Moves one triangle to view space; false when it lies wholly outside the view or is seen edge-on.
bool project_triangle(triangle_record& triangle) {
  const scene_record* scene = current_scene();
  vec3* p = triangle.position;
  for (int k = 0; k < 3; ++k) project_point(p[k]);
  if (all_outside(p[0].x, p[1].x, p[2].x, float(scene->pixel_width)) ||
      all_outside(p[0].y, p[1].y, p[2].y, float(scene->pixel_height)))
    return false;
  for (vec3& normal : triangle.vertex_normal) to_view_axes(normal);
  vec3 face = vec3_cross(p[1] - p[0], p[1] - p[2]);
  if (vec3_normalize(face) == 0 || face.z == 0) return false;
  triangle.face_normal = face.z < 0 ? -face : face;
  return true;
}

// The walk read whole, the triangles projected in bands on the renderer's threads, and handed to
// the rasteriser in their order. The arrays are kept from view to view, as the batch they go to
// is: a large mesh's are not paged in afresh for every camera step.
void project_in_bands(int32_t count) {
  static std::vector<triangle_record> triangles;
  static std::vector<uint8_t> shown;
  triangles.resize(size_t(count));
  shown.resize(size_t(count));
  for (triangle_record& triangle : triangles) next_triangle(triangle);
  run_row_bands(count, projection_band_triangles, [&](int32_t first, int32_t end) {
    for (int32_t t = first; t < end; ++t) shown[size_t(t)] = project_triangle(triangles[size_t(t)]);
  });
  for (int32_t t = 0; t < count; ++t)
    if (shown[size_t(t)]) scene_hooks.rasterize_triangle(triangles[size_t(t)]);
}

scene_record* rasterize_scene_clearing(bool clear) {
  scene_record* scene = current_scene();
  rewind_triangles();
  scene_hooks.begin_triangle_batch();
  if (clear && !scene_hooks.clear_in_triangle_batch()) clear_view_pixels(scene);
  const int32_t count = scene->triangles.count;
  if (render_thread_count() > 1 && count >= projected_in_bands_least) {
    project_in_bands(count);
  } else {
    triangle_record triangle;
    for (int32_t t = 0; t < count; ++t) {
      next_triangle(triangle);
      project_and_rasterize_triangle(triangle);
    }
  }
  scene_hooks.draw_triangle_batch();
  return scene;
}

}  // namespace

scene_record* rasterize_scene() { return rasterize_scene_clearing(false); }

scene_record* clear_and_rasterize_scene() { return rasterize_scene_clearing(true); }

void project_and_rasterize_triangle(triangle_record& triangle) {
  if (project_triangle(triangle)) scene_hooks.rasterize_triangle(triangle);
}
