#include <cmath>
#include <vector>

#include "scene3d/camera.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/shading_tables.h"
#include "render_test_fixture.h"

namespace {

class ShadingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene_ = make_facing_scene(4, 3, 2);  // 2 pixels a unit
  }

  void add_light(vec3 direction, uint16_t steps, float intensity = 1) {
    const float white[3] = {1, 1, 1};
    light_record& light = scene_->lights[scene_->light_count++];
    light = {0, steps, intensity, direction, {white[0], white[1], white[2]}};
  }

  uint32_t shade(int32_t column, int32_t row) {
    view_pixel_record* p = &pixel(scene_, column, row);
    const int32_t w = scene_->pixel_width;
    return shade_view_pixel(scene_, row, column, row > 0 ? p - w : nullptr, p,
                            row < scene_->pixel_height - 1 ? p + w : nullptr);
  }

  scene_record* scene_ = nullptr;
};

TEST_F(ShadingTest, DiffuseAndHighlightOfOneNormal) {
  add_light({0, 0, 1}, 0);  // travels along the view: lights what faces the viewer
  shading_entry e = shade_normal(scene_, {0, 0, 1});
  EXPECT_EQ(e.red, 4096);
  EXPECT_EQ(e.specular, 4096);

  // 60 degrees off: diffuse cos 60; highlight cos^2 of the half-angle, squared k times.
  const vec3 tilted{std::sqrt(0.75f), 0, 0.5f};
  e = shade_normal(scene_, tilted);
  EXPECT_NEAR(e.red, 2048, 1);
  EXPECT_NEAR(e.specular, 1024, 1);
  scene_->lights[0].exponent_steps = 2;
  EXPECT_NEAR(shade_normal(scene_, tilted).specular, 16, 1);  // 0.25^4
  scene_->lights[0].exponent_steps = 40;                      // underflows to 0, not a denormal
  EXPECT_EQ(shade_normal(scene_, tilted).specular, 0);

  // At 90 degrees the diffuse term is 0; facing away there is neither.
  scene_->lights[0].exponent_steps = 4;
  e = shade_normal(scene_, {1, 0, 0});
  EXPECT_EQ(e.red, 0);
  e = shade_normal(scene_, {0, 0, -1});
  EXPECT_EQ(e.red, 0);
  EXPECT_EQ(e.specular, 0);

  // The scale and the light's colour and intensity.
  scene_->lighting_scale = 0.5f;
  scene_->lights[0].light_color[1] = 0.25f;
  scene_->lights[0].intensity = 2;
  e = shade_normal(scene_, {0, 0, 1});
  EXPECT_EQ(e.red, 4096);
  EXPECT_EQ(e.green, 1024);
  EXPECT_EQ(e.specular, 4096);
}

TEST_F(ShadingTest, TableCellsAndLookup) {
  add_light({0.6f, 0, 0.8f}, 4);
  rebuild_shading();
  ASSERT_NE(scene_->shading_table, nullptr);
  ASSERT_NE(bump_factor_table(), nullptr);
  EXPECT_EQ(scene_->shading_half, 64);
  EXPECT_EQ(scene_->ambient_fixed[0], int16_t(0.01f * 4096));
  const auto* table = reinterpret_cast<const shading_entry*>(scene_->shading_table);
  // Centre cell: the normal facing the viewer; a corner: the horizontal normal that way.
  const shading_entry centre = shade_normal(scene_, {0, 0, 1});
  EXPECT_EQ(table[64 * 129 + 64].red, centre.red);
  const float r = std::sqrt(0.5f);
  EXPECT_EQ(table[0].red, shade_normal(scene_, {-r, -r, 0}).red);
  EXPECT_EQ(table[128].red, shade_normal(scene_, {r, -r, 0}).red);

  const shading_entry looked = lookup_shading(scene_, table, 0, 0);
  EXPECT_EQ(looked.red, centre.red);
  EXPECT_EQ(lookup_bump_factors(0, 0).t0, 4096);  // trunc(nz x 4096) for the unit normal

  // nx = 4096 uses the last cell with fraction 4095.
  std::vector<shading_entry> ramp(9);
  for (int i = 0; i < 9; ++i) ramp[i] = {int16_t(i % 3 * 1000), 0, 0, 0};
  scene_->shading_size = 3;
  scene_->shading_half = 1;
  EXPECT_EQ(lookup_shading(scene_, ramp.data(), 4096, 0).specular, 1000 + (1000 * 4095 >> 12));
  EXPECT_EQ(lookup_shading(scene_, ramp.data(), -4096, 0).specular, 0);
  EXPECT_EQ(lookup_shading(scene_, ramp.data(), 2048, 0).specular, 1500);
}

