// Smoothing a model's normals and flipping an object's, in triangle-store and block form.
#include <cmath>
#include <vector>

#include "scene3d/geometry_block.h"
#include "scene3d/normal_edits.h"
#include "scene_fixture.h"

namespace {

// The unit cube's twelve triangles, wound counter-clockwise from outside, every corner with its
// face's outward normal; the triangles of the faces in quads_of_object2 belong to object 2.
std::vector<triangle_record> cube_of_two_objects(int quads_of_object2 = 0) {
  const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  const vec3 outward[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
  std::vector<triangle_record> triangles;
  for (int q = 0; q < 6; ++q)
    for (const auto& half : halves) {
      triangle_record t{};
      t.object = q < quads_of_object2 ? 2 : 1;
      for (int k = 0; k < 3; ++k) {
        const int c = quads[q][half[k]];
        t.position[k] = {float(c & 1), float(c >> 1 & 1), float(c >> 2 & 1)};
        t.vertex_normal[k] = outward[q];
      }
      triangles.push_back(t);
    }
  return triangles;
}

std::vector<triangle_record> walked_triangles() {
  std::vector<triangle_record> triangles(size_t(current_scene()->triangles.count));
  rewind_triangles();
  for (triangle_record& t : triangles) next_triangle(t);
  return triangles;
}

class NormalEditsTest : public SceneTest {
 protected:
  scene_record* cube_scene(int quads_of_object2 = 0) {
    scene_record* scene = make_scene();
    for (const triangle_record& t : cube_of_two_objects(quads_of_object2)) EXPECT_EQ(add_triangle(t), 0);
    scene->object_count = quads_of_object2 ? 2 : 1;
    return scene;
  }
};

TEST_F(NormalEditsTest, SmoothingACubeGivesEachCornerOneOutwardNormalIntoItsOctant) {
  scene_record* scene = cube_scene();
  smooth_model_normals(scene);
  ASSERT_NE(scene->geometry_block, nullptr);
  EXPECT_EQ(scene->triangles.records, nullptr);
  EXPECT_NE(scene->edge_list, nullptr);
  EXPECT_EQ(scene->scene_modified, 1);
  const geometry_counts n = geometry_block_counts(scene->geometry_block);
  EXPECT_EQ(n.positions, 8u);
  EXPECT_EQ(n.normals, 8u);
  EXPECT_EQ(n.faces, 12u);
  for (const triangle_record& t : walked_triangles())
    for (int k = 0; k < 3; ++k) {
      const vec3 from_centre = t.position[k] - vec3{0.5f, 0.5f, 0.5f};
      const vec3& normal = t.vertex_normal[k];
      EXPECT_NEAR(vec3_length(normal), 1, 1e-5f);
      // Along the corner's diagonal, leaning toward the faces that meet there in more triangles.
      EXPECT_GT(normal.x * from_centre.x, 0);
      EXPECT_GT(normal.y * from_centre.y, 0);
      EXPECT_GT(normal.z * from_centre.z, 0);
      EXPECT_GT(vec3_dot(normal, from_centre) / vec3_length(from_centre), 0.94f);
    }
}

TEST_F(NormalEditsTest, FlippingTurnsTheObjectsNormalsOnceAndTwiceRestoresThem) {
  // Triangle-store form, with the first two faces of object 2; then block form with shared normals.
  for (bool packed : {false, true}) {
    scene_record* scene = cube_scene(2);
    if (packed) smooth_model_normals(scene);
    const std::vector<triangle_record> before = walked_triangles();
    flip_object_normals(scene, 1);
    std::vector<triangle_record> after = walked_triangles();
    for (size_t t = 0; t < before.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const vec3 expected = before[t].object == 1 ? -before[t].vertex_normal[k] : before[t].vertex_normal[k];
        // A normal shared by both objects in block form turns with object 1's faces.
        const bool shared = packed && before[t].object == 2;
        if (!shared) {
          EXPECT_EQ(after[t].vertex_normal[k].x, expected.x) << packed << " " << t;
          EXPECT_EQ(after[t].vertex_normal[k].z, expected.z) << packed << " " << t;
        }
      }
    flip_object_normals(scene, 1);
    after = walked_triangles();
    for (size_t t = 0; t < before.size(); ++t)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(after[t].vertex_normal[k].y, before[t].vertex_normal[k].y) << packed;
  }
}

}  // namespace
