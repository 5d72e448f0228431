// Giving a map channel its texture: the lowest free UV set, the first free slot, removing a
// texture, and a cancelled image file that keeps the texture the channel had.
#include "imagestore/image/image_record.h"
#include "primitives_fixture.h"
#include "scene3d/dialogs/channel_texture.h"
#include "scene3d/primitives/primitive_models.h"

namespace {

constexpr Fixed units(double value) { return Fixed(value * 65536); }

// Textures here have no windows; none may be opened or closed.
const texture_windows no_windows = {[](image_record*) { return false; }, [](image_record*) { return false; }};

class ChannelTexture : public PrimitivesTest {
 protected:
  void SetUp() override {
    PrimitivesTest::SetUp();
    ASSERT_TRUE(new_box_model(units(5), units(3), units(4), 100, 100));
    // Channel 0 holds a texture without a window in slot 0, UV set 0.
    texture_ = {};
    object().channel_slot[0] = 0;
    object().channel_uv_set[0] = 0;
    current_scene()->texture_slots[0].image = &texture_;
  }
  static object_record& object() { return current_scene()->objects[1]; }
  image_record texture_;
};

TEST(LowestFreeUvSet, TheLowestSetNoChannelUses) {
  const struct {
    int16_t sets[5];
    int16_t expected;
  } cases[] = {
      {{-1, -1, -1, -1, -1}, 0},
      {{0, 1, -1, 3, -1}, 2},
      {{4, 3, 2, 1, 0}, -1},
      {{1, -1, -1, -1, 2}, 0},
  };
  for (const auto& c : cases) {
    object_record object = {};
    std::copy(std::begin(c.sets), std::end(c.sets), object.channel_uv_set);
    EXPECT_EQ(lowest_free_uv_set(object), c.expected) << c.sets[0] << c.sets[1] << c.sets[2] << c.sets[3];
  }
}

TEST_F(ChannelTexture, RemovingFreesTheSlotAndTheChannelsUvSet) {
  EXPECT_EQ(first_free_texture_slot(*current_scene()), 1);
  ASSERT_TRUE(set_channel_texture(0, remove_texture_choice, 0, 0, no_windows));
  EXPECT_EQ(current_scene()->texture_slots[0].image, nullptr);
  EXPECT_EQ(object().channel_slot[0], -1);
  EXPECT_EQ(object().channel_uv_set[0], -1);
  EXPECT_EQ(current_scene()->scene_modified, 1);
  EXPECT_EQ(first_free_texture_slot(*current_scene()), 0);
}

TEST_F(ChannelTexture, ACancelledImageFileKeepsTheOldTexture) {
  scene_hooks.choose_image_file = [](ConstStr255Param, file_spec_record*) { return false; };
  scene_hooks.open_image_file = [](const file_spec_record&, bool, bool) -> image_record* { return nullptr; };
  EXPECT_FALSE(set_channel_texture(0, open_file_choice, 0, 0, no_windows));
  EXPECT_EQ(current_scene()->texture_slots[0].image, &texture_);
  EXPECT_EQ(object().channel_slot[0], 0);
  EXPECT_EQ(object().channel_uv_set[0], 0);
  // A file that cannot be read keeps it too.
  scene_hooks.choose_image_file = [](ConstStr255Param, file_spec_record*) { return true; };
  EXPECT_FALSE(set_channel_texture(0, open_file_choice, 0, 0, no_windows));
  EXPECT_EQ(current_scene()->texture_slots[0].image, &texture_);
}

TEST_F(ChannelTexture, AllFiveUvSetsInUseLeaveTheChannelWithoutATexture) {
  for (int16_t channel = 0; channel < 5; ++channel) object().channel_uv_set[channel] = int16_t(4 - channel);
  object().channel_slot[1] = -1;
  EXPECT_FALSE(set_channel_texture(1, blank_image_choice, 10, 10, no_windows));
  EXPECT_EQ(object().channel_slot[1], -1);
}

}  // namespace
