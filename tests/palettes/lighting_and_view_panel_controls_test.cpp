// The lighting page's preview sphere under the mouse (a click beside it, a wobble on a marker, a
// marker dragged, clicks with the markers hidden) and the 3D view panel's read-outs of the
// selected object, and the two pairs of sliders that show one value each, on a palette window of
// the headless screen with a scene of one light.
#include <string>
#include <utility>

#include "palettes/lighting_controls.h"
#include "palettes/view_panel_controls.h"
#include "scene3d/camera.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "tests/palettes/palette_window_fixture.h"
#include "toolbox/events/events.h"
#include "toolbox/resources.h"

namespace {

constexpr Rect lighting_sphere_rect{24, 8, 124, 108};
constexpr Point lighting_sphere_centre{74, 58};

class LightingAndViewPanelControls : public PaletteWindow {
 protected:
  void SetUp() override {
    PaletteWindow::SetUp();
    events_reset();
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(resources_, 0);
    scene_hooks = {};
    install_renderer();
    render_hooks = {};
    static const unsigned char name[] = "\x05Model";
    ASSERT_EQ(new_scene(2, 2, 32, 32, 0, 0, 0, name), scene_made);
    scene_ = current_scene();
    ASSERT_EQ(set_camera(vec3{0, 0, 10}, vec3{0, 0, 0}, vec3{0, 1, 0}), camera_set);
    const float white[3] = {1, 1, 1};
    add_scene_light(0.8f, {0, 0, 1}, white);  // its marker at the sphere's centre
    rebuild_shading();
    scene_->lighting_option = 1;
    preview_ = add_object(palette_->objects, 7, lighting_sphere_rect, kind_masked_24_bit);
    preview_->masked_24_bit.first.pic = pic(100, 100);
    register_lighting_controls();
    register_view_panel_controls();
  }
  void TearDown() override {
    preview_->masked_24_bit.first.pic = nullptr;
    while (!ring_is_empty(&scene_list)) dispose_scene_record(reinterpret_cast<scene_record*>(scene_list.next));
    set_current_scene(nullptr);
    scene_hooks = {};
    render_hooks = {};
    CloseResFile(resources_);
    events_reset();
    PaletteWindow::TearDown();
  }

  // A press on the preview at from, the mouse then moved through the path and released at its
  // end; what the preview's click procedure answered.
  bool click_preview(Point from, std::initializer_list<Point> path = {}) {
    SetPort(palette_->window);
    auto global = [](Point p) {
      LocalToGlobal(&p);
      return p;
    };
    Point last = from;
    headless_push_input({host_input_kind::mouse_down, global(from), 0, 0, 0, 0, 0, {}});
    for (Point p : path) {
      headless_push_input({host_input_kind::mouse_moved, global(p), 0, 0, 0, 0, 0, {}});
      last = p;
    }
    headless_push_input({host_input_kind::mouse_up, global(last), 0, 0, 0, 0, 0, {}});
    EventRecord down{};
    while (!GetNextEvent(mDownMask, &down)) {
    }
    GlobalToLocal(&down.where);
    const bool taken = lighting_preview_click(preview_, &down);
    while (WaitMouseUp()) {  // the release, when the procedure did not track the mouse to it
    }
    return taken;
  }

  static std::string readout(int16_t n) {
    unsigned char text[64] = {};
    palette_tables.text_format_procs[n](text);
    return {reinterpret_cast<const char*>(text + 1), text[0]};
  }

