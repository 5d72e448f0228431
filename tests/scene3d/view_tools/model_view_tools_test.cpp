// The view tools on a model window (zoom, pan, trackball), the object selection and light tools,
// their letters, and the object queries, on a headless screen.
#include <gtest/gtest.h>

#include <cmath>

#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/tool_registry.h"
#include "scene3d/camera.h"
#include "scene3d/camera_angles.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/object_queries.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/view_tools/camera_angle_sliders.h"
#include "scene3d/view_tools/model_view_tools.h"
#include "scene3d/wireframe/wireframe_preview.h"
#include "scene3d/windows/model_windows.h"
#include "shell/resource_ids.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

constexpr float close_enough = 1e-4f;

// A point of the view by column and row.
constexpr Point at(int16_t h, int16_t v) { return Point{v, h}; }

void expect_near(const vec3& a, const vec3& b, float tolerance = close_enough) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class ModelViewToolsTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    heap_budget_set(heap_bytes_in_use() + 64'000'000);
    scene_hooks = {};
    render_hooks = {};
    install_renderer();
    install_model_windows();
    model_window_hooks = {};
    install_model_view_tools();
    model_preferences.drag_draw_mode = 5;
  }

  void TearDown() override {
    while (close_model_window()) {
    }
    model_window_hooks = {};
    scene_hooks = {};
    render_hooks = {};
    model_preferences = default_model_preferences;
    DocumentWindowsTest::TearDown();
  }

  // A sphere of diameter 2 in a 160 x 120 view.
  scene_record* new_sphere() {
    EXPECT_TRUE(new_sphere_model(2 << 16, 160, 120, 1));
    render_scene_view(0);
    return current_scene();
  }
  static WindowPtr window() { return current_model_window; }

  // The tool's click in the model window, the mouse then moved through the points and released
  // at the last (at the click when there are none).
  static void drag(int16_t tool, Point from, std::initializer_list<Point> path, uint16_t modifiers = 0) {
    EventRecord event = take_click(window(), from, modifiers);
    Point last = from;
    for (Point p : path) {
      push(host_input_kind::mouse_moved, global_of(window(), p), modifiers);
      last = p;
    }
    push(host_input_kind::mouse_up, global_of(window(), last), modifiers);
    model_tool_of(tool).click(&event);
  }
};

TEST_F(ModelViewToolsTest, AZoomClickHalvesTheWidthAndOptionDoublesItKeepingTheClickedPoint) {
  scene_record* scene = new_sphere();
  const float width = scene->view_width;
  const vec3 eye = scene->camera.eye;
  drag(magnifier_tool, at(80, 60), {});
  scene = current_scene();
  EXPECT_FLOAT_EQ(scene->view_width, width / 2);
  expect_near(scene->camera.eye, eye);
  drag(magnifier_tool, at(80, 60), {}, optionKey);
  EXPECT_FLOAT_EQ(scene->view_width, width);
  expect_near(scene->camera.eye, eye);
  // Off the centre the clicked point stays under the mouse, both ways; a drag of 3 pixels is a click.
  for (uint16_t modifiers : {uint16_t(0), uint16_t(optionKey)}) {
    const vec3 before = view_pixel_world_point(scene, 30, 20);
    drag(magnifier_tool, at(30, 20), {at(33, 23)}, modifiers);
    expect_near(view_pixel_world_point(scene, 30, 20), before);
  }
  EXPECT_FLOAT_EQ(scene->view_width, width);
}

TEST_F(ModelViewToolsTest, AMarqueeOfHalfTheWidthAndAQuarterOfTheHeightHalvesTheWidthAndCentresOnIt) {
  scene_record* scene = new_sphere();
  const float width = scene->view_width;
  const vec3 centre = view_pixel_world_point(scene, 40, 15);
  drag(magnifier_tool, at(0, 0), {at(10, 10), at(80, 30)});
  EXPECT_FLOAT_EQ(scene->view_width, width / 2);
  EXPECT_FLOAT_EQ(scene->view_height, scene->view_width * 120 / 160);
  expect_near(scene->camera.eye, centre);
  // A marquee dragged back onto its corner zooms as a click there.
  const vec3 corner = view_pixel_world_point(scene, 20, 20);
  drag(magnifier_tool, at(20, 20), {at(40, 40), at(20, 20)});
  EXPECT_FLOAT_EQ(scene->view_width, width / 4);
  expect_near(view_pixel_world_point(scene, 20, 20), corner);
}

