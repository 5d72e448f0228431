#include <vector>

#include "scene3d/geometry_block.h"

#include "scene3d/mesh_orientation.h"
#include "scene_fixture.h"

namespace {

// The unit cube's twelve triangles of object 1, counter-clockwise seen from outside, with their
// outward normal at every corner.
std::vector<triangle_record> cube_triangles() {
  struct quad {
    int corner[4];
    vec3 normal;
  };
  const quad quads[6] = {{{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}, {{0, 1, 5, 4}, {0, -1, 0}},
                         {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}};
  const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
  std::vector<triangle_record> triangles;
  for (const quad& q : quads) {
    for (const auto& half : halves) {
      triangle_record t{};
      t.object = 1;
      for (int k = 0; k < 3; ++k) {
        const int c = q.corner[half[k]];
        t.position[k] = {float(c & 1), float(c >> 1 & 1), float(c >> 2 & 1)};
        t.vertex_normal[k] = q.normal;
      }
      triangles.push_back(t);
    }
  }
  return triangles;
}

void reverse_winding(triangle_record& t) { std::swap(t.position[1], t.position[2]); }

bool same(const vec3& a, const vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

class MeshOrientationTest : public SceneTest {
 protected:
  scene_record* scene_of(const std::vector<triangle_record>& triangles) {
    scene_record* scene = make_scene();
    for (const triangle_record& t : triangles) EXPECT_EQ(add_triangle(t), 0);
    return scene;
  }

  triangle_record stored(int t) {
    return reinterpret_cast<triangle_record*>(*current_scene()->triangles.records)[t];
  }

  // The mesh of object 1 with its neighbours, oriented; released by TearDown.
  mesh_triangle* oriented_mesh(const std::vector<triangle_record>& triangles) {
    scene_record* scene = scene_of(triangles);
    mesh_ = build_mesh(scene, 1);
    EXPECT_NE(mesh_, nullptr);
    EXPECT_TRUE(build_edge_table(mesh_));
    EXPECT_EQ(orient_mesh_block(mesh_), mesh_oriented);
    return mesh_triangles(mesh_);
  }

  void TearDown() override {
    if (mesh_) DisposeHandle(mesh_);
    SceneTest::TearDown();
  }

  Handle mesh_ = nullptr;
};

TEST_F(MeshOrientationTest, AReversedCubeTriangleTakesTheOutwardNormal) {
  std::vector<triangle_record> cube = cube_triangles();
  reverse_winding(cube[7]);
  scene_record* scene = scene_of(cube);
  orient_mesh(scene, 1);
  EXPECT_EQ(scene->scene_modified, 1);
  // Only the reversed triangle was flipped: its corners get its flipped face normal, which is
  // the outward one; the others keep their normals.
  for (int t = 0; t < 12; ++t) {
    SCOPED_TRACE(t);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(same(stored(t).vertex_normal[k], cube_triangles()[t].vertex_normal[k]));
  }
}

TEST_F(MeshOrientationTest, EveryFaceAgreesWithTheSeed) {
  std::vector<triangle_record> cube = cube_triangles();
  reverse_winding(cube[7]);
  const mesh_triangle* mesh = oriented_mesh(cube);
  for (int t = 0; t < 12; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(bool(mesh[t].flags & mesh_flipped), t == 7);
    EXPECT_EQ(mesh[t].component, 0);
    // Outward: the face normal points away from the cube's centre.
    const vec3 centre{0.5f, 0.5f, 0.5f};
    EXPECT_GT(vec3_dot(mesh[t].face_normal, cube[t].position[0] - centre), 0);
  }
}

TEST_F(MeshOrientationTest, ASeedThatDisagreesWithItsNormalFlipsItsWholePiece) {
  std::vector<triangle_record> cube = cube_triangles();
  for (vec3& n : cube[0].vertex_normal) n = -n;
  const mesh_triangle* mesh = oriented_mesh(cube);
  const vec3 centre{0.5f, 0.5f, 0.5f};
  for (int t = 0; t < 12; ++t) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(mesh[t].flags & mesh_flipped);
    EXPECT_LT(vec3_dot(mesh[t].face_normal, cube[t].position[0] - centre), 0) << "negated once";
  }
}

TEST_F(MeshOrientationTest, SeparatePiecesAreNumberedAndOrientedApart) {
  std::vector<triangle_record> two = cube_triangles();
  for (triangle_record t : cube_triangles()) {
    for (vec3& p : t.position) p.x += 5;
    two.push_back(t);
  }
  reverse_winding(two[12]);
  const mesh_triangle* mesh = oriented_mesh(two);
  for (int t = 0; t < 24; ++t) EXPECT_EQ(mesh[t].component, t < 12 ? 0 : 1) << t;
  // The second piece's seed is reversed but its normal is outward, so it is flipped itself.
  EXPECT_TRUE(mesh[12].flags & mesh_flipped);
  EXPECT_FALSE(mesh[13].flags & mesh_flipped);
}

TEST_F(MeshOrientationTest, NeighboursFollowSharedEdgesOnly) {
  auto tri = [](vec3 a, vec3 b, vec3 c) {
    triangle_record t{};
    t.object = 1;
    t.position[0] = a;
    t.position[1] = b;
    t.position[2] = c;
    for (vec3& n : t.vertex_normal) n = {0, 0, 1};
    return t;
  };
  const vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{1, 1, 0}, e{2, 2, 0}, f{0, -1, 0}, g{0, 0, 1};
  const std::vector<triangle_record> triangles = {
      tri(a, b, c),                        // 0
      tri(b, d, c),                        // 1: shares b-c with 0
      tri(d, e, vec3{2, 1, 0}),            // 2: shares only the corner d
      tri(a, a, b),                        // 3: degenerate, left out
      tri(a, f, b),                        // 4: the second triangle on a-b
      tri(a, b, g),                        // 5: a third on a-b
  };
  scene_record* scene = scene_of(triangles);
  mesh_ = build_mesh(scene, 1);
  ASSERT_NE(mesh_, nullptr);
  const auto* header = reinterpret_cast<mesh_block_header*>(*mesh_);
  EXPECT_EQ(header->triangle_count, 5) << "the degenerate triangle is left out";
  ASSERT_TRUE(build_edge_table(mesh_));
  const mesh_triangle* mesh = mesh_triangles(mesh_);
  EXPECT_EQ(mesh[3].source, 4u);
  // 0 and 1 across b-c; 2 touches 1 at a corner only.
  EXPECT_EQ(mesh[0].neighbours[1], 1);
  EXPECT_EQ(mesh[1].neighbours[2], 0);
  for (int32_t n : mesh[2].neighbours) EXPECT_EQ(n, -1);
  // Edge a-b is on mesh triangles 0, 3 and 4: only the first two in sorted order link.
  const int linked = (mesh[0].neighbours[0] != -1) + (mesh[3].neighbours[2] != -1) + (mesh[4].neighbours[0] != -1);
  EXPECT_EQ(linked, 2);
}

TEST_F(MeshOrientationTest, CornersThatDifferSlightlyAreNotWelded) {
  std::vector<triangle_record> cube = cube_triangles();
  for (int k = 0; k < 3; ++k)
    if (cube[1].position[k].x == 0) cube[1].position[k].x = 1e-6f;
  const mesh_triangle* mesh = oriented_mesh(cube);
  EXPECT_NE(mesh[1].component, mesh[0].component);
}

TEST_F(MeshOrientationTest, GeometryBlockNormalsAreTurnedToTheFaces) {
  std::vector<triangle_record> cube = cube_triangles();
  // The +x face's second triangle points inward, by a normal no other corner shares.
  for (vec3& n : cube[3].vertex_normal) n = {-0.5f, 0, 0};
  scene_record* scene = scene_of(cube);
  scene->geometry_block = pack_scene_model(scene);
  ASSERT_NE(scene->geometry_block, nullptr);
  release_triangle_store(scene);
  orient_mesh(scene, 1);
  triangle_record t;
  rewind_triangles();
  for (int i = 0; i < 12; ++i) {
    next_triangle(t);
    const vec3 centre{0.5f, 0.5f, 0.5f};
    for (const vec3& n : t.vertex_normal) EXPECT_GT(vec3_dot(n, t.position[0] - centre), 0) << i;
  }
}

}  // namespace
