// Adjusting a projection by hand on a sphere's colour texture: moving, enlarging and reducing
// about a point, facing a plane toward the surface, and linked placements following along.
#include "scene3d/dialogs/projection_tools.h"

#include <cmath>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_projection.h"
#include "tests/scene3d/primitives_fixture.h"

namespace {

constexpr float float_pi = 3.14159265f;
constexpr int16_t row = 40, column = 62;  // a pixel of the sphere off its centre

// A sphere (diameter 5, view 100 x 100) whose colour channel shows a spherical 512 x 256 texture
// in slot 0 through UV set 0.
class ProjectionTools : public PrimitivesTest {
 protected:
  // Slot 0 gets the spherical projection before fill_projected_uvs stores each view pixel's (u,v).
  // Tests that change a slot call it again so the stored values match.
  void SetUp() override {
    PrimitivesTest::SetUp();
    install_renderer();
    render_hooks = {};
    ASSERT_TRUE(new_sphere_model(5 << 16, 100, 100, 1));
    give_texture(0, 0);
    slot(0) = spherical();
    fill_projected_uvs();
  }
  void TearDown() override {
    // linked_placements is global, so it is reset here to keep the link from reaching later tests.
    model_preferences.linked_placements = 0;
    free_shading_tables();
    PrimitivesTest::TearDown();
  }
  // The same index serves as both the slot and the UV set of the channel.
  void give_texture(int16_t channel, int16_t index) {
    object().channel_slot[channel] = index;
    object().channel_uv_set[channel] = index;
    slot(index).image = &texture_;
  }
  texture_slot spherical() const {
    texture_slot s = {};
    s.projection = projection_spherical;
    s.image = const_cast<image_record*>(&texture_);
    s.axis_u = {1, 0, 0}, s.axis_v = {0, 1, 0}, s.axis_w = {0, 0, 1};
    s.u_scale = 512 / (2 * float_pi);
    // One turn about the axis covers the 512 texel columns, and pole to pole covers the 256 rows.
    s.v_scale = 256 / float_pi;
    return s;
  }
  static object_record& object() { return current_scene()->objects[1]; }
  static texture_slot& slot(int16_t index) { return current_scene()->texture_slots[index]; }
  static view_pixel_record& pixel(int16_t r, int16_t c) { return current_scene()->view_pixels[r * 100 + c]; }
  // The texel that the slot projects at a view pixel now, 16.16.
  static void projected(int16_t index, int16_t r, int16_t c, int32_t uv[2]) {
    // This recomputes the (u,v) from the slot, while pixel() holds what was last stored. Agreement
    // within 64 (64/65536 of a texel) means the slot and the view pixels match.
    ASSERT_TRUE(project_view_pixel_uv(*current_scene(), r, c, pixel(r, c), slot(index), uv));
  }
  image_record texture_ = {};
};

// Cylindrical and spherical share 0b0111, planar also has bit 3, box has only bit 0, and mesh UV
// offers none.
TEST(ProjectionToolsFor, EachProjectionItsTools) {
  EXPECT_EQ(projection_tools_for(projection_cylindrical), 0b0111);
  EXPECT_EQ(projection_tools_for(projection_spherical), 0b0111);
  EXPECT_EQ(projection_tools_for(projection_planar), 0b1111);
  EXPECT_EQ(projection_tools_for(projection_box), 0b0001);
  EXPECT_EQ(projection_tools_for(projection_mesh_uv), 0);
}

// A grip fails on the background, on a channel without a texture, outside the view and on a mesh
// UV slot. A successful grip records the slot and the stored texel under the pointer.
TEST_F(ProjectionTools, AGripNeedsAProjectedTextureUnderThePointer) {
  projection_grip grip;
  EXPECT_FALSE(grip_view_pixel(0, 0, 0, &grip));           // the background
  EXPECT_FALSE(grip_view_pixel(1, row, column, &grip));    // no texture on the bump channel
  EXPECT_FALSE(grip_view_pixel(0, -1, column, &grip));     // outside the view
  slot(0).projection = projection_mesh_uv;
  EXPECT_FALSE(grip_view_pixel(0, row, column, &grip));
  slot(0).projection = projection_spherical;
  ASSERT_TRUE(grip_view_pixel(0, row, column, &grip));
  EXPECT_EQ(grip.slot, 0);
  EXPECT_EQ(grip.ua, pixel(row, column).uv[0][0]);
}

TEST_F(ProjectionTools, EnlargeHalvesTheScalesAndKeepsTheTexelUnderThePointerReduceDoubles) {
  projection_grip grip;
  ASSERT_TRUE(grip_view_pixel(0, row, column, &grip));
  const float u_scale = slot(0).u_scale, v_scale = slot(0).v_scale;
  // The factors multiply to 2, so the scales end doubled. After each step the gripped texel must
  // still project under the same pixel.
  for (const float factor : {0.5f, 2.0f, 2.0f}) {
    ASSERT_TRUE(scale_texture(grip, factor, row, column));
    int32_t uv[2];
    projected(0, row, column, uv);
    EXPECT_NEAR(uv[0], grip.ua, 64);
    EXPECT_NEAR(uv[1], grip.va, 64);
  }
  EXPECT_FLOAT_EQ(slot(0).u_scale, 2 * u_scale);
  EXPECT_FLOAT_EQ(slot(0).v_scale, 2 * v_scale);
}

TEST_F(ProjectionTools, EnlargingABoxChangesNothing) {
  slot(0).projection = projection_box;
  slot(0).box_sizes[0] = 170, slot(0).box_sizes[1] = 86, slot(0).box_sizes[2] = 84;
  fill_projected_uvs();
  const texture_slot before = slot(0);
  projection_grip grip;
  ASSERT_TRUE(grip_view_pixel(0, row, column, &grip));
  // A box slot refuses scaling, and its bytes stay unchanged.
  EXPECT_FALSE(scale_texture(grip, 0.5f, row, column));
  EXPECT_EQ(std::memcmp(&before, &slot(0), sizeof before), 0);
}

TEST_F(ProjectionTools, MovingBringsTheGrippedTexelUnderThePointerOnlyOverTheSameSlot) {
  projection_grip grip;
  ASSERT_TRUE(grip_view_pixel(0, 50, 44, &grip));
  EXPECT_FALSE(move_texture_to(grip, 0, 0));  // the background
  // After a move, the stored pixel (u,v) equals the grip exactly. A fresh projection agrees only
  // within 64.
  ASSERT_TRUE(move_texture_to(grip, 52, 58));
  // The view pixels moved at once, and the slot now projects the same.
  EXPECT_EQ(pixel(52, 58).uv[0][0], grip.ua);
  EXPECT_EQ(pixel(52, 58).uv[0][1], grip.va);
  int32_t uv[2];
  projected(0, 52, 58, uv);
  EXPECT_NEAR(uv[0], grip.ua, 64);
  EXPECT_NEAR(uv[1], grip.va, 64);
}

TEST_F(ProjectionTools, FacingTurnsAnUprightPlaneTowardTheSurface) {
  texture_slot& plane = slot(0);
  plane.projection = projection_planar;
  plane.u_scale = plane.v_scale = 10;
  fill_projected_uvs();
  projection_grip grip;
  ASSERT_TRUE(grip_view_pixel(0, row, column, &grip));
  // The plane's w axis is kept horizontal and u stays horizontal, with v pointing straight down.
  // Each axis keeps length 10, the plane's scale.
  ASSERT_TRUE(face_texture_to(grip, 30, 65));
  EXPECT_EQ(plane.axis_w.z, 0.0f);
  EXPECT_NEAR(vec3_length(plane.axis_w), 10, 1e-4);
  EXPECT_NEAR(vec3_length(plane.axis_u), 10, 1e-4);
  EXPECT_EQ(plane.axis_v.z, -10.0f);
  int32_t uv[2];
  projected(0, 30, 65, uv);
  EXPECT_NEAR(uv[0], grip.ua, 64);
  EXPECT_NEAR(uv[1], grip.va, 64);
  // A spherical slot is not turned.
  plane.projection = projection_spherical;
  EXPECT_FALSE(face_texture_to(grip, 30, 65));
}

TEST_F(ProjectionTools, LinkedPlacementsFollowEveryTool) {
  // Slot 1 copies slot 0, so each tool applied to slot 0 must leave slot 1 with the same shift,
  // scale and stored pixel (u,v). Once slot 1 loses its image, it no longer follows.
  give_texture(1, 1);
  slot(1) = spherical();
  model_preferences.linked_placements = 1;
  fill_projected_uvs();
  projection_grip grip;
  ASSERT_TRUE(grip_view_pixel(0, 50, 44, &grip));
  ASSERT_TRUE(move_texture_to(grip, 50, 56));
  EXPECT_EQ(slot(1).u_shift, slot(0).u_shift);
  EXPECT_EQ(pixel(50, 56).uv[1][0], pixel(50, 56).uv[0][0]);
  ASSERT_TRUE(scale_texture(grip, 0.5f, 50, 56));
  EXPECT_EQ(slot(1).u_scale, slot(0).u_scale);
  EXPECT_EQ(slot(1).v_shift, slot(0).v_shift);
  // A channel without an image is left alone.
  slot(1).image = nullptr;
  const float kept = slot(1).u_scale;
  ASSERT_TRUE(scale_texture(grip, 2.0f, 50, 56));
  EXPECT_EQ(slot(1).u_scale, kept);
}

}  // namespace