  short resources_ = 0;
  scene_record* scene_ = nullptr;
  palette_object* preview_ = nullptr;
};

TEST_F(LightingAndViewPanelControls, AClickOffTheSphereDoesNothingAndOneBesideAMarkerAddsALight) {
  EXPECT_FALSE(click_preview(Point{26, 10}));  // a corner of the preview, beyond the disc and its 3 pixels
  EXPECT_EQ(scene_->light_count, 1);
  EXPECT_EQ(scene_->scene_modified, 0);
  EXPECT_TRUE(click_preview(Point{50, 80}));
  EXPECT_EQ(scene_->light_count, 2);
  EXPECT_EQ(scene_->current_light, 1);
  EXPECT_EQ(scene_->scene_modified, 1);
}

TEST_F(LightingAndViewPanelControls, AOnePixelWobbleOnAMarkerOnlyPicksItsLightAndADragTurnsIt) {
  ASSERT_TRUE(click_preview(Point{50, 80}));
  const vec3 first = scene_->lights[0].direction, second = scene_->lights[1].direction;
  const Point c = lighting_sphere_centre;
  EXPECT_TRUE(click_preview(c, {Point{int16_t(c.v + 1), int16_t(c.h + 1)}, Point{c.v, int16_t(c.h - 1)}}));
  EXPECT_EQ(scene_->current_light, 0);
  EXPECT_EQ(scene_->light_count, 2);
  EXPECT_EQ(scene_->lights[0].direction.x, first.x);
  EXPECT_EQ(scene_->lights[0].direction.y, first.y);
  EXPECT_EQ(scene_->lighting_option, 1);
  EXPECT_TRUE(click_preview(c, {Point{c.v, int16_t(c.h + 10)}, Point{c.v, int16_t(c.h + 30)}}));
  EXPECT_EQ(scene_->current_light, 0);
  EXPECT_EQ(scene_->light_count, 2);
  EXPECT_GT(scene_->lights[0].direction.x * scene_->camera.right.x, 0.3f);  // turned toward the right
  EXPECT_EQ(scene_->lights[1].direction.x, second.x);
  EXPECT_EQ(scene_->lighting_option, 1);  // the markers shown again after the drag
}

TEST_F(LightingAndViewPanelControls, WithTheMarkersHiddenEveryClickAddsALightUpToTen) {
  scene_->lighting_option = 0;
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(click_preview(lighting_sphere_centre));
  EXPECT_EQ(scene_->light_count, 10);
  EXPECT_EQ(scene_->current_light, 9);
}

// The lighting page shows the current light's intensity and highlight size twice: what either
// slider sets, the other shows, and both follow the scene.
TEST_F(LightingAndViewPanelControls, BothIntensitySlidersAndBothHighlightSlidersFollowEachOther) {
  for (auto [first, second] : {std::pair<int16_t, int16_t>{60, 68}, {61, 69}}) {
    dialog_slider a{}, b{};
    palette_tables.slider_bind_procs[first](&a);
    palette_tables.slider_bind_procs[second](&b);
    ASSERT_NE(a.value, nullptr);
    EXPECT_EQ(a.value, b.value) << first;
  }
  dialog_slider intensity{}, second_intensity{};
  palette_tables.slider_bind_procs[60](&intensity);
  palette_tables.slider_bind_procs[68](&second_intensity);
  *second_intensity.value = 3 << 15;  // 1.5, set on the second slider
  palette_tables.slider_live_procs[68]();
  EXPECT_FLOAT_EQ(scene_->lights[0].intensity, 1.5f);
  EXPECT_EQ(scene_->lighting_option, 0);  // the markers hidden while the thumb moves
  palette_tables.slider_changed_procs[68]();
  EXPECT_EQ(scene_->lighting_option, 1);
  EXPECT_EQ(scene_->scene_modified, 1);
  scene_->lights[0].intensity = 0.25f;
  scene_->lights[0].exponent_steps = 7;
  update_lighting_controls();
  EXPECT_EQ(*intensity.value, 1 << 14);
  EXPECT_EQ(*second_intensity.value, 1 << 14);
  dialog_slider highlight{};
  palette_tables.slider_bind_procs[69](&highlight);
  EXPECT_EQ(*highlight.value, 7 << 16);
}

TEST_F(LightingAndViewPanelControls, ReadOutsShowOnlyOneSelectedObjectAndExtentsOnlyWithBounds) {
  scene_->object_count = 2;
  object_record& first = scene_->objects[1];
  const float box[6] = {-1, -2, -3, 1, 2, 3.5f};
  std::copy(box, box + 6, first.bounds);
  first.bounds_valid = 1;
  first.selected = scene_->objects[2].selected = 1;
  for (int16_t n = 74; n <= 80; ++n) EXPECT_EQ(readout(n), "") << n;  // two selected
  scene_->objects[2].selected = 0;
  EXPECT_EQ(readout(74), "x -1.00");
  EXPECT_EQ(readout(79), "to 3.50");
  EXPECT_EQ(readout(80), "0 triangles");
  // The other object alone, with no triangles and so no bounds: its extents are empty.
  first.selected = 0;
  scene_->objects[2].selected = 1;
  scene_->objects[2].bounds_valid = 0;
  for (int16_t n = 74; n <= 79; ++n) EXPECT_EQ(readout(n), "") << n;
  EXPECT_EQ(readout(80), "0 triangles");
}

}  // namespace
