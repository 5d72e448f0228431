// The model commands of the menus on a one-object model without windows: choosing the map
// channel, adding and taking away UV sets, material colours, the background and the texture
// slot flag.
#include "imagestore/image/image_record.h"
#include "scene3d/dialogs/model_preferences_dialog.h"
#include "scene3d/menus/model_menu_commands.h"
#include "scene3d/primitives/primitive_models.h"
#include "tests/scene3d/primitives_fixture.h"

namespace {

// A box whose colour channel (0) holds a texture in slot 0 with UV set 0.
class ModelMenuCommands : public PrimitivesTest {
 protected:
  void SetUp() override {
    PrimitivesTest::SetUp();
    ASSERT_TRUE(new_box_model(5 << 16, 3 << 16, 4 << 16, 60, 60));
    texture_ = {};
    give_texture(0, 0, 0);
    current_map_channel = -1;
    scene()->scene_modified = 0;
  }
  void TearDown() override {
    current_map_channel = -1;
    current_document = nullptr;
    PrimitivesTest::TearDown();
  }
  void give_texture(int16_t channel, int16_t slot, int16_t uv_set) {
    object().channel_slot[channel] = slot;
    object().channel_uv_set[channel] = uv_set;
    scene()->texture_slots[slot].image = &texture_;
  }
  static scene_record* scene() { return current_scene(); }
  static object_record& object() { return current_scene()->objects[1]; }
  image_record texture_;
};

TEST_F(ModelMenuCommands, ChoosingAMapChannelNeedsATextureAndAUvSetAndAChange) {
  choose_map_channel(1);  // no texture
  EXPECT_EQ(current_map_channel, -1);
  give_texture(1, 1, -1);
  choose_map_channel(1);  // no UV set
  EXPECT_EQ(current_map_channel, -1);
  EXPECT_EQ(scene()->scene_modified, 0);

  choose_map_channel(0);
  EXPECT_EQ(current_map_channel, 0);
  EXPECT_EQ(scene()->band_slot, -1);
  EXPECT_EQ(scene()->scene_modified, 1);
  scene()->scene_modified = 0;
  choose_map_channel(0);  // already current
  EXPECT_EQ(scene()->scene_modified, 0);
}

TEST_F(ModelMenuCommands, UvSetsTakeTheLowestFreeOneAndGiveItBack) {
  give_texture(1, 1, 1);
  give_texture(3, 3, 3);
  give_texture(2, 2, -1);
  toggle_channel_uv_set(2);
  EXPECT_EQ(object().channel_uv_set[2], 2);
  EXPECT_EQ(scene()->scene_modified, 1);

  // Taking channel 0's away moves the current channel to the first that still has one.
  current_map_channel = 0;
  toggle_channel_uv_set(0);
  EXPECT_EQ(object().channel_uv_set[0], -1);
  EXPECT_EQ(current_map_channel, 1);

  // A channel without a texture image is left alone.
  object().channel_uv_set[4] = 4;
  toggle_channel_uv_set(4);
  EXPECT_EQ(object().channel_uv_set[4], 4);
}

TEST_F(ModelMenuCommands, MaterialColoursRoundTripAndFillTheTwelveBitFields) {
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t packed = v << 16 | (255 - v) << 8 | (v ^ 0x5A);
    ASSERT_EQ(packed_of_colour(colour_of_packed(packed)), packed) << v;
  }
  EXPECT_EQ(colour_of_packed(0xFF8000).red, 0xFFFF);
  EXPECT_EQ(colour_of_packed(0xFF8000).green, 128 * 257);

  material_record material = {};
  set_material_colour(material, 0xFF8000);
  EXPECT_EQ(material.color, 0xFF8000u);
  EXPECT_EQ(material.color_fixed[0], 4096);
  EXPECT_EQ(material.color_fixed[1], 2056);  // 128 / 255 x 4096, truncated
  EXPECT_EQ(material.color_fixed[2], 0);
}

TEST_F(ModelMenuCommands, TextureSlotFlagFlipsForATextureAnObjectUses) {
  toggle_texture_slot_flag();  // no current document
  EXPECT_EQ(scene()->texture_slots[0].wireframe_shown, 0);
  current_document = &texture_;
  toggle_texture_slot_flag();
  EXPECT_EQ(scene()->texture_slots[0].wireframe_shown, 1);
  toggle_texture_slot_flag();
  EXPECT_EQ(scene()->texture_slots[0].wireframe_shown, 0);
  // A slot that holds the document but that no object uses.
  object().channel_slot[0] = -1;
  toggle_texture_slot_flag();
  EXPECT_EQ(scene()->texture_slots[0].wireframe_shown, 0);
}

}  // namespace
