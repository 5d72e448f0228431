// The texture tools on a model in headless windows: a sphere whose view pixels show a 160 x 120
// texture texel for pixel, the texture open in its own window. The layer-item tool floats the
// marquee and drags it (the dead zone, a move along one axis, the margin of a reduced zoom, a
// double click); the colour pick with Shift and Option.
#include <gtest/gtest.h>

#include "floaters/floater_neighbours.h"
#include "floaters/selection_changes.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/texture_tools/model_texture_tools.h"
#include "scene3d/windows/model_windows.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/events/events.h"

namespace {

constexpr int32_t texture_tools_one = 65536;
constexpr int16_t texture_tools_width = 160, texture_tools_height = 120;

constexpr Point view_at(int16_t h, int16_t v) { return Point{v, h}; }

class ModelTextureToolsTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    heap_budget_set(heap_bytes_in_use() + 64'000'000);
    install_floaters();
    install_undo_store();
    scene_hooks = {};
    render_hooks = {};
    install_renderer();
    install_model_windows();
    model_window_hooks = {};
    install_model_painting();
    install_model_texture_tools();
    saved_channel_ = current_map_channel;
    ASSERT_TRUE(new_sphere_model(2 << 16, texture_tools_width, texture_tools_height, 1));
    scene_ = current_scene();
    texture_ = open_document(texture_tools_width, texture_tools_height);
    ASSERT_NE(texture_, nullptr);
    settle();
    show_texture_texel_for_pixel();
  }

  void TearDown() override {
    current_map_channel = saved_channel_;
    while (close_model_window()) {
    }
    model_window_hooks = {};
    scene_hooks = {};
    render_hooks = {};
    DocumentWindowsTest::TearDown();
    floater_hooks = {};
  }

  // Object 1, selected, covers the view and shows texel (h, v) of slot 0 at pixel (h, v).
  void show_texture_texel_for_pixel() {
    object_record& object = scene_->objects[1];
    for (int16_t c = 0; c < map_channels; ++c) object.channel_slot[c] = object.channel_uv_set[c] = -1;
    object.channel_slot[0] = 0;
    object.channel_uv_set[0] = 0;
    object.selected = 1;
    scene_->texture_slots[0].image = texture_;
    current_map_channel = 0;
    for (int16_t v = 0; v < texture_tools_height; ++v)
      for (int16_t h = 0; h < texture_tools_width; ++h) {
        view_pixel_record& p = scene_->view_pixels[v * texture_tools_width + h];
        p.object = h == background_at_.h && v == background_at_.v ? 0 : 1;
        p.depth = 1;
        p.uv[0][0] = h * texture_tools_one;
        p.uv[0][1] = v * texture_tools_one;
      }
  }

  // The tool's press at from in the model window, the mouse moved through the path and released at
  // its last point. Presses are a second apart unless the press is soon after the last one.
  // The tool's press at from in the model window, the mouse moved through the path and released at
  // its last point. Presses are a second apart unless the press is soon after the last one.
  void model_drag(int16_t tool, Point from, std::initializer_list<Point> path, uint16_t modifiers = 0,
                  bool soon_after = false) {
    static uint32_t press_time = 0;
    WindowPtr window = current_model_window;
    EventRecord event = take_click(window, from, modifiers);
    press_time += soon_after ? 1 : 60;
    event.when = press_time;
    event.modifiers = modifiers;
    // Each poll of the mouse takes one input: the press point again for the polls before the drag.
    for (int poll = 0; poll < 10; ++poll) push(host_input_kind::mouse_moved, global_of(window, from), modifiers);
    Point last = from;
    for (Point p : path) {
      push(host_input_kind::mouse_moved, global_of(window, p), modifiers);
      last = p;
    }
    push(host_input_kind::mouse_up, global_of(window, last), modifiers);
    // An update of the model window draws the sphere's own view pixels again.
    show_texture_texel_for_pixel();
    model_tool_of(tool).click(&event);
    settle();
  }

  // The dropper's click, which the model window's mouse-up ends.
  void model_pick(Point at, uint16_t modifiers) {
    EventRecord event = take_click(current_model_window, at, modifiers);
    event.modifiers = modifiers;
    show_texture_texel_for_pixel();
    model_tool_of(dropper_tool).click(&event);
    model_window_hooks.end_color_pick_on_model();
    push(host_input_kind::mouse_up, global_of(current_model_window, at), modifiers);
    settle();
  }

  // A marquee on the texture, then the layer-item tool's press inside it floats it.
  cruiser* float_marquee(const Rect& r) {
    texture_->header.bounds = r;
    mark_selection_active(texture_);
    model_drag(adjuster_tool, view_at(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)), {});
    return texture_->current_item;
  }

  static int16_t undo_count(const image_record* image) { return int16_t(ring_count(&image->undo_ring)); }

  scene_record* scene_ = nullptr;
  Point background_at_ = {-1, -1};  // the one pixel that shows no object
  image_record* texture_ = nullptr;
  int16_t saved_channel_ = -1;
};