TEST_F(ModelViewToolsTest, PanningMovesTheEyeAgainstTheMouseAndRestoresTheRenderProcedure) {
  scene_record* scene = new_sphere();
  const vec3 eye = scene->camera.eye, origin = scene->camera.pixel_origin, step = scene->camera.column_step;
  model_preferences.drag_draw_mode = 6;
  drag(grabber_tool, at(50, 50), {at(55, 50), at(60, 50)});
  expect_near(scene->camera.eye, eye - 10.0f * step);
  expect_near(scene->camera.pixel_origin, origin - 10.0f * step);
  EXPECT_EQ(scene->render_mode, render_outlined);
  // The sphere moved right by ten pixels with the view.
  EXPECT_NE(scene->view_pixels[60 * 160 + 80 + 10].object, 0);
}

TEST_F(ModelViewToolsTest, TheWireframeModesPanWithAPreviewAndRenderInFullAfterTheRelease) {
  for (int16_t mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    scene_record* scene = new_sphere();
    const vec3 eye = scene->camera.eye, step = scene->camera.column_step;
    model_preferences.drag_draw_mode = mode;
    drag(grabber_tool, at(50, 50), {at(55, 50), at(60, 50)});
    expect_near(scene->camera.eye, eye - 10.0f * step);
    EXPECT_EQ(wireframe_preview_pixels(), nullptr);
    EXPECT_NE(scene->view_pixels[60 * 160 + 80 + 10].object, 0);
    close_model_window();
  }
}

TEST_F(ModelViewToolsTest, ACameraSliderReleaseRendersAgainOnlyAfterAPreview) {
  // Mode 5 rendered every step in full, so the release keeps the last step's view; mode 1
  // previewed with wires and renders the view after the release.
  for (int16_t mode : {5, 1}) {
    SCOPED_TRACE(mode);
    scene_record* scene = new_sphere();
    model_preferences.drag_draw_mode = mode;
    float angles[3];
    camera_angles_of(scene, angles);
    angles[1] += 0.3f;
    camera_angles_moving(angles);
    view_pixel_record& centre = scene->view_pixels[60 * 160 + 80];
    if (mode == 5) EXPECT_NE(centre.object, 0);
    centre.object = 0;
    camera_angles_released(angles);
    EXPECT_EQ(centre.object != 0, mode == 1);
    close_model_window();
  }
}

TEST_F(ModelViewToolsTest, ATrackballDragOutsideTheSilhouetteTurnsAboutTheViewDirection) {
  scene_record* scene = new_sphere();
  const camera_record before = scene->camera;
  current_tool = rotation_tool;
  scene->scene_modified = 0;
  // The sphere's silhouette has a radius of 72 pixels about (80, 60).
  drag(rotation_tool, at(155, 60), {at(150, 30), at(140, 5)});
  const camera_record& after = scene->camera;
  expect_near(after.view_dir, before.view_dir);
  EXPECT_GT(vec3_length(after.right - before.right), 0.1f);
  EXPECT_NEAR(vec3_dot(after.right, after.true_up), 0, close_enough);
  EXPECT_EQ(scene->scene_modified, 1);
  EXPECT_EQ(scene->lighting_changed, 1);
}

