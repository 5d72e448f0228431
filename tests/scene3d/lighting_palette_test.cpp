// The lighting palette's values: the markers of lights on the preview sphere and the lights its
// points stand for, the reach of a click, the adding of lights, the preview's pixels and the
// scene values the sliders hold.
#include "scene3d/render/lighting_palette.h"

#include <cmath>

#include "render_test_fixture.h"
#include "scene3d/render/lighting_commands.h"

namespace {

// The preview rectangle has top 24, left 8, bottom 124 and right 108, giving a 100 by 100 sphere.
constexpr preview_place lighting_preview_place{{24, 8, 124, 108}, 100, 100};

class LightingPaletteTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene_ = make_facing_scene(32, 32, 2.0f);
    const float orange[3] = {1, 0.2f, 0};
    add_scene_light(0.8f, {0, 0, 1}, orange);
    rebuild_shading();
  }
  scene_record* scene_ = nullptr;
};

TEST_F(LightingPaletteTest, LightsAlongAndAgainstTheViewSitAtTheCentre) {
  // A light along the view or straight against it lands on the sphere's centre, h 8 + 49 and v 24
  // + 49. Its marker rect reaches 5 pixels left and 6 below.
  const vec3 along = scene_->camera.view_dir;
  for (const vec3& direction : {along, -along}) {
    light_record light = scene_->lights[0];
    light.direction = direction;
    const light_marker m = marker_of_light(scene_, light, lighting_preview_place);
    EXPECT_EQ(m.h, 8 + 49);
    EXPECT_EQ(m.v, 24 + 49);
    EXPECT_EQ(m.rect.left, m.h - 5);
    EXPECT_EQ(m.rect.bottom, m.v + 6);
  }
  // The orange light (1, 0.2, 0) gives colour bytes 255, 51 and 0, which is 0xFF3300.
  EXPECT_EQ(marker_of_light(scene_, scene_->lights[0], lighting_preview_place).color, 0xFF3300u);
}

TEST_F(LightingPaletteTest, AMarkersPointStandsForItsLight) {
  const camera_record& c = scene_->camera;
  // Three directions, one with a part against the view, go from marker to preview point to
  // direction and must come back within a whole pixel's error.
  for (const vec3& d : {0.6f * c.right + 0.8f * c.view_dir, -0.3f * c.true_up + 0.954f * c.view_dir,
                        0.7f * c.right + 0.5f * c.true_up - 0.51f * c.view_dir}) {
    light_record light = scene_->lights[0];
    light.direction = d;
    vec3_normalize(light.direction);
    const light_marker m = marker_of_light(scene_, light, lighting_preview_place);
    float px = 0, py = 0;
    preview_point(lighting_preview_place, Point{m.v, m.h}, &px, &py);
    const vec3 back = direction_from_preview_point(scene_, px, py);
    // Within what a whole-pixel marker can say on a 100-pixel sphere.
    EXPECT_GT(vec3_dot(back, light.direction), 0.99f);
  }
}

TEST_F(LightingPaletteTest, AClickReachesThreePixelsBeyondTheSphere) {
  // (74, 58) is the centre, 24 + 50 down and 8 + 50 across. The radius of 50 plus 3 reaches 53, so
  // 54 misses.
  const Point centre{74, 58};
  EXPECT_TRUE(on_preview_sphere(lighting_preview_place, centre));
  EXPECT_TRUE(on_preview_sphere(lighting_preview_place, Point{centre.v, int16_t(centre.h + 53)}));
  EXPECT_FALSE(on_preview_sphere(lighting_preview_place, Point{centre.v, int16_t(centre.h + 54)}));
  EXPECT_FALSE(on_preview_sphere(lighting_preview_place, Point{24, 8}));  // the corner
}

TEST_F(LightingPaletteTest, MarkersArePickedAndEachClickBesideAddsUpToTen) {
  // Markers must be placed before light_marker_at can pick. The centre holds light 0 and (90, 90)
  // holds none.
  ASSERT_NE(place_light_markers(scene_, lighting_preview_place), nullptr);
  EXPECT_EQ(light_marker_at(scene_, Point{74, 58}), 0);
  EXPECT_EQ(light_marker_at(scene_, Point{90, 90}), -1);
  scene_->light_limit = 10;
  // Each call adds a light until light_limit 10 is reached. The newest light becomes current, with
  // the same intensity and red as light 0.
  int added = 0;
  while (add_light_at_preview_point(scene_, 0.3f, -0.2f)) ++added;
  EXPECT_EQ(added, 9);
  EXPECT_EQ(scene_->light_count, 10);
  EXPECT_EQ(scene_->current_light, 9);
  EXPECT_FLOAT_EQ(scene_->lights[9].intensity, 0.8f);
  EXPECT_FLOAT_EQ(scene_->lights[9].light_color[0], 1.0f);
}

TEST_F(LightingPaletteTest, ThePreviewIsTransparentBeyondTheDisc) {
  std::vector<uint32_t> pixels(21 * 21, 0x12345678u);
  // The row stride of 21 equals the width. Outside the disc the 0x12345678 fill becomes
  // 0xFF000000, while the lit centre has a top byte of 0 but is not all zero.
  render_preview_sphere(scene_, pixels.data(), 21, 21, 21);
  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_EQ(pixels[10 * 21 + 10] >> 24, 0u);
  EXPECT_NE(pixels[10 * 21 + 10], 0u);  // lit head-on
}

TEST_F(LightingPaletteTest, SliderValuesAndWhatTheyNeed) {
  scene_->preview_scale_fixed = 1638;
  scene_->lights[0].exponent_steps = 3;
  // Brightness reads preview_scale_fixed times 16, intensity reads 0.8 as a rounded Fixed, and
  // highlight size reads exponent_steps in the integer half.
  EXPECT_EQ(lighting_slider_value(scene_, preview_brightness_slider), 1638 * 16);
  EXPECT_EQ(lighting_slider_value(scene_, intensity_slider), Fixed(0.8 * 65536 + 0.5));
  EXPECT_EQ(lighting_slider_value(scene_, second_intensity_slider), lighting_slider_value(scene_, intensity_slider));
  EXPECT_EQ(lighting_slider_value(scene_, second_highlight_size_slider), 3 << 16);

  // 5 + 40000/65536 is about 5.61 and is stored as 6. 1 << 15 is 0.5 for every ambient part.
  // 131072 / 16 gives 8192.
  ASSERT_TRUE(set_lighting_from_slider(scene_, second_highlight_size_slider, (5 << 16) + 40000));
  EXPECT_EQ(scene_->lights[0].exponent_steps, 6);  // rounded
  ASSERT_TRUE(set_lighting_from_slider(scene_, ambient_slider, 1 << 15));
  for (float a : scene_->ambient) EXPECT_FLOAT_EQ(a, 0.5f);
  ASSERT_TRUE(set_lighting_from_slider(scene_, preview_brightness_slider, 4096 * 16 * 2));
  EXPECT_EQ(scene_->preview_scale_fixed, 8192);

  // Without a table the light sliders do nothing; the ambient one still works.
  Ptr table = scene_->shading_table;
  // Without a shading table the light sliders refuse. With no lights the brightness slider refuses
  // as well.
  scene_->shading_table = nullptr;
  EXPECT_FALSE(set_lighting_from_slider(scene_, intensity_slider, 1 << 16));
  EXPECT_TRUE(set_lighting_from_slider(scene_, ambient_slider, 1 << 16));
  scene_->shading_table = table;
  scene_->light_count = 0;
  EXPECT_FALSE(set_lighting_from_slider(scene_, preview_brightness_slider, 1 << 16));
}

}  // namespace