TEST_F(ModelTextureToolsTest, ADragMovesTheFloaterTexelForTexelAndIsOneUndoStep) {
  cruiser* floater = float_marquee({20, 20, 40, 40});
  ASSERT_NE(floater, nullptr) << "the press in the marquee did not float it";
  EXPECT_EQ(floater->bounds.left, 20);
  const int16_t records = undo_count(texture_);
  texture_->changed = 0;
  // The first step beyond the dead zone carries the offset from the press.
  model_drag(adjuster_tool, view_at(30, 30), {view_at(33, 33), view_at(38, 34), view_at(45, 38)});
  EXPECT_EQ(floater->bounds.left, 35);
  EXPECT_EQ(floater->bounds.top, 28);
  EXPECT_EQ(undo_count(texture_), records + 1);
  EXPECT_EQ(newest_undo_record(texture_)->menu_name_id, 32);
  EXPECT_TRUE(texture_->changed);
  undo_last(false);
  EXPECT_EQ(floater->bounds.left, 20);
  EXPECT_EQ(floater->bounds.top, 20);
}

TEST_F(ModelTextureToolsTest, ADragAlongOneAxisIsRecordedAndOneWithinFivePixelsMovesNothing) {
  cruiser* floater = float_marquee({20, 20, 40, 40});
  ASSERT_NE(floater, nullptr);
  const int16_t records = undo_count(texture_);
  model_drag(adjuster_tool, view_at(30, 30), {view_at(35, 35)});
  EXPECT_EQ(floater->bounds.left, 20);
  EXPECT_EQ(floater->bounds.top, 20);
  EXPECT_EQ(undo_count(texture_), records);
  model_drag(adjuster_tool, view_at(30, 30), {view_at(40, 30), view_at(50, 30)});
  EXPECT_EQ(floater->bounds.left, 40);
  EXPECT_EQ(floater->bounds.top, 20);
  ASSERT_EQ(undo_count(texture_), records + 1) << "a move across only was not recorded";
  undo_last(false);
  EXPECT_EQ(floater->bounds.left, 20);
}

// At the reduced zoom step -4 the dragged texel stops 5 pixels inside the texture.
TEST_F(ModelTextureToolsTest, AtAReducedZoomTheDraggedTexelKeepsItsMargin) {
  cruiser* floater = float_marquee({20, 20, 40, 40});
  ASSERT_NE(floater, nullptr);
  set_zoom(-4, nullptr);
  ASSERT_EQ(texture_->zoom_index, -4);
  model_drag(adjuster_tool, view_at(30, 30), {view_at(100, 30), view_at(texture_tools_width - 1, 30)});
  EXPECT_EQ(floater->bounds.left, 20 + (texture_tools_width - 5) - 30);
}

TEST_F(ModelTextureToolsTest, ASecondPressOfADoubleClickOnlyRefreshesTheControls) {
  cruiser* floater = float_marquee({20, 20, 40, 40});
  ASSERT_NE(floater, nullptr);
  model_drag(adjuster_tool, view_at(32, 27), {view_at(31, 31), view_at(60, 50)}, 0, true);
  EXPECT_EQ(floater->bounds.left, 20) << "the second press of a double click dragged";
  model_drag(adjuster_tool, view_at(32, 27), {view_at(31, 31), view_at(60, 50)}, 0, false);
  EXPECT_EQ(floater->bounds.left, 48) << "a press after the double-click time did not drag";
}

TEST_F(ModelTextureToolsTest, ShiftPicksTheMaskByteAndOptionColoursTheObjectNotTheBackground) {
  const uint32_t pixel = 0x40123456;
  write_pixel_row(&texture_->image_grid, 10, 12, 1, &pixel);
  init_current_colors();
  model_pick(view_at(12, 10), shiftKey);
  EXPECT_EQ(current_colors.primary & 0xFFFFFF, 0x404040u);
  model_pick(view_at(12, 10), 0);
  EXPECT_EQ(current_colors.primary & 0xFFFFFF, 0x123456u);

  current_colors.primary = 0xFF8000;
  const int16_t m = scene_->objects[1].material;
  const material_record before = scene_->materials[m];
  background_at_ = view_at(5, 5);
  model_pick(view_at(5, 5), optionKey);
  EXPECT_EQ(scene_->materials[m].color, before.color);
  model_pick(view_at(20, 20), optionKey);
  EXPECT_EQ(scene_->materials[m].color, 0xFF8000u);
  EXPECT_EQ(scene_->materials[m].color_fixed[0], 4096);
  EXPECT_EQ(scene_->materials[m].color_fixed[1], 128 * 4096 / 255);
  EXPECT_EQ(scene_->materials[m].color_fixed[2], 0);
}

}  // namespace