TEST_F(ModelViewToolsTest, ATrackballStepTurnsTheLightsOnlyWithShiftAndSkipsParallelVectors) {
  scene_record* scene = new_sphere();
  const vec3 light = scene->lights[0].direction;
  const vec3 from{0, 0, 1}, to{0, 1, 0};
  auto in_camera_axes = [](vec3 v) {
    vector_to_camera_axes(v);
    return v;
  };
  ASSERT_TRUE(trackball_turn(scene, from, to, false));
  expect_near(scene->lights[0].direction, light);  // the lights stay put in the world
  const vec3 seen = in_camera_axes(scene->lights[0].direction);
  ASSERT_TRUE(trackball_turn(scene, from, to, true));
  expect_near(in_camera_axes(scene->lights[0].direction), seen);  // they turn with the view
  // Equal and opposite vectors have no axis: the camera is not mirrored.
  const camera_record before = scene->camera;
  for (const vec3& other : {from, -from}) {
    EXPECT_FALSE(trackball_turn(scene, from, other, true));
    expect_near(scene->camera.right, before.right);
    expect_near(scene->camera.true_up, before.true_up);
    expect_near(scene->camera.view_dir, before.view_dir);
  }
}

// (Command-Shift opens the point information dialog: PointInfoTest.)
TEST_F(ModelViewToolsTest, TheObjectToolSelectsAddsAndClears) {
  scene_record* scene = new_sphere();
  drag(model_tool_9, at(80, 60), {});
  EXPECT_EQ(scene->objects[1].selected, 1);
  drag(model_tool_9, at(80, 60), {}, shiftKey);  // Shift takes it out again
  EXPECT_EQ(scene->objects[1].selected, 0);
  drag(model_tool_9, at(80, 60), {}, shiftKey);
  EXPECT_EQ(scene->objects[1].selected, 1);
  drag(model_tool_9, at(2, 2), {});  // the background
  EXPECT_EQ(scene->objects[1].selected, 0);
}

TEST_F(ModelViewToolsTest, TheLightToolAddsALightOnlyOnTheModel) {
  scene_record* scene = new_sphere();
  const int16_t lights = scene->light_count;
  drag(model_tool_12, at(2, 2), {});
  EXPECT_EQ(scene->light_count, lights);
  drag(model_tool_12, at(80, 60), {});
  EXPECT_EQ(scene->light_count, lights + 1);
}

TEST_F(ModelViewToolsTest, TheLettersOAndIChooseTheObjectAndLightTools) {
  for (auto [letter, tool] : {std::pair{'o', model_tool_9}, std::pair{'i', model_tool_12}}) {
    const tool_entry* entry = tool_of_letter(uint8_t(letter));
    ASSERT_NE(entry, nullptr) << letter;
    EXPECT_EQ(entry->tool, tool);
    EXPECT_EQ(entry->window, tool_window::model_in_front);
    EXPECT_TRUE(select_tool(tool));
  }
  EXPECT_EQ(model_tool_of(model_tool_12).cursor(0), light_cursor);
  EXPECT_EQ(model_tool_of(magnifier_tool).cursor(optionKey), magnifier_out_cursor);
}

TEST_F(ModelViewToolsTest, ObjectBoundsAreCachedAndAnObjectWithoutTrianglesHasNone) {
  ASSERT_TRUE(new_box_model(5 << 16, 3 << 16, 4 << 16, 100, 100));
  scene_record* scene = current_scene();
  float box[6];
  ASSERT_TRUE(object_bounds(1, box));
  const float expected[6] = {0, 0, 0, 5, 3, 4};
  for (int a = 0; a < 6; ++a) EXPECT_NEAR(box[a], expected[a], close_enough) << a;
  EXPECT_EQ(object_triangle_count(1), 12);
  // The second answer is the cache's: no walk sees a changed box.
  scene->objects[1].bounds[3] = 50;
  ASSERT_TRUE(object_bounds(1, box));
  EXPECT_EQ(box[3], 50);
  // Object 2 has no triangles: no box, the caller's left alone, nothing cached.
  scene->object_count = 2;
  scene->objects[2] = scene->objects[1];
  scene->objects[2].bounds_valid = 0;
  float untouched[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(object_bounds(2, untouched));
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(scene->objects[2].bounds_valid, 0);
  EXPECT_EQ(object_triangle_count(2), 0);
  EXPECT_FALSE(object_bounds(3, box));
}

}  // namespace