TEST_F(ShadingTest, NoMemoryLeavesTheSceneWithoutATable) {
  add_light({0, 0, 1}, 4);
  heap_budget_set(heap_bytes_in_use() + 1000);
  rebuild_shading();
  EXPECT_EQ(scene_->shading_table, nullptr);
}

TEST_F(ShadingTest, PixelColourFromMaterialAmbientAndLight) {
  flat_table({0, 4096, 4096, 4096});
  material_record& m = scene_->materials[0];
  m.diffuse_fixed = 2000;
  m.highlight_fixed = 0;
  m.color_fixed[0] = 4096;
  m.color_fixed[1] = 2048;
  m.color_fixed[2] = 0;
  for (int16_t& a : scene_->ambient_fixed) a = 400;
  pixel(scene_, 1, 1).object = 1;
  const auto byte = [](int32_t x) { return uint32_t(std::clamp((x * 255 + 2048) >> 12, 0, 255)); };
  EXPECT_EQ(shade(1, 1), byte(2400) << 16 | byte(1200) << 8);
  m.diffuse_fixed = 0;  // only the ambient term
  EXPECT_EQ(shade(1, 1), byte(400) << 16 | byte(200) << 8);

  // The highlight is added to every component; above 255 clamps to 255, below 0 to 0.
  flat_table({4096, 4096, 4096, 4096});
  m.highlight_fixed = 8192;
  for (int16_t& a : scene_->ambient_fixed) a = -9000;
  EXPECT_EQ(shade(1, 1), byte(-4500 + 8192) << 8 | 0xFFu);

  // Unlit: the colour as it is.
  scene_->unlit_option = 1;
  EXPECT_EQ(shade(1, 1), 0xFF8000u);

  // Background: the scene's colour with mask byte 0xFF.
  scene_->background_color = 0x102030;
  EXPECT_EQ(shade(0, 0), 0xFF102030u);
  pixel(scene_, 0, 0).object = 250;  // past the object table: background too
  EXPECT_EQ(shade(0, 0), 0xFF102030u);
  pixel(scene_, 0, 0).object = 0;
  EXPECT_EQ(shade_view_pixel_quick(scene_, 0, 0, nullptr, &pixel(scene_, 0, 0), nullptr), 0xFF102030u);
}

TEST_F(ShadingTest, QuickShadingIgnoresColourAndTextures) {
  flat_table({1000, 4096, 2048, 0});
  material_record& m = scene_->materials[0];
  m.diffuse_fixed = 2048;
  m.highlight_fixed = 4096;
  m.color_fixed[0] = m.color_fixed[1] = m.color_fixed[2] = 0;
  for (int16_t& a : scene_->ambient_fixed) a = 100;
  pixel(scene_, 1, 1).object = 1;
  const auto byte = [](int32_t x) { return uint32_t(std::clamp((x * 255 + 2048) >> 12, 0, 255)); };
  EXPECT_EQ(shade_view_pixel_quick(scene_, 1, 1, nullptr, &pixel(scene_, 1, 1), nullptr),
            byte(2048 + 100 + 1000) << 16 | byte(1024 + 100 + 1000) << 8 | byte(100 + 1000));
}

