// Laying a texture onto an object: the scales offered by projection kind, the slot fields the
// answers make, linked placements, and the dialog answered with keys (its Cancel putting the
// slot back, and a Cancel that is not allowed).
#include <string>

#include "headless_dialogs.h"
#include "imagestore/image/image_record.h"
#include "primitives_fixture.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/dialogs/texture_placement.h"
#include "scene3d/dialogs/texture_placement_dialog.h"
#include "scene3d/primitives/primitive_models.h"
#include "tests/scene3d/fixed_units.h"

namespace {

// A box 2 wide (x), 1 deep (y) and 4 high (z) whose colour channel holds a 512 x 256 texture in
// slot 0, UV set 0.
class TexturePlacement : public PrimitivesTest {
 protected:
  void SetUp() override {
    PrimitivesTest::SetUp();
    ASSERT_TRUE(new_box_model(units(2), units(1), units(4), 100, 100));
    texture_ = {};
    texture_.width = 512;
    texture_.height = 256;
    give_texture(0, 0, &texture_);
    ASSERT_TRUE(measure_placement(0, 1, &frame_));
  }
  void TearDown() override {
    model_preferences = default_model_preferences;
    PrimitivesTest::TearDown();
  }
  static void give_texture(int16_t channel, int16_t slot, image_record* image) {
    current_scene()->objects[1].channel_slot[channel] = slot;
    current_scene()->objects[1].channel_uv_set[channel] = channel;
    current_scene()->texture_slots[slot].image = image;
  }
  static texture_slot& slot(int16_t index) { return current_scene()->texture_slots[index]; }

