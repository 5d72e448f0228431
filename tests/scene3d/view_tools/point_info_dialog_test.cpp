// The point information of a model's pixel: the texts of dialog 613 for the background, with no
// map channel and with the bump channel current, and the dialog opened by tool 9 with Command
// and Shift.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/view_buffers.h"
#include "scene3d/view_tools/model_view_tools.h"
#include "scene3d/view_tools/point_info_dialog.h"
#include "scene3d/windows/model_windows.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/resources.h"

namespace {

constexpr int32_t point_info_one = 65536;

std::string text_of(const Str255& s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

std::string resource_text(int16_t index) {
  Str255 s;
  GetIndString(s, point_info_strings, index);
  return text_of(s);
}

std::string as_number(double value) {
  char c[64];
  std::snprintf(c, sizeof c, "%f", value);
  return c;
}

class PointInfoTest : public DocumentWindowsTest {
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
    saved_channel_ = current_map_channel;
  }

  void TearDown() override {
    current_map_channel = saved_channel_;
    while (close_model_window()) {
    }
    model_window_hooks = {};
    scene_hooks = {};
    render_hooks = {};
    DocumentWindowsTest::TearDown();
  }

  // A sphere in a 160 x 120 view whose pixels are all background but the two set here: (10, 20)
  // and (30, 40) on object 1, which has its colour texture in slot 2 through UV set 0 and its
  // bump channel through UV set 1.
  scene_record* textured_sphere(image_record* texture) {
    EXPECT_TRUE(new_sphere_model(2 << 16, 160, 120, 1));
    scene_record* scene = current_scene();
    clear_view_pixels(scene);
    object_record& object = scene->objects[1];
    for (int16_t c = 0; c < map_channels; ++c) object.channel_slot[c] = object.channel_uv_set[c] = -1;
    object.channel_slot[0] = 2;
    object.channel_uv_set[0] = 0;
    object.channel_uv_set[1] = 1;
    scene->texture_slots[2].image = texture;
    set_pixel(scene, {20, 10}, 2.5f, {3 * point_info_one, 7 * point_info_one}, {point_info_one / 2, 9 * point_info_one});
    set_pixel(scene, {40, 30}, 1.0f, {11 * point_info_one, 5 * point_info_one}, {0, 0});
    return scene;
  }
  static void set_pixel(scene_record* scene, Point at, float depth, std::array<int32_t, 2> colour_uv,
                        std::array<int32_t, 2> bump_uv) {
    view_pixel_record& p = scene->view_pixels[at.v * scene->pixel_width + at.h];
    p.object = 1;
    p.depth = depth;
    p.normal_x = 2048;
    p.normal_y = -1024;
    p.uv[0][0] = colour_uv[0];
    p.uv[0][1] = colour_uv[1];
    p.uv[1][0] = bump_uv[0];
    p.uv[1][1] = bump_uv[1];
  }

  static std::vector<std::string> texts_at(const scene_record* scene, Point at) {
    point_info_texts texts;
    fill_point_info(scene, at, &texts);
    std::vector<std::string> out(16);
    for (int item = 2; item <= 15; ++item) out[item] = text_of(texts[item - 2]);
    return out;
  }

  int16_t saved_channel_ = -1;
};

TEST_F(PointInfoTest, TheBackgroundAndAModelWithoutAChannelShowDashesAndTheirTexts) {
  image_record* texture = open_document(64, 48);
  scene_record* scene = textured_sphere(texture);
  current_map_channel = 0;
  const std::vector<std::string> background = texts_at(scene, {0, 0});
  for (int item = 2; item <= 15; ++item) {
    if (item != 7) EXPECT_EQ(background[item], "---") << item;
  }
  EXPECT_EQ(background[7], resource_text(point_info_background_text));
  EXPECT_FALSE(background[7].empty());

  current_map_channel = -1;
  const std::vector<std::string> no_channel = texts_at(scene, {20, 10});
  const camera_record& c = scene->camera;
  // The depth runs along the view direction, smaller nearer: the point lies that far from the
  // view plane's point of the pixel.
  const vec3 p = c.pixel_origin + 10.0f * c.column_step + 20.0f * c.row_step + 2.5f * c.view_dir;
  EXPECT_EQ(no_channel[2], as_number(p.x));
  EXPECT_EQ(no_channel[3], as_number(p.y));
  EXPECT_EQ(no_channel[4], as_number(p.z));
  EXPECT_EQ(no_channel[5], "0.500000");
  EXPECT_EQ(no_channel[6], "-0.250000");
  EXPECT_EQ(no_channel[7], resource_text(point_info_no_channel_text));
  for (int item = 8; item <= 15; ++item) EXPECT_EQ(no_channel[item], "---") << item;
}

TEST_F(PointInfoTest, WithTheBumpChannelCurrentTheTexelIsTheBumpsAndTheRestDescribesTheColourTexture) {
  image_record* texture = open_document(64, 48);
  scene_record* scene = textured_sphere(texture);
  current_map_channel = 1;
  const std::vector<std::string> texts = texts_at(scene, {20, 10});
  EXPECT_EQ(texts[7], "\"" + std::string(reinterpret_cast<const char*>(texture->header.name + 1), texture->header.name[0]) + "\"");
  EXPECT_EQ(texts[8], "64");
  EXPECT_EQ(texts[9], "48");
  EXPECT_EQ(texts[10], "0.500000");
  EXPECT_EQ(texts[11], "9.000000");
  // The colour texture's extent over both visible pixels.
  EXPECT_EQ(texts[12], "3.000000");
  EXPECT_EQ(texts[13], "5.000000");
  EXPECT_EQ(texts[14], "11.000000");
  EXPECT_EQ(texts[15], "7.000000");
  // Another pixel gives every item anew; a channel the object has no UV set on shows dashes.
  const std::vector<std::string> other = texts_at(scene, {40, 30});
  EXPECT_NE(other[2], texts[2]);
  EXPECT_EQ(other[10], "0.000000");
  current_map_channel = 2;
  const std::vector<std::string> unset = texts_at(scene, {40, 30});
  EXPECT_EQ(unset[10], "---");
  EXPECT_EQ(unset[11], "---");
  EXPECT_EQ(unset[8], "64");
  // A colour slot without an image: no name or size.
  scene->texture_slots[2].image = nullptr;
  const std::vector<std::string> empty_slot = texts_at(scene, {40, 30});
  EXPECT_EQ(empty_slot[7], "---");
  EXPECT_EQ(empty_slot[9], "---");
  EXPECT_EQ(empty_slot[12], "3.000000");
  scene->texture_slots[2].image = texture;
}

// Tool 9 with Command and Shift opens the dialog; a click in the model window shows another pixel
// without closing it, Return closes it and the model window is the port again.
TEST_F(PointInfoTest, CommandShiftWithTheObjectToolOpensTheDialogUntilReturn) {
  scene_record* scene = textured_sphere(nullptr);
  current_map_channel = 0;
  WindowPtr model = current_model_window;
  EventRecord click = take_click(model, {20, 10}, cmdKey | shiftKey);
  push(host_input_kind::mouse_down, global_of(model, {40, 30}));
  push(host_input_kind::mouse_up, global_of(model, {40, 30}));
  headless_push_key('\r', 36);
  const uint8_t selected_before = scene->objects[1].selected;
  model_tool_of(model_tool_9).click(&click);
  EXPECT_EQ(FrontWindow(), model);
  GrafPtr port = nullptr;
  GetPort(&port);
  EXPECT_EQ(port, model);
  EXPECT_EQ(scene->objects[1].selected, selected_before) << "the click selected an object";
}

// The sphere of diameter 2 about the origin, seen from its middle: the point shown at the view's
// centre is the one nearest the eye, a unit against the view direction.
TEST_F(PointInfoTest, TheSurfacePointOfARenderedSphereIsOnItsNearSide) {
  ASSERT_TRUE(new_sphere_model(2 << 16, 160, 120, 1));
  render_scene_view(0);
  scene_record* scene = current_scene();
  current_map_channel = -1;
  const std::vector<std::string> texts = texts_at(scene, {60, 80});
  const vec3 expected = -1.0f * scene->camera.view_dir;
  EXPECT_NEAR(std::stod(texts[2]), expected.x, 0.05);
  EXPECT_NEAR(std::stod(texts[3]), expected.y, 0.05);
  EXPECT_NEAR(std::stod(texts[4]), expected.z, 0.05);
}

}  // namespace
