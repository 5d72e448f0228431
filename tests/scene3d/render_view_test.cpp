/*
 * Tests how the model view is shaded into its off-screen port. Covered are a full render, drawing
 * and removing the selection outline, and shading one rectangle again on its own. The fixture
 * gives pixel (2,1) object 1. That object's material is pure red and fully diffuse, with no
 * highlight and no ambient, so it shows 0xFF0000 against the 0x000040 background.
 */
#include "scene3d/render/render_view.h"

#include "scene3d/render/render_procs.h"
#include "render_test_fixture.h"

namespace {

// A 6 x 4 view drawn into the off-screen port that stands for the model window.
class ViewTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene_ = make_facing_scene(6, 4, 6);
    open_view_port(6, 4);
    flat_table({0, 4096, 4096, 4096});
    material_record& m = scene_->materials[0];
    m.diffuse_fixed = 4096;
    m.highlight_fixed = 0;
    for (int16_t& a : scene_->ambient_fixed) a = 0;
    m.color_fixed[0] = 4096;
    m.color_fixed[1] = m.color_fixed[2] = 0;
    pixel(scene_, 2, 1).object = 1;
    scene_->background_color = 0x000040;
  }

  scene_record* scene_ = nullptr;
};

TEST_F(ViewTest, SelectionOutlineComesAndGoes) {
  render_view();
  EXPECT_EQ(shown(2, 1), 0xFF0000u);  // the object, red
  EXPECT_EQ(shown(2, 0), 0x000040u);

  scene_->objects[1].selected = 1;
  redraw_selection_outline();
  // These are the four neighbours of (2,1): above, left, right and below. Each must show red and
  // carry bit 0x80 in its mark, while the non-adjacent (0,0) keeps the background.
  for (auto [c, r] : {std::pair{2, 0}, {1, 1}, {3, 1}, {2, 2}}) {
    EXPECT_EQ(shown(c, r), 0xFF0000u) << c << "," << r;
    EXPECT_NE(pixel(scene_, c, r).mark & 0x80, 0);
  }
  EXPECT_EQ(shown(0, 0), 0x000040u);

  // Once the flag is cleared, the same call takes the outline off, clearing both the colour and
  // the mark bit.
  scene_->objects[1].selected = 0;
  redraw_selection_outline();
  EXPECT_EQ(shown(2, 0), 0x000040u);
  EXPECT_EQ(pixel(scene_, 2, 0).mark & 0x80, 0);
}

TEST_F(ViewTest, RectangleIsShadedAgainAlone) {
  render_view();
  scene_->background_color = 0x004000;
  // Only (1,1) and (2,1) lie inside, so (1,1) takes the new green background and the object stays
  // red. (3,1) and (1,0) keep the old 0x000040.
  render_view_rect(scene_, Rect{1, 1, 3, 3});  // rows 1-2, columns 1-2
  EXPECT_EQ(shown(1, 1), 0x004000u);
  EXPECT_EQ(shown(2, 1), 0xFF0000u);
  EXPECT_EQ(shown(3, 1), 0x000040u);
  EXPECT_EQ(shown(1, 0), 0x000040u);

  // Without a shading table nothing is drawn.
  scene_->shading_table = nullptr;
  scene_->background_color = 0x400000;
  render_view();
  // (0,0) still shows the first render's colour rather than 0x400000.
  EXPECT_EQ(shown(0, 0), 0x000040u);
}

}  // namespace