  image_record texture_;
  placement_frame frame_;
};

TEST_F(TexturePlacement, DefaultsCoverTheObjectOnceByKind) {
  const struct {
    int16_t kind;
    float su, sv;
  } cases[] = {
      {projection_cylindrical, 512 / 6.2831853f, -64.0f},
      {projection_spherical, 512 / 6.2831853f, 256 / 3.14159265f},
      {projection_box, 1.0f, 2.0f},
      // Without texel queries nothing is measured: planar and mesh scales of 1.
      {projection_planar, 1.0f, 1.0f},
      {projection_mesh_uv, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    placement_values values = {};
    placement_defaults(frame_, c.kind, placement_object, &values);
    EXPECT_NEAR(values.su, c.su, 1e-3) << c.kind;
    EXPECT_NEAR(values.sv, c.sv, 1e-3) << c.kind;
  }
}

TEST_F(TexturePlacement, MeasuredTexelsGivePlanarAndMeshScales) {
  // The visible pixels show texels 0..256 by 64..128 (16.16).
  scene_hooks.reproject_slot_extent = scene_hooks.visible_texel_extent = [](int16_t, int16_t, int32_t e[4]) {
    e[0] = 0, e[1] = 64 << 16, e[2] = 256 << 16, e[3] = 128 << 16;
  };
  placement_values values = {};
  placement_defaults(frame_, projection_planar, placement_object, &values);
  EXPECT_FLOAT_EQ(values.su, 2.0f);
  EXPECT_FLOAT_EQ(values.sv, -4.0f);
  placement_defaults(frame_, projection_mesh_uv, placement_object, &values);
  EXPECT_FLOAT_EQ(values.sv, 4.0f);
  // No UV set on the channel: nothing to measure.
  current_scene()->objects[1].channel_uv_set[0] = -1;
  placement_defaults(frame_, projection_mesh_uv, placement_object, &values);
  EXPECT_FLOAT_EQ(values.su, 1.0f);
}

TEST_F(TexturePlacement, AppliedCylinderAndBoxFields) {
  apply_placement(frame_, projection_cylindrical, placement_object, nullptr, {81.5f, -64.0f, 3.0f, 4.0f});
  const texture_slot& s = slot(0);
  EXPECT_EQ(s.projection, projection_cylindrical);
  EXPECT_NEAR(s.origin.z, frame_.world_box[5], 1e-5);
  EXPECT_NEAR(s.origin.x, frame_.world_centre.x, 1e-5);
  EXPECT_FLOAT_EQ(s.axis_w.z, -64.0f);
  EXPECT_FLOAT_EQ(s.axis_u.x, 1.0f);
  EXPECT_FLOAT_EQ(s.u_scale, 81.5f);
  EXPECT_FLOAT_EQ(s.u_shift, 3.0f);
  EXPECT_FLOAT_EQ(s.v_shift, 4.0f);

  apply_placement(frame_, projection_box, placement_object, nullptr, {1, 2, 0, 0});
  EXPECT_EQ(s.box_sizes[0], 170);
  EXPECT_EQ(s.box_sizes[1], 86);
  EXPECT_EQ(s.box_sizes[2], 84);
  EXPECT_NEAR(s.axis_u.x, 1.0f, 1e-5);  // 2 / dx
  EXPECT_NEAR(s.axis_w.z, 0.5f, 1e-5);  // 2 / dz
  EXPECT_FLOAT_EQ(s.u_scale, 1.0f);
}

TEST_F(TexturePlacement, LinkedPlacementsReachOnlyTheObjectsOtherTexturedChannels) {
  image_record bump = {};
  bump.width = bump.height = 64;
  give_texture(1, 1, &bump);
  current_scene()->objects[1].channel_slot[2] = 2;  // a slot without an image
  slot(2).u_scale = 7.0f;
  model_preferences.linked_placements = 1;
  apply_placement(frame_, projection_spherical, placement_object, nullptr, {10, 20, 1, 2});
  EXPECT_EQ(slot(1).projection, projection_spherical);
  EXPECT_FLOAT_EQ(slot(1).u_scale, 10.0f);
  EXPECT_FLOAT_EQ(slot(1).v_shift, 2.0f);
  EXPECT_FLOAT_EQ(slot(2).u_scale, 7.0f);

  // Without links the other channel keeps its own placement; copying from it takes all of it.
  model_preferences.linked_placements = 0;
  apply_placement(frame_, projection_cylindrical, placement_object, nullptr, {5, 6, 0, 0});
  EXPECT_EQ(slot(1).projection, projection_spherical);
  apply_placement(frame_, projection_box, placement_other_channel, &slot(1), {});
  EXPECT_EQ(slot(0).projection, projection_spherical);
  EXPECT_FLOAT_EQ(slot(0).u_scale, 10.0f);
}

class TexturePlacementDialog : public TexturePlacement {
 protected:
  void SetUp() override {
    TexturePlacement::SetUp();
    dialogs_.open();
  }
  void TearDown() override {
    dialogs_.close();
    TexturePlacement::TearDown();
  }
  static void type_keys(const std::string& keys) { headless_dialogs::type_keys(keys); }
  headless_dialogs dialogs_;
};

TEST_F(TexturePlacementDialog, ConfirmedScaleIsLaidIntoTheSlot) {
  slot(0).projection = projection_cylindrical;
  type_keys("2\r");  // the horizontal scale, selected when the dialog opens
  ASSERT_TRUE(texture_placement_dialog(0, 1));
  EXPECT_FLOAT_EQ(slot(0).u_scale, 2.0f);
  EXPECT_FLOAT_EQ(slot(0).axis_w.z, -64.0f);
}

TEST_F(TexturePlacementDialog, CancelPutsTheSlotBackAndIsRefusedWhenNotAllowed) {
  slot(0).projection = projection_planar;  // opening measures planar through a new frame
  slot(0).origin = {9, 9, 9};
  slot(0).u_scale = 3.0f;
  type_keys("\x1b");
  EXPECT_FALSE(texture_placement_dialog(0, 1));
  EXPECT_FLOAT_EQ(slot(0).origin.x, 9.0f);
  EXPECT_FLOAT_EQ(slot(0).u_scale, 3.0f);

  // Escape does nothing without Cancel; Return then confirms.
  type_keys("\x1b\r");
  EXPECT_TRUE(texture_placement_dialog(0, 0));
  EXPECT_EQ(slot(0).projection, projection_planar);
}

TEST_F(TexturePlacementDialog, NoTextureOnTheChannelOpensNothing) {
  EXPECT_FALSE(texture_placement_dialog(1, 1));
  EXPECT_EQ(FrontWindow(), nullptr);
}

}  // namespace
