// Questions about images and open models, and the texel extents of one slot's visible pixels.
#include "scene3d/painting/texture_queries.h"

#include "scene_fixture.h"
#include "tests/scene3d/fixed_units.h"

namespace {

class TextureQueriesTest : public SceneTest {
 protected:
  image_record* image(int n) { return reinterpret_cast<image_record*>(&images_[n]); }
  static void untextured(scene_record* scene) {
    for (object_record& o : scene->objects) untexture_object(o);
  }
  int images_[4] = {};
};

TEST_F(TextureQueriesTest, ImagesAreFoundInEveryOpenSceneAndByTheirChannel) {
  EXPECT_EQ(texture_channel_of_image(image(0)), -1);  // no scene
  EXPECT_FALSE(image_belongs_to_scene(image(0)));
  scene_record* first = make_scene(20, 16);
  untextured(first);
  first->object_count = 1;
  first->texture_slots[3].image = image(0);  // held, but no object uses the slot
  first->background_image = image(2);
  scene_record* second = make_scene(20, 16);
  untextured(second);
  second->object_count = 2;
  second->texture_slots[7].image = image(0);
  second->objects[2].channel_slot[1] = 7;
  second->reflection_image = image(3);

  struct case_ {
    int image;
    bool texture, belongs;
    int16_t channel;
  };
  const case_ cases[] = {
      {0, true, true, 1},     // the second scene's bump channel
      {1, false, false, -1},  // nowhere
      {2, false, true, -1},   // a background only
      {3, false, true, -1},   // a reflection only
  };
  for (const case_& c : cases) {
    EXPECT_EQ(image_used_as_texture(image(c.image)), c.texture) << c.image;
    EXPECT_EQ(image_belongs_to_scene(image(c.image)), c.belongs) << c.image;
    EXPECT_EQ(texture_channel_of_image(image(c.image)), c.channel) << c.image;
  }
  EXPECT_FALSE(image_belongs_to_scene(nullptr));
}

TEST_F(TextureQueriesTest, ExtentsAndShiftsCoverOnlyThePixelsShowingTheSlot) {
  scene_record* scene = make_scene(4, 2);
  untextured(scene);
  scene->texture_slots[5].projection = projection_mesh_uv;
  scene->objects[1].channel_slot[2] = 5;
  scene->objects[1].channel_uv_set[2] = 3;
  clear_view_pixels(scene);
  const int32_t uvs[3][2] = {{10, 4}, {2, 9}, {7, 7}};
  for (int k = 0; k < 3; ++k) {
    view_pixel_record& p = scene->view_pixels[k + 1];
    p.object = 1;
    p.uv[3][0] = uvs[k][0] * one;
    p.uv[3][1] = uvs[k][1] * one;
  }
  int32_t extent[4] = {-1, -1, -1, -1};
  visible_texel_extent(2, 5, extent);
  EXPECT_EQ(extent[0], 2 * one);
  EXPECT_EQ(extent[1], 4 * one);
  EXPECT_EQ(extent[2], 10 * one);
  EXPECT_EQ(extent[3], 9 * one);
  // A mesh slot keeps its stored points when re-projected.
  int32_t again[4] = {};
  reproject_slot_extent(2, 5, again);
  EXPECT_EQ(again[2], 10 * one);
  // Another slot or channel: the extent is left as it was.
  int32_t untouched[4] = {-1, -1, -1, -1};
  visible_texel_extent(0, 5, untouched);
  visible_texel_extent(2, 6, untouched);
  EXPECT_EQ(untouched[0], -1);

  scene->band_slot = 5;
  shift_slot_uvs(2, 5, one, 2 * one);
  EXPECT_EQ(scene->view_pixels[1].uv[3][0], 9 * one);
  EXPECT_EQ(scene->view_pixels[1].uv[3][1], 2 * one);
  EXPECT_EQ(scene->band_slot, -1);
}

}  // namespace
