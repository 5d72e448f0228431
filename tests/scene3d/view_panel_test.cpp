// The 3D view panel's values: the channel being painted follows the current image, the bump
// amount's size and sign, the rows and pictures of the channel list, its double-click rule, and
// the camera as three angles both ways.
#include "scene3d/view_panel.h"

#include <cmath>

#include "imagestore/image/image_record.h"
#include "scene3d/camera_angles.h"
#include "scene_fixture.h"

namespace {

// Object 1 of a 40 x 40 scene with its textures cleared; TearDown empties every slot's image so no
// slot keeps pointing at first_ or second_, which end with the fixture.
class ViewPanelValues : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene_ = make_scene(40, 40);
    object_ = &scene_->objects[1];
    untexture_object(*object_);
    // -1 means no channel is painted; it is reset in both SetUp and TearDown because
    // current_map_channel outlives each test.
    current_map_channel = -1;
  }
  void TearDown() override {
    current_map_channel = -1;
    for (texture_slot& slot : scene_->texture_slots) slot.image = nullptr;
    SceneTest::TearDown();
  }
  // Channel c shows image through slot s.
  void show(int16_t channel, int16_t slot, image_record* image, int16_t uv_set = -1) {
    object_->channel_slot[channel] = slot;
    object_->channel_uv_set[channel] = uv_set;
    scene_->texture_slots[slot].image = image;
  }
  scene_record* scene_ = nullptr;
  object_record* object_ = nullptr;
  image_record first_{}, second_{};
};

// Channels 3 and 4 both show second_ through different slots and the lower channel wins; an image
// in no slot, and nullptr, both give -1.
TEST_F(ViewPanelValues, TheFirstChannelShowingTheImageIsPainted) {
  show(2, 4, &first_);
  show(3, 5, &second_);
  show(4, 6, &second_);
  EXPECT_EQ(channel_showing_image(scene_, *object_, &second_), 3);
  EXPECT_EQ(channel_showing_image(scene_, *object_, &first_), 2);
  image_record other{};
  EXPECT_EQ(channel_showing_image(scene_, *object_, &other), -1);
  EXPECT_EQ(channel_showing_image(scene_, *object_, nullptr), -1);
}

// The slider shows the amount's size in 16.16, so -0.5 gives 1 << 15. Setting 3 << 14 (0.75) keeps
// the negative sign, and amount_fixed holds amount * 4096 (0.75 to 3072). set_bump_inverted
// changes the sign only when the asked state differs from the current one.
TEST_F(ViewPanelValues, BumpShowsItsSizeAndKeepsItsSign) {
  EXPECT_EQ(bump_slot(scene_, *object_), nullptr);  // no slot: nothing to change
  EXPECT_EQ(bump_slider_value(nullptr), 0);
  show(bump_channel, 7, &first_);
  texture_slot& slot = *bump_slot(scene_, *object_);
  slot.amount = -0.5f;
  EXPECT_EQ(bump_slider_value(&slot), 1 << 15);
  EXPECT_EQ(bump_inverted(&slot), 1);
  set_bump_amount(slot, 3 << 14);  // 0.75
  EXPECT_FLOAT_EQ(slot.amount, -0.75f);
  EXPECT_EQ(slot.amount_fixed, -3072);
  set_bump_inverted(slot, true);  // already inverted: unchanged
  EXPECT_FLOAT_EQ(slot.amount, -0.75f);
  set_bump_inverted(slot, false);
  EXPECT_FLOAT_EQ(slot.amount, 0.75f);
  EXPECT_EQ(slot.amount_fixed, 3072);
}

// The same 16.16 slider scale and 4096 fixed copy as the bump amount; slider 64 is refused.
TEST_F(ViewPanelValues, MaterialSlidersSetTheCoefficientAndItsFixedCopy) {
  material_record m{};
  ASSERT_TRUE(set_material_from_slider(m, reflectivity_slider, 3 << 14));
  EXPECT_FLOAT_EQ(m.reflectivity, 0.75f);
  EXPECT_EQ(m.reflectivity_fixed, 3072);
  EXPECT_EQ(material_slider_value(m, reflectivity_slider), 3 << 14);
  EXPECT_FALSE(set_material_from_slider(m, 64, 1 << 16));
}

