// Scenes for the mesh generators and the primitive builders: the tessellation settings and the
// object number as at start, and the triangles of the current scene as a list.
#pragma once

#include <vector>

#include "scene3d/camera.h"
#include "scene3d/primitives/mesh_generators.h"
#include "scene_fixture.h"

class PrimitivesTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    set_tessellation(0.01f, 6, 300);
    mesh_object = 1;
  }

  // A scene looking at the origin from (-4, -8, 3), for calling the generators directly.
  scene_record* make_viewed_scene() {
    scene_record* scene = make_scene();
    set_camera({-4, -8, 3}, {0, 0, 0}, {0, 0, 1});
    return scene;
  }

  static std::vector<triangle_record> scene_triangles() {
    std::vector<triangle_record> triangles(size_t(current_scene()->triangles.count));
    rewind_triangles();
    for (triangle_record& t : triangles) next_triangle(t);
    return triangles;
  }
};

inline vec3 face_normal_of(const triangle_record& t) {
  return vec3_cross(t.position[1] - t.position[0], t.position[2] - t.position[0]);
}