TEST_F(ShadingTest, TexturesReflectionAndGlow) {
  flat_table({0, 4096, 4096, 4096});
  material_record& m = scene_->materials[0];
  m.diffuse_fixed = 4096 - 400;
  m.highlight_fixed = 0;
  for (int16_t& a : scene_->ambient_fixed) a = 400;
  array_texture colour(4, 4), glow(4, 4), environment(4, 4);
  for (uint32_t& t : colour.grids[0]) t = 0x00FF0000;
  for (uint32_t& t : glow.grids[0]) t = 0x00000040;
  for (uint32_t& t : environment.grids[0]) t = 0x0000FF00;
  scene_->texture_slots[1].image = colour.image();
  scene_->texture_slots[2].image = glow.image();
  object_record& o = scene_->objects[1];
  o.channel_slot[channel_colour] = 1;
  o.channel_uv_set[channel_colour] = 0;
  o.channel_slot[channel_glow] = 2;
  o.channel_uv_set[channel_glow] = 3;
  view_pixel_record& p = pixel(scene_, 1, 1);
  p.object = 1;
  p.uv[0][0] = p.uv[0][1] = p.uv[3][0] = p.uv[3][1] = 65536 + 32768;
  // Red texture, lit at full strength (4080 -> 254), plus glow 0x40 (1024 -> 64) in blue.
  EXPECT_EQ(shade(1, 1), 0xFE0040u);

  // Full reflectivity replaces the colour by the environment's.
  scene_->reflection_image = environment.image();
  m.reflectivity_fixed = 4096;
  EXPECT_EQ(shade(1, 1), 0x00FE40u);
  m.reflectivity_fixed = 0;  // none: the environment is skipped
  EXPECT_EQ(shade(1, 1), 0xFE0040u);
}

TEST_F(ShadingTest, OutlineRingAroundSelectedObjects) {
  // Object 1 at (1, 1), selected; object 2 at (2, 1); background elsewhere.
  flat_table({0, 4096, 4096, 4096});
  pixel(scene_, 1, 1).object = 1;
  pixel(scene_, 2, 1).object = 2;
  scene_->objects[1].selected = 1;
  const char* expected[] = {".x..", "x.x.", ".x.."};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 4; ++c) {
      view_pixel_record* p = &pixel(scene_, c, r);
      const uint32_t colour = shade_view_pixel_outlined(scene_, r, c, r > 0 ? p - 4 : nullptr, p,
                                                        r < 2 ? p + 4 : nullptr);
      const bool ring = expected[r][c] == 'x';
      EXPECT_EQ(colour == 0xFF0000u, ring) << r << "," << c;
      EXPECT_EQ((p->mark & 0x80) != 0, ring) << r << "," << c;
    }
  }
  scene_->objects[1].selected = 0;
  view_pixel_record* p = &pixel(scene_, 2, 1);
  shade_view_pixel_outlined(scene_, 1, 2, p - 4, p, p + 4);
  EXPECT_EQ(p->mark & 0x80, 0);
}

TEST_F(ShadingTest, RenderModes) {
  EXPECT_EQ(scene_render_proc(scene_), shade_view_pixel_outlined);  // a new scene's
  set_view_render_proc(scene_, render_full);
  EXPECT_EQ(scene_render_proc(scene_), shade_view_pixel);
  set_view_render_proc(scene_, render_quick);
  set_view_render_proc(scene_, 3);
  EXPECT_EQ(scene_render_proc(scene_), shade_view_pixel_quick);
}

TEST_F(ShadingTest, BumpTiltsByTheHeightDifferenceWithANeighbour) {
  add_light({0, 0, 1}, 4);
  rebuild_shading();  // the bump factors
  array_texture bump(5, 3);  // wider than the view: no clamped column is read
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 5; ++c) bump.at(c, r) = 0x010101u * uint32_t(c * 50);
  scene_->texture_slots[4].image = bump.image();
  scene_->texture_slots[4].amount_fixed = 2048;
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      view_pixel_record& p = pixel(scene_, c, r);
      p.object = c >= 2 ? 1 : 3;
      p.uv[0][0] = c * 65536 + 32768;
      p.uv[0][1] = r * 65536 + 32768;
    }
  pixel(scene_, 0, 1).object = 2;  // alone
  const auto normal = [&](int32_t c, int32_t r) {
    view_pixel_record* p = &pixel(scene_, c, r);
    int32_t nx, ny;
    bump_normal(scene_, r, c, r > 0 ? p - 4 : nullptr, p, r < 2 ? p + 4 : nullptr, 4, 0, nx, ny);
    return std::pair{nx, ny};
  };
  // 2 pixels a unit: k = 256; du = 50 x 128 -> (6400 x 256) >> 15 = 50; (2048 x 50) >> 12 = 25.
  EXPECT_EQ(normal(2, 1), std::pair(25, 0));
  EXPECT_EQ(normal(3, 1), std::pair(25, 0));  // the right edge uses the left neighbour
  EXPECT_EQ(normal(0, 1), std::pair(0, 0));   // an isolated pixel keeps its normal
}

}  // namespace
