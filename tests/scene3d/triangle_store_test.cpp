#include "scene3d/triangle_store.h"

#include <vector>

#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene_fixture.h"

namespace {

triangle_record numbered(int i) {
  triangle_record t{};
  t.object = uint8_t(i % 239 + 1);
  t.position[0].x = float(i);
  return t;
}

TEST_F(SceneTest, StoreGrowsByAThousand) {
  scene_record* scene = make_scene();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(add_triangle(numbered(i)), 0);
  EXPECT_EQ(scene->triangles.capacity, 1000);
  ASSERT_EQ(add_triangle(numbered(1000)), 0);
  EXPECT_EQ(scene->triangles.capacity, 2000);
  EXPECT_EQ(GetHandleSize(scene->triangles.records), 2000 * 112);

  rewind_triangles();
  triangle_record t;
  for (int i = 0; i <= 1000; ++i) {
    next_triangle(t);
    ASSERT_EQ(t.position[0].x, float(i));
  }

  trim_triangle_store();
  EXPECT_EQ(scene->triangles.capacity, 1001);
  EXPECT_EQ(GetHandleSize(scene->triangles.records), 1001 * 112);
  ASSERT_EQ(add_triangle(numbered(1001)), 0);  // grows again before writing
  EXPECT_EQ(scene->triangles.capacity, 2001);
  EXPECT_EQ(scene->triangles.count, 1002);
}

TEST_F(SceneTest, StoreThatCannotGrowIsUnchanged) {
  scene_record* scene = make_scene();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(add_triangle(numbered(i)), 0);
  heap_budget_set(heap_bytes_in_use() + 1000);
  EXPECT_EQ(add_triangle(numbered(1000)), memFullErr);
  EXPECT_EQ(scene->triangles.count, 1000);
  EXPECT_EQ(scene->triangles.capacity, 1000);

  // A scene that got no store at all refuses too.
  release_triangle_store(scene);
  EXPECT_EQ(add_triangle(numbered(0)), memFullErr);
  heap_budget_set(heap_bytes_in_use() + 1000);
  begin_triangle_store();
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(scene->triangles.records, nullptr);
}

// Records what the rasteriser is handed.
std::vector<triangle_record>& drawn() {
  static std::vector<triangle_record> triangles;
  return triangles;
}

class ProjectionTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // 100 x 80 pixels, 1 pixel a unit; the camera looks down -z with right = x, so that world
    // x and y become view x and y around the centre (50, 40).
    ASSERT_EQ(new_scene(100, 80, 100, 80, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x01T")), scene_made);
    ASSERT_EQ(set_camera(vec3{0, 0, 0}, vec3{0, 0, 10}, vec3{0, -1, 0}), camera_set);
    drawn().clear();
    scene_hooks.rasterize_triangle = [](const triangle_record& t) { drawn().push_back(t); };
  }

  // Draws a triangle given in view x and y (depth 0) and answers whether it reached the rasteriser.
  bool draws(vec3 a, vec3 b, vec3 c) {
    triangle_record t{};
    t.position[0] = a;
    t.position[1] = b;
    t.position[2] = c;
    for (vec3& p : t.position) p = {p.x - 50, 40 - p.y, p.z};  // back to world
    drawn().clear();
    project_and_rasterize_triangle(t);
    return !drawn().empty();
  }
};

TEST_F(ProjectionTest, CameraMapsWorldToView) {
  vec3 p{1, 2, 0};
  project_point(p);
  EXPECT_FLOAT_EQ(p.x, 51);
  EXPECT_FLOAT_EQ(p.y, 38);
}

TEST_F(ProjectionTest, Culling) {
  const struct {
    vec3 a, b, c;
    bool expected;
  } cases[] = {
      {{0, 0, 0}, {0, 10, 0}, {0, 20, 1}, false},       // all on x = 0
      {{100, 0, 0}, {100, 10, 0}, {100, 20, 1}, false}, // all on x = width
      {{0.5f, 0, 0}, {0, 10, 0}, {0, 20, 1}, true},     // one corner inside
      {{10, 0, 0}, {20, 0, 0}, {30, -5, 1}, false},     // all at or below row 0
      {{10, 80, 0}, {20, 90, 0}, {30, 85, 1}, false},   // all at or above the height
      {{-10, 10, 0}, {150, 10, 0}, {50, 50, 0}, true},  // straddles the view
  };
  for (const auto& c : cases) EXPECT_EQ(draws(c.a, c.b, c.c), c.expected) << c.a.x << "," << c.a.y;
}

TEST_F(ProjectionTest, FaceNormalTurnsTowardTheViewer) {
  ASSERT_TRUE(draws({10, 10, 0}, {20, 10, 0}, {10, 20, 0}));
  vec3 n = drawn()[0].face_normal;
  EXPECT_FLOAT_EQ(n.z, 1);
  ASSERT_TRUE(draws({10, 10, 0}, {10, 20, 0}, {20, 10, 0}));  // the other winding
  n = drawn()[0].face_normal;
  EXPECT_FLOAT_EQ(n.z, 1);
  // A slanted face keeps a positive z whatever its winding.
  ASSERT_TRUE(draws({10, 10, 0}, {10, 20, 0}, {20, 10, 10}));
  EXPECT_GT(drawn()[0].face_normal.z, 0);
  EXPECT_NEAR(vec3_length(drawn()[0].face_normal), 1, 1e-6);
  // Collinear corners and a face seen edge-on draw nothing.
  EXPECT_FALSE(draws({10, 10, 0}, {20, 20, 0}, {30, 30, 0}));
  EXPECT_FALSE(draws({10, 10, 0}, {10, 10, 5}, {10, 30, 0}));
}

TEST_F(ProjectionTest, RasterizeSceneHandsOverEveryTriangle) {
  EXPECT_EQ(rasterize_scene(), current_scene());
  EXPECT_TRUE(drawn().empty());
  triangle_record t{};
  t.position[1] = {5, 0, 0};
  t.position[2] = {0, 5, 0};
  t.vertex_normal[0] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(add_triangle(t), 0);
  rasterize_scene();
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_FLOAT_EQ(drawn()[2].position[1].x, 55);
  EXPECT_FLOAT_EQ(drawn()[2].vertex_normal[0].z, 1);  // toward the viewer
}

}  // namespace
