/*
 * Checks lighting on a 64 x 64 scene facing a sphere, lit by one white light that SetUp adds for
 * each test. Rendered pixels are compared with colours worked out in floating point from
 * shade_normal, and the preview sphere is compared against its shading table. Other tests check
 * the byte layout and round trip of encoded lighting sets, storing and loading named sets in a
 * temporary preferences resource file, deleting and recolouring lights, and adding a light at a
 * clicked view point. Call open_preferences before storing or loading sets so the preferences hook
 * points at the new file; TearDown closes the file and removes its folder.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "scene3d/camera.h"
#include "scene3d/render/lighting_commands.h"
#include "scene3d/render/lighting_sets.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/render_view.h"
#include "render_test_fixture.h"
#include "toolbox/resources.h"

namespace {

class LightingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene_ = make_facing_scene(64, 64, 2.5f);
    const float white[3] = {1, 1, 1};
    // The direction is already unit length: 0.09 + 0.16 + 0.75 = 1.
    add_scene_light(1, {0.3f, 0.4f, 0.8660254f}, white);
  }
  void TearDown() override {
    // preferences_ stays -1 unless open_preferences opened a file, so tests without one close
    // nothing.
    if (preferences_ > 0) CloseResFile(preferences_);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    RenderTest::TearDown();
  }

  // A fresh preferences file that the lighting sets go to.
  void open_preferences() {
    char pattern[] = "/tmp/tarnwick-emap-XXXXXX";
    // mkdtemp makes a uniquely named directory, writing the name over the XXXXXX in place.
    folder_ = mkdtemp(pattern);
    ASSERT_EQ(create_resource_file_at(folder_ + "/prefs"), noErr);
    preferences_ = open_resource_file_at(folder_ + "/prefs", fsRdWrPerm);
    ASSERT_GT(preferences_, 0);
    // The hook lambda captures nothing, so it reads the file number from a static; each call to
    // open_preferences overwrites it.
    static int16_t file;
    file = preferences_;
    render_hooks.preferences_file = [] { return file; };
  }

  // A sphere of radius 1 around the origin, normals pointing out.
  void add_sphere(int rings) {
    const float pi = 3.14159265f;
    const auto at = [&](int i, int j) {
      const float theta = pi * float(i) / float(rings), phi = pi * float(j) / float(rings);
      return vec3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    };
    // Latitude runs over rings steps of theta from 0 to pi and longitude over 2 * rings steps of
    // phi. Each quad is split into two triangles, so 48 rings give 48 x 96 x 2 = 9216 triangles.
    for (int i = 0; i < rings; ++i) {
      for (int j = 0; j < 2 * rings; ++j) {
        const vec3 quad[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
        static constexpr int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& corners : halves) {
          triangle_record t{};
          t.object = 1;
          // On a unit sphere the position is also the outward normal.
          for (int k = 0; k < 3; ++k) t.position[k] = t.vertex_normal[k] = quad[corners[k]];
          ASSERT_EQ(add_triangle(t), 0);
        }
      }
    }
  }

  // The expected colour of a unit view normal, worked in floating point from the lights.
  uint32_t expected_colour(const vec3& n) {
    const shading_entry e = shade_normal(scene_, n);
    const material_record& m = scene_->materials[0];
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) {
      // Table entries, material colours and highlights use 4096 for 1. The channel value is scaled
      // to 0..255, clamped and rounded by adding 0.5, and packed red first as 0xRRGGBB.
      const double value = (e.red / 4096.0 * m.diffuse + scene_->ambient[c]) * (m.color_fixed[c] / 4096.0) +
                           e.specular / 4096.0 * m.highlight;
      pixel = pixel << 8 | uint32_t(std::clamp(value * 255, 0.0, 255.0) + 0.5);
    }
    return pixel;
  }

  static int channel_difference(uint32_t a, uint32_t b) {
    int worst = 0;
    // Only the three low bytes are compared; the top byte is ignored.
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return worst;
  }

  scene_record* scene_ = nullptr;
  std::string folder_;
  int16_t preferences_ = -1;
};

TEST_F(LightingTest, GoldenLitSphere) {
  add_sphere(48);
  clear_view_pixels(scene_);
  rasterize_scene();
  rebuild_shading();
  set_view_render_proc(scene_, render_full);

  // The view drawn through the model window's port.
  open_view_port(64, 64);
  render_view();

  // The sphere has radius 1, so its radius on screen is pixels_per_unit.
  const float radius = scene_->camera.pixels_per_unit;  // pixels
  int compared = 0;
  for (int32_t r = 0; r < 64; ++r) {
    for (int32_t c = 0; c < 64; ++c) {
      const float x = (float(c) - scene_->camera.centre_x) / radius;
      // Rows count down from scan_top, so y grows upward as in the world.
      const float y = (scene_->scan_top - float(r) - scene_->camera.centre_y) / radius;
      const float d2 = x * x + y * y;
      // Pixels between 0.9 and 1.1 radii are skipped because the silhouette edge may fall either
      // way there.
      if (d2 > 1.1f * 1.1f) {
        EXPECT_EQ(pixel(scene_, c, r).object, 0) << r << "," << c;
        EXPECT_EQ(shown(c, r), scene_->background_color) << r << "," << c;
      } else if (d2 < 0.9f * 0.9f) {
        ASSERT_EQ(pixel(scene_, c, r).object, 1) << r << "," << c;
        // The front of the sphere (world z < 0, toward the eye) is what is seen.
        EXPECT_NEAR(pixel(scene_, c, r).depth, -std::sqrt(1 - d2), 0.02) << r << "," << c;
        EXPECT_LE(channel_difference(shown(c, r), expected_colour({x, y, std::sqrt(1 - d2)})), 3) << r << "," << c;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1500);
}

TEST_F(LightingTest, PreviewSphereOfATable) {
  rebuild_shading();
  scene_->preview_scale_fixed = 4096;
  std::vector<uint32_t> pixels(33 * 33);
  // Centre 16 and radius 16 pixels, so x = (c - 16) / 16 spans -1..1 and pixel 0 lies outside the
  // disc.
  render_lit_sphere(scene_, reinterpret_cast<const shading_entry*>(scene_->shading_table), scene_->shading_size, 33,
                    33, pixels.data(), 33);
  EXPECT_EQ(pixels[0], 0u);  // outside the disc
  for (int32_t r : {4, 16, 20}) {
    for (int32_t c : {6, 16, 25}) {
      const float x = (c - 16) / 16.0f, y = (16 - r) / 16.0f;
      const shading_entry e = shade_normal(scene_, {x, y, std::sqrt(1 - x * x - y * y)});
      // The table's specular plus red, converted from 4096-based to 0..255, gives the grey
      // expected on every channel.
      const uint32_t grey = uint32_t(std::clamp((e.specular + e.red) * 255 / 4096, 0, 255));
      EXPECT_LE(channel_difference(pixels[r * 33 + c], grey * 0x010101u), 2) << r << "," << c;
    }
  }
}

TEST_F(LightingTest, SetsAreLittleEndianAndRoundTrip) {
  rebuild_shading();
  scene_->lights[0].exponent_steps = 7;
  Handle set = encode_lighting_set(scene_);
  ASSERT_NE(set, nullptr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*set);
  // A 20-byte header, 32 bytes for the single light, and 129 x 129 entries of 8 bytes.
  EXPECT_EQ(GetHandleSize(set), 20 + 32 + 129 * 129 * 8);
  EXPECT_EQ(bytes[0], 129);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 1);     // one light
  EXPECT_EQ(bytes[4], 40);    // ambient 0.01 x 4096 = 40
  // 4096 is 0x1000, so in little-endian order its high byte lands at offset 11.
  EXPECT_EQ(bytes[11], 0x10); // scale 4096
  EXPECT_EQ(bytes[22], 7);    // exponent steps
  float intensity;
  std::memcpy(&intensity, bytes + 24, 4);
  EXPECT_EQ(intensity, 1.0f);

  // Back into a scene with other lights and a table of another size.
  const shading_entry centre = reinterpret_cast<shading_entry*>(scene_->shading_table)[64 * 129 + 64];
  // The scene is given a different light count and a 5 x 5 table, so applying the set must replace
  // both.
  scene_->light_count = 3;
  scene_->shading_size = 5;
  DisposePtr(scene_->shading_table);
  scene_->shading_table = NewPtr(25 * 8);
  ASSERT_TRUE(apply_lighting_set(set));
  EXPECT_EQ(scene_->light_count, 1);
  EXPECT_EQ(scene_->shading_size, 129);
  EXPECT_EQ(scene_->shading_half, 64);
  EXPECT_EQ(scene_->lights[0].exponent_steps, 7);
  EXPECT_FLOAT_EQ(scene_->ambient[0], 40 / 4096.0f);
  EXPECT_EQ(reinterpret_cast<shading_entry*>(scene_->shading_table)[64 * 129 + 64].red, centre.red);

  // Damaged: too short for its table, or too many lights. The scene keeps what it had.
  SetHandleSize(set, 20 + 32 + 100);
  scene_->light_count = 2;
  EXPECT_FALSE(apply_lighting_set(set));
  SetHandleSize(set, 20);
  reinterpret_cast<uint8_t*>(*set)[0] = 2;
  reinterpret_cast<uint8_t*>(*set)[2] = 11;
  EXPECT_FALSE(apply_lighting_set(set));
  // The count of 2 set before the failed applies is kept.
  EXPECT_EQ(scene_->light_count, 2);
  DisposeHandle(set);
}

TEST_F(LightingTest, SaveUnderANameAndLoadIt) {
  open_preferences();
  rebuild_shading();
  // The length byte 0x28 gives a 40-character name.
  const unsigned char long_name[] = "\x28" "A lighting set with a rather long name!!";
  ASSERT_TRUE(store_lighting_set(long_name));
  scene_->lights[0].intensity = 0.5f;
  ASSERT_TRUE(store_lighting_set(long_name));  // replaces the set of that name
  UseResFile(preferences_);
  EXPECT_EQ(Count1Resources(lighting_set_type), 1);
  Str255 cut;
  // Loading by only the first 32 characters succeeds below, so the set is found under that
  // shortened name.
  cut[0] = 32;
  std::memcpy(cut + 1, long_name + 1, 32);

  scene_->lights[0].intensity = 2;
  scene_->light_count = 2;
  const unsigned char missing[] = "\x07Missing";
  EXPECT_FALSE(load_lighting_set(missing));
  EXPECT_EQ(scene_->light_count, 2);
  ASSERT_TRUE(load_lighting_set(cut));
  EXPECT_EQ(scene_->light_count, 1);
  // The 0.5 comes from the second store, which replaced the first.
  EXPECT_EQ(scene_->lights[0].intensity, 0.5f);
}

TEST_F(LightingTest, DeleteAndRecolourTheCurrentLight) {
  rebuild_shading();
  delete_current_light();  // the only light stays
  EXPECT_EQ(scene_->light_count, 1);

  const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
  add_scene_light(1, {1, 0, 0}, red);
  add_scene_light(1, {0, 1, 0}, green);
  // Index 2 is the green light; deleting it leaves the red light as current index 1.
  scene_->current_light = 2;
  EXPECT_TRUE(do_lighting_menu_command(lighting_item_delete_light));
  EXPECT_EQ(scene_->light_count, 2);
  EXPECT_EQ(scene_->current_light, 1);
  EXPECT_EQ(scene_->lights[1].light_color[0], 1);
  EXPECT_EQ(scene_->scene_modified, 1);
  EXPECT_EQ(scene_->lighting_changed, 1);

  // The preset is the red light's colour; choosing pure green changes it to {0, 1, 0}.
  render_hooks.pick_color = [](ConstStr255Param, const RGBColor& preset, RGBColor& chosen) {
    EXPECT_EQ(preset.red, 65535);
    chosen = {0, 65535, 0};
    return true;
  };
  pick_light_color();
  EXPECT_EQ(scene_->lights[1].light_color[1], 1);
  EXPECT_EQ(scene_->lights[1].light_color[0], 0);
  // Item 3 is not handled and gives false.
  EXPECT_FALSE(do_lighting_menu_command(3));
}

TEST_F(LightingTest, LightAddedAtAViewPointLightsItsHighlightThere) {
  rebuild_shading();
  scene_->lights[0].intensity = 0.75f;
  view_pixel_record& p = pixel(scene_, 10, 20);
  p.object = 1;
  p.normal_x = 1200;
  p.normal_y = -800;
  // The point is given row first: {20, 10} reaches column 10, row 20, the pixel set up above.
  add_light_at_view_point({20, 10});
  ASSERT_EQ(scene_->light_count, 2);
  EXPECT_EQ(scene_->current_light, 1);
  const light_record& added = scene_->lights[1];
  EXPECT_EQ(added.intensity, 0.75f);
  // Its half vector with the view lies along the clicked normal.
  const float nx = 1200 / 4096.0f, ny = -800 / 4096.0f;
  const vec3 normal{nx, ny, std::sqrt(1 - nx * nx - ny * ny)};
  vec3 half = added.direction + scene_->camera.view_dir;
  vec3_normalize(half);
  EXPECT_NEAR(vec3_dot(half, normal), 1, 1e-4);

  // Pixel (0, 0) has object 0, so no light is added.
  add_light_at_view_point({0, 0});  // background: nothing
  EXPECT_EQ(scene_->light_count, 2);
}

}  // namespace
