// Re-shading after a texture change: the view rows and columns found from the band tables, and
// per row the span from the first to the last pixel that shows a changed texel, wrapped texel
// points included.
#include "scene3d/render/reshading.h"

#include "scene3d/render/render_view.h"
#include "scene3d/render/texture_bands.h"
#include "render_test_fixture.h"
#include "tests/scene3d/fixed_units.h"

namespace {

// An 8 x 6 view drawn into an off-screen port. Object 1 covers rows 1-4, columns 1-6 and shows
// texel (4 x column + 0.5, 4 x row + 0.5) of a tiled 32 x 32 texture on channel 0; pixel (7, 1)
// shows texel (40.5, 8.5), which the tiling brings to (8.5, 8.5). Pixel (4, 2) shows object 2,
// untextured.
class ReshadingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene_ = make_facing_scene(8, 6, 8);
    open_view_port(8, 6);
    flat_table({0, 4096, 4096, 4096});
    for (int16_t& a : scene_->ambient_fixed) a = 0;
    for (int m : {0, 1}) {
      scene_->materials[m].diffuse_fixed = 4096;
      scene_->materials[m].highlight_fixed = 0;
    }
    set_material_colour(0x0000FF);
    texture_.source.wrap_on = 1;
    texture_.source.wrap_kind = wrap_tile;
    fill_texture(0x00FF0000);
    texture_slot& slot = scene_->texture_slots[0];
    slot.image = texture_.image();
    slot.projection = projection_mesh_uv;
    scene_->objects[1].channel_slot[0] = 0;
    scene_->objects[1].channel_uv_set[0] = 0;
    scene_->objects[2].material = 1;
    for (int16_t row = 1; row <= 4; ++row)
      for (int16_t column = 1; column <= 6; ++column) show(column, row, 4 * column, 4 * row);
    show(7, 1, 40, 8);
    pixel(scene_, 4, 2).object = 2;
    current_map_channel = 0;
    mark_visible_texture_bands(0);
    render_view_rect(scene_, Rect{0, 0, 6, 8});
  }
  void show(int16_t column, int16_t row, int32_t u, int32_t v) {
    view_pixel_record& p = pixel(scene_, column, row);
    p.object = 1;
    p.normal_x = p.normal_y = 0;
    p.uv[0][0] = u * one + one / 2;
    p.uv[0][1] = v * one + one / 2;
  }
  void fill_texture(uint32_t colour) {
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) texture_.at(x, y) = colour;
  }
  void set_material_colour(uint32_t rgb) {
    int16_t* c = scene_->materials[1].color_fixed;
    c[0] = int16_t(((rgb >> 16) & 255) * 16);
    c[1] = int16_t(((rgb >> 8) & 255) * 16);
    c[2] = int16_t((rgb & 255) * 16);
  }

  scene_record* scene_ = nullptr;
  array_texture texture_{32, 32};
};

TEST_F(ReshadingTest, ViewRectangleComesFromTheBandsThatMayShowTheTexels) {
  struct case_ {
    Rect texels;
    bool found;
    Rect view;
  };
  const case_ cases[] = {
      {{8, 8, 9, 13}, true, {1, 2, 3, 8}},    // rows 1 (the tiled pixel) and 2; columns 2, 3 and 7
      {{16, 4, 17, 5}, true, {4, 1, 5, 2}},   // one texel: pixel (1, 4)
      {{40, 40, 41, 41}, false, {}},          // texels no pixel shows
  };
  for (const case_& c : cases) {
    Rect view{};
    ASSERT_EQ(view_rect_of_texture_rect(c.texels, &view), c.found) << c.texels.left;
    if (!c.found) continue;
    EXPECT_EQ(view.top, c.view.top) << c.texels.left;
    EXPECT_EQ(view.left, c.view.left) << c.texels.left;
    EXPECT_EQ(view.bottom, c.view.bottom) << c.texels.left;
    EXPECT_EQ(view.right, c.view.right) << c.texels.left;
  }
}

TEST_F(ReshadingTest, EachRowIsShadedFromItsFirstToItsLastPixelShowingAChangedTexel) {
  const uint32_t before = shown(2, 2), untextured_before = shown(4, 2);
  fill_texture(0x0000FF00);
  set_material_colour(0xFF0000);
  // Texels u 8..20, v 8: row 2 columns 2, 3 and 5 (column 4 between them is object 2), and the
  // tiled pixel (7, 1).
  rerender_texture_rect(0, Rect{8, 8, 9, 21});
  for (int16_t row = 0; row < 6; ++row) {
    for (int16_t column = 0; column < 8; ++column) {
      const bool shaded = (row == 2 && column >= 2 && column <= 5) || (row == 1 && column == 7);
      if (column == 4 && row == 2) {
        EXPECT_NE(shown(column, row), untextured_before) << "inside the span, shaded too";
      } else if (shaded) {
        EXPECT_NE(shown(column, row), before) << column << "," << row;
        EXPECT_EQ(shown(column, row), shown(2, 2)) << column << "," << row;
      } else if (pixel(scene_, column, row).object == 1) {
        EXPECT_EQ(shown(column, row), before) << column << "," << row;
      }
    }
  }
  // Texels that no pixel shows, a slot without image and no map channel: nothing is shaded.
  const uint32_t after = shown(2, 2);
  fill_texture(0x00808080);
  rerender_texture_rect(0, Rect{40, 40, 41, 41});
  rerender_texture_rect(1, Rect{0, 0, 32, 32});
  current_map_channel = -1;
  rerender_texture_rect(0, Rect{0, 0, 32, 32});
  EXPECT_EQ(shown(2, 2), after);
}

}  // namespace
