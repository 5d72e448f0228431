// The lit unit sphere the 3D benchmarks draw: 4 x rings^2 triangles as a current scene seen
// along -z in a 640 x 480 view, with one light and its shading tables, and the same mesh as a
// list of triangles for the reference libraries.
#pragma once

#include <cmath>
#include <vector>

#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/scene.h"
#include "scene3d/triangle_store.h"
#include "toolbox/memory.h"

constexpr int sphere_view_width = 640, sphere_view_height = 480;
constexpr float sphere_view_span = 2.2f;  // world units across the view

// A unit sphere of 4 x rings^2 triangles, corners and outward normals.
inline std::vector<triangle_record> sphere_mesh(int rings) {
  constexpr float pi = 3.14159265f;
  const auto at = [&](int i, int j) {
    const float theta = pi * float(i) / float(rings), phi = pi * float(j) / float(rings);
    return vec3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
  };
  std::vector<triangle_record> mesh;
  static constexpr int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < 2 * rings; ++j) {
      const vec3 quad[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      for (const auto& corners : halves) {
        triangle_record t{};
        t.object = 1;
        for (int k = 0; k < 3; ++k) t.position[k] = t.vertex_normal[k] = quad[corners[k]];
        mesh.push_back(t);
      }
    }
  return mesh;
}

inline int rings_for(int triangles) { return int(std::lround(std::sqrt(double(triangles) / 4))); }

// The sphere as the current scene; packed: in a geometry block with its edge list, as models are
// once made or read.
inline scene_record* new_sphere_scene(int triangles, bool packed) {
  install_renderer();
  new_scene(sphere_view_span, sphere_view_span * sphere_view_height / sphere_view_width, sphere_view_width,
            sphere_view_height, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x06" "Sphere"));
  scene_record* scene = current_scene();
  set_camera(vec3{0, 0, 10}, vec3{0, 0, 0}, vec3{0, 1, 0});
  const float white[3] = {1, 1, 1};
  add_scene_light(1, {0.3f, 0.4f, 0.8660254f}, white);
  for (const triangle_record& t : sphere_mesh(rings_for(triangles))) add_triangle(t);
  if (packed) {
    scene->geometry_block = pack_scene_model(scene);
    release_triangle_store(scene);
    build_model_edges(scene);
  }
  rebuild_shading();
  return scene;
}
