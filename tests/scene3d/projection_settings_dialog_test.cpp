// The projection settings dialog on a headless screen: a drag in the model window moves the
// texture while the dialog is up; OK keeps what the drags did and Cancel puts every slot back.
#include "scene3d/dialogs/projection_settings_dialog.h"

#include "headless_dialogs.h"
#include "imagestore/image/image_record.h"
#include "primitives_fixture.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_projection.h"

namespace {

constexpr Rect model_content = {300, 20, 400, 120};  // global, the view's 100 x 100 pixels

// A sphere whose colour channel shows a spherical texture, in a plain window that stands for its
// model window.
class ProjectionSettingsDialog : public PrimitivesTest {
 protected:
  void SetUp() override {
    PrimitivesTest::SetUp();
    dialogs_.open();
    install_renderer();
    render_hooks = {};
    ASSERT_TRUE(new_sphere_model(5 << 16, 100, 100, 1));
    scene_record* scene = current_scene();
    scene->objects[1].channel_slot[0] = 0;
    scene->objects[1].channel_uv_set[0] = 0;
    texture_slot& slot = scene->texture_slots[0];
    slot.projection = projection_spherical;
    slot.image = &texture_;
    slot.axis_u = {1, 0, 0}, slot.axis_v = {0, 1, 0}, slot.axis_w = {0, 0, 1};
    slot.u_scale = slot.v_scale = 80;
    fill_projected_uvs();
    WindowPtr window = NewCWindow(nullptr, &model_content, reinterpret_cast<const unsigned char*>("\x05Model"), true,
                                  documentProc, in_front_of_all, false, 0);
    scene->window = reinterpret_cast<WindowRecord*>(window);
  }
  void TearDown() override {
    current_scene()->window = nullptr;
    free_shading_tables();
    dialogs_.close();
    PrimitivesTest::TearDown();
  }
  // A drag in the model window from one view pixel to another.
  static void drag(Point from, Point to) {
    const host_input_kind kinds[] = {host_input_kind::mouse_down, host_input_kind::mouse_moved,
                                     host_input_kind::mouse_up};
    const Point points[] = {from, to, to};
    for (int i = 0; i < 3; ++i) {
      host_input input = {};
      input.kind = kinds[i];
      input.where = {int16_t(model_content.top + points[i].v), int16_t(model_content.left + points[i].h)};
      headless_push_input(input);
    }
  }
  static texture_slot& slot() { return current_scene()->texture_slots[0]; }

  headless_dialogs dialogs_;
  image_record texture_ = {};
};

TEST_F(ProjectionSettingsDialog, ADragMovesTheTextureUntilCancelPutsItBack) {
  const int32_t gripped_u = current_scene()->view_pixels[50 * 100 + 44].uv[0][0];
  drag({50, 44}, {50, 58});
  headless_dialogs::type_keys("\x1b");
  projection_settings_dialog(0);
  EXPECT_EQ(slot().u_shift, 0.0f);
  EXPECT_EQ(slot().u_scale, 80.0f);

  drag({50, 44}, {50, 58});
  headless_dialogs::type_keys("\r");
  projection_settings_dialog(0);
  EXPECT_NE(slot().u_shift, 0.0f);
  EXPECT_EQ(current_scene()->view_pixels[50 * 100 + 58].uv[0][0], gripped_u);
}

}  // namespace
