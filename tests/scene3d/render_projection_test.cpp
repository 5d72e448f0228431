#include "scene3d/render/texture_projection.h"

#include <cmath>

#include "scene3d/camera.h"
#include "render_test_fixture.h"

namespace {

constexpr float pi = 3.14159265358979f;

texture_slot unit_slot(uint16_t kind) {
  texture_slot slot{};
  slot.projection = kind;
  slot.axis_u = {1, 0, 0};
  slot.axis_v = {0, 1, 0};
  slot.axis_w = {0, 0, 1};
  slot.u_scale = slot.v_scale = 1;
  return slot;
}

TEST(TextureProjection, KnownPoints) {
  const struct {
    uint16_t kind;
    vec3 point;
    float u, v;
  } cases[] = {
      {projection_cylindrical, {1, 0, 3}, pi, 3},          // atan2(0, 1) = 0
      {projection_cylindrical, {0, 1, -2}, 1.5f * pi, -2},
      {projection_cylindrical, {-1, 0, 0}, 2 * pi, 0},
      {projection_spherical, {0, 0, 5}, pi, 0},            // the pole: atan2(0, 0) = 0
      {projection_spherical, {0, 0, -5}, pi, pi},
      {projection_spherical, {1, 0, 0}, pi, pi / 2},
      {projection_planar, {3, -4, 9}, 3, -4},
  };
  for (const auto& c : cases) {
    texture_slot slot = unit_slot(c.kind);
    float u = -1, v = -1;
    ASSERT_TRUE(project_uv(slot, c.point, u, v));
    EXPECT_NEAR(u, c.u, 1e-5) << c.kind << " " << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_NEAR(v, c.v, 1e-5) << c.kind << " " << c.point.x << "," << c.point.y << "," << c.point.z;
  }

  texture_slot slot = unit_slot(projection_spherical);  // scales, shifts and the origin
  slot.origin = {10, 0, 0};
  slot.u_scale = 100;
  slot.v_scale = 50;
  slot.u_shift = 7;
  slot.v_shift = -3;
  float u, v;
  ASSERT_TRUE(project_uv(slot, {11, 0, 0}, u, v));
  EXPECT_NEAR(u, pi * 100 + 7, 1e-3);
  EXPECT_NEAR(v, pi / 2 * 50 - 3, 1e-3);

  slot.projection = projection_mesh_uv;
  u = v = 42;
  EXPECT_FALSE(project_uv(slot, {1, 2, 3}, u, v));
  EXPECT_EQ(u, 42);
}

TEST(TextureProjection, BoxFacesAndTies) {
  texture_slot slot = unit_slot(projection_box);
  slot.box_sizes[0] = 40;  // S0
  slot.box_sizes[1] = 20;  // S1
  slot.box_sizes[2] = 30;  // S2
  slot.u_shift = 1;
  slot.v_shift = 2;
  const struct {
    vec3 point;
    float u, v;
  } cases[] = {
      {{-1, 0, 0}, 10 + 1, 20 + 15 + 2},            // face 0: centre of the left face
      {{1, 0, 0}, 40 + 20 + 10 + 1, 35 + 2},        // face 1
      {{0, 1, 0}, 40 + 40 + 20 + 1, 35 + 2},        // face 2
      {{0, -1, 0}, 20 + 20 + 1, 35 + 2},            // face 3
      {{0, 0, 1}, 20 + 20 + 1, 10 + 2},             // face 4 above face 3
      {{0, 0, -1}, 20 + 20 + 1, 20 + 30 + 10 + 2},  // face 5 below it
      {{1, 1, 0}, 80 + 20 * 0 + 1, 35 + 2},         // |a| = |b|: a b face (2), at its left edge
      {{0.5f, -1, 1}, 20 + 30 + 1, 20 + 0 + 2},     // |b| = |w| > |a|: a b face (3)
      {{1, 0.5f, -1}, 20 + 40 + 1, 20 + 30 + 15 + 2},  // |a| = |w| > |b|: a w face (5)
      {{0, 0, 0}, 1, 2},                            // nothing dominates
  };
  for (const auto& c : cases) {
    float u, v;
    ASSERT_TRUE(project_uv(slot, c.point, u, v));
    EXPECT_NEAR(u, c.u, 1e-4) << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_NEAR(v, c.v, 1e-4) << c.point.x << "," << c.point.y << "," << c.point.z;
  }
}

class FillTest : public RenderTest {};

TEST_F(FillTest, ProjectedTexelsOfVisiblePixelsFromTheirDepth) {
  scene_record* scene = make_facing_scene(20, 10, 20);  // 1 pixel a unit
  array_texture texture(64, 64);
  texture_slot& planar = scene->texture_slots[5];
  planar = unit_slot(projection_planar);
  planar.axis_u = {0, 0, 1};  // u = world z: the depth of the point
  planar.axis_v = {1, 0, 0};
  planar.image = texture.image();
  texture_slot& cylinder = scene->texture_slots[6];
  cylinder = unit_slot(projection_cylindrical);
  cylinder.image = texture.image();
  object_record& object = scene->objects[1];
  object.channel_slot[0] = 6;
  object.channel_uv_set[0] = 1;
  object.channel_slot[2] = 5;  // the later channel on the same UV set stays
  object.channel_uv_set[2] = 1;

  // A wall at world z = 4, in front of one at z = 7: the nearer one is seen.
  for (float z : {7.0f, 4.0f}) {
    triangle_record t{};
    t.object = 1;
    t.position[0] = {-50, -50, z};
    t.position[1] = {50, -50, z};
    t.position[2] = {-50, 50, z};
    for (vec3& n : t.vertex_normal) n = {0, 0, -1};
    ASSERT_EQ(add_triangle(t), 0);
  }
  rasterize_scene();
  fill_projected_uvs();
  const view_pixel_record& p = pixel(scene, 3, 2);
  ASSERT_EQ(p.object, 1);
  EXPECT_EQ(p.uv[1][0], 4 * 65536);          // u = z of the surface seen
  EXPECT_EQ(p.uv[1][1], -7 * 65536 + 1);  // v = world x of column 3, -7, rounded by trunc(x + 0.5)
  EXPECT_EQ(pixel(scene, 3, 9).uv[1][0], 0);  // the last row shows nothing
}

}  // namespace