// Rows 0, 2 and 4 are enabled, but row 2 has no slot, so the first selected row with a slot is 0
// and the last selected row is 4. The pictures then depend on whether the row has a UV set, is
// enabled and is the painted channel.
TEST_F(ViewPanelValues, RowsAndPicturesOfTheChannelList) {
  show(0, 1, &first_, 0);
  show(3, 2, nullptr);
  object_->channel_slot[4] = 3;
  object_->channel_enabled[0] = object_->channel_enabled[2] = 1;
  object_->channel_enabled[4] = 1;
  EXPECT_EQ(first_selected_row_with_slot(*object_), 0);
  EXPECT_EQ(last_selected_row(*object_), 4);
  current_map_channel = 0;
  EXPECT_EQ(uv_icon_picture(scene_, *object_, 0), 151);       // a UV set, selected row
  EXPECT_EQ(current_icon_picture(scene_, *object_, 0), 615);  // painted, selected row
  EXPECT_EQ(uv_icon_picture(scene_, *object_, 3), 618);       // a slot without an image
  object_->channel_uv_set[0] = -1;
  object_->channel_enabled[0] = 0;
  current_map_channel = -1;
  EXPECT_EQ(uv_icon_picture(scene_, *object_, 0), 152);
  EXPECT_EQ(current_icon_picture(scene_, *object_, 0), 616);
}

// The rule the cases pin down: same row, at most 30 ticks later (131 is 31 too late), and under 3
// pixels away on each axis; a Point is {v, h}.
TEST(ViewPanelClicks, DoubleClicksAreCloseInTimeAndPlace) {
  const list_click first{100, {20, 40}, 1};
  struct click_case {
    list_click second;
    bool twice;
  };
  const click_case cases[] = {
      {{110, {22, 42}, 1}, true},   // 2 pixels apart
      {{110, {23, 40}, 1}, false},  // 3 pixels down
      {{110, {20, 37}, 1}, false},  // 3 pixels left
      {{131, {20, 40}, 1}, false},  // too late
      {{110, {20, 40}, 2}, false},  // another row
  };
  for (const click_case& c : cases)
    EXPECT_EQ(is_double_click(first, c.second, 30), c.twice) << c.second.where.v << "," << c.second.where.h;
}

// The angles start at 1 so the test proves the conversion writes all three.
TEST(CameraAngles, ZeroAnglesAreTheIdentityBothWays) {
  const camera_axes axes = camera_angles_to_axes(0, 0, 0);
  EXPECT_EQ(axes.u.x, 1.0f);
  EXPECT_EQ(axes.v.y, 1.0f);
  EXPECT_EQ(axes.w.z, 1.0f);
  EXPECT_EQ(axes.u.y + axes.u.z + axes.v.x + axes.v.z + axes.w.x + axes.w.y, 0.0f);
  float angles[3] = {1, 1, 1};
  camera_axes_to_angles({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, angles);
  for (float a : angles) EXPECT_EQ(a, 0.0f);
}

// Angles to axes and back must agree within 1e-5.
TEST(CameraAngles, AnglesComeBackFromTheirAxes) {
  const float given[3] = {0.4f, -0.7f, 2.1f};
  float back[3];
  camera_axes_to_angles(camera_angles_to_axes(given[0], given[1], given[2]), back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], given[i], 1e-5f);
  // Looking straight along x: u.x = v.x = 0, so the third angle is 0.
  float edge[3];
  camera_axes_to_angles({{0, 0.6f, 0.8f}, {0, 0.8f, -0.6f}, {-1, 0, 0}}, edge);
  EXPECT_EQ(edge[2], 0.0f);
  EXPECT_FLOAT_EQ(edge[0], std::atan2(0.6f, 0.8f));
}

}  // namespace
