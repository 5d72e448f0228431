// The 3D stroke from the pen queue to the brush engine: a click that does not move, a stroke
// across a cylinder's seam, a stroke that leaves the object and comes back, and the unwrapping
// of single points; the painting click's questions about its target, and the Shift-click that
// takes the clone source from the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "brush/clone_source.h"
#include "brush/pen_queue.h"
#include "brush/stroke_tracking.h"
#include "imagestore/image/image_record.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/windows/model_windows.h"
#include "shell/messages.h"
#include "tests/scene3d/scene_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

constexpr int32_t one = 65536;
constexpr int16_t view_width = 16, view_height = 3, texture_width = 100;

// What the stroke handed the engine: 's' start, 'p' a point, 'f' a flush, 'e' the end, with
// the texture point in texels.
struct engine_call {
  char kind;
  double u, v;
};
std::vector<engine_call>& calls() {
  static std::vector<engine_call> made;
  return made;
}

// A 16 x 3 view at (40, 40) on the screen: row 1 shows a cylinder's texture (slot 2, 100 x 50
// texels, UV set 0 on channel 0) running u = 92 + column, wrapping to 0 at column 8; rows 0 and
// 2 are background. The texture is the current document.
class ModelStrokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_open(320, 240));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    const Rect bounds{40, 40, int16_t(40 + view_height), int16_t(40 + view_width)};
    static const unsigned char title[] = {1, 'm'};
    window_ = NewCWindow(nullptr, &bounds, title, true, noGrowDocProc, reinterpret_cast<WindowPtr>(-1), true, 0);
    ASSERT_NE(window_, nullptr);
    current_model_window = window_;

    scene_ = std::make_unique<scene_record>();
    scene_->pixel_width = view_width;
    scene_->pixel_height = view_height;
    pixels_.assign(view_width * view_height, view_pixel_record{});
    scene_->view_pixels = pixels_.data();
    texture_ = std::make_unique<image_record>();
    texture_->width = texture_width;
    texture_->height = 50;
    scene_->texture_slots[2].image = texture_.get();
    texture_on_channel(scene_->objects[1], 0, 2, 0);
    for (int16_t column = 0; column < view_width; ++column) show(column, (92 + column) % texture_width);
    set_current_scene(scene_.get());
    current_map_channel = 0;
    current_document = texture_.get();

    ASSERT_TRUE(init_pen_queue());
    stroke_tracking = {};
    saved_procs_ = model_stroke_procs;
    model_stroke_procs = {
        [](stroke_sample* s, bool on_model, image_record*, int16_t slot) {
          EXPECT_TRUE(on_model);
          EXPECT_EQ(slot, 2);
          record('s', s);
        },
        [](stroke_sample* s) { record('p', s); },
        [] { calls().push_back({'f', 0, 0}); },
        [] { calls().push_back({'e', 0, 0}); },
    };
    calls().clear();
  }

  void TearDown() override {
    model_stroke_procs = saved_procs_;
    pen_queue_remove_task();
    DisposePtr(reinterpret_cast<Ptr>(pen_queue.ring));
    pen_queue = {};
    stroke_tracking = {};
    current_document = nullptr;
    current_map_channel = -1;
    set_current_scene(nullptr);
    current_model_window = nullptr;
    DisposeWindow(window_);
    events_reset();
    host_set(nullptr);
    screen_close();
  }

  static void record(char kind, const stroke_sample* s) {
    calls().push_back({kind, double(s->x) / one, double(s->y) / one});
  }

  // Row 1, column: object 1 at texel (u + 0.5, 10.5); the background when u < 0.
  void show(int16_t column, int32_t u) {
    view_pixel_record& pixel = pixels_[size_t(view_width + column)];
    pixel.object = u < 0 ? 0 : 1;
    pixel.uv[0][0] = u * one + one / 2;
    pixel.uv[0][1] = 10 * one + one / 2;
  }

  // The mouse to (h, v) of the view, and the samples it makes taken one by one.
  static void drag_to(int16_t h, int16_t v) {
    host_input moved{};
    moved.kind = host_input_kind::mouse_moved;
    moved.where = {int16_t(v + 40), int16_t(h + 40)};
    headless_push_input(moved);
    for (int32_t queued = pen_queue_count() + 1; queued > 0; --queued) stroke_3d_continue();
  }
  static void press(int16_t h, int16_t v) {
    host_input moved{};
    moved.kind = host_input_kind::mouse_moved;
    moved.where = {int16_t(v + 40), int16_t(h + 40)};
    headless_push_input(moved);
    EventRecord event{};
    event.what = mouseDown;
    event.where = {v, h};
    ASSERT_TRUE(stroke_3d_begin(&event));
  }

  static std::vector<char> kinds() {
    std::vector<char> out;
    for (const engine_call& c : calls()) out.push_back(c.kind);
    return out;
  }

  WindowPtr window_ = nullptr;
  std::unique_ptr<scene_record> scene_;
  std::vector<view_pixel_record> pixels_;
  std::unique_ptr<image_record> texture_;
  model_stroke_engine saved_procs_{};
};

TEST_F(ModelStrokeTest, AClickWithoutMovementPaintsOnePointAtTheClick) {
  press(3, 1);
  stroke_3d_end();
  ASSERT_EQ(kinds(), (std::vector<char>{'s', 'e'}));
  EXPECT_DOUBLE_EQ(calls()[0].u, 95.5);
  EXPECT_DOUBLE_EQ(calls()[0].v, 10.5);
  EXPECT_FALSE(pen_queue.installed);
}

TEST_F(ModelStrokeTest, AStrokeAcrossTheSeamContinuesBeyondTheEdgeAfterAFlush) {
  press(1, 1);
  for (int16_t h : {5, 9, 13}) drag_to(h, 1);
  stroke_3d_end();
  const std::vector<engine_call>& made = calls();
  ASSERT_GE(made.size(), 4u);
  EXPECT_EQ(made.front().kind, 's');
  EXPECT_DOUBLE_EQ(made.front().u, 93.5);
  EXPECT_EQ(made.back().kind, 'e');
  // Every point lies on the unwrapped line, in order; the first beyond the edge comes after a
  // flush of what was painted before it.
  double last_u = made.front().u;
  bool crossed = false;
  for (size_t k = 1; k + 1 < made.size(); ++k) {
    if (made[k].kind != 'p') continue;
    EXPECT_GE(made[k].u, last_u) << k;
    EXPECT_DOUBLE_EQ(made[k].v, 10.5) << k;
    if (!crossed && made[k].u >= texture_width) {
      crossed = true;
      EXPECT_EQ(made[k - 1].kind, 'f') << k;
    }
    last_u = made[k].u;
  }
  EXPECT_TRUE(crossed);
  EXPECT_DOUBLE_EQ(last_u, 105.5);  // column 13, the last sample, unsmoothed
}

TEST_F(ModelStrokeTest, LeavingTheObjectEndsTheStrokeAndComingBackStartsANewOne) {
  for (int16_t column = 6; column <= 10; ++column) show(column, -1);
  press(1, 1);
  for (int16_t h : {4, 8, 12, 15}) drag_to(h, 1);
  stroke_3d_end();
  const std::vector<char> made = kinds();
  EXPECT_EQ(std::count(made.begin(), made.end(), 's'), 2);
  EXPECT_EQ(std::count(made.begin(), made.end(), 'e'), 2);
  EXPECT_EQ(made.back(), 'e');
  // Off the texture nothing is painted; a point on another image also ends the stroke.
  calls().clear();
  image_record other{};
  other.width = other.height = 8;
  scene_->texture_slots[2].image = &other;
  press(1, 1);
  stroke_3d_end();
  EXPECT_TRUE(calls().empty());
  scene_->texture_slots[2].image = texture_.get();
}

TEST_F(ModelStrokeTest, SeamStepsUnwrapAgainstTheLastPoint) {
  struct step_case {
    double last_u, last_v, u, v;
    double expected_u, expected_v;
    bool flushed;
  };
  const step_case cases[] = {
      {98, 10, 1, 10, 101, 10, true},      // across the right edge
      {1, 10, 98, 10, -2, 10, true},       // across the left edge
      {250, 10, 2, 10, 202, 10, true},     // two turns on
      {40, 49, 40, 1, 40, 51, true},       // across the bottom (height 50)
      {40, 10, 80, 12, 80, 12, false},     // within half the width: unchanged
  };
  for (const step_case& c : cases) {
    calls().clear();
    stroke_tracking.stroke_started = 1;
    last_texture_point[0] = Fixed(c.last_u * one);
    last_texture_point[1] = Fixed(c.last_v * one);
    stroke_sample point{Fixed(c.u * one), Fixed(c.v * one), 0, one, 0, 0};
    stroke_3d_seam_step(texture_.get(), &point, 2);
    ASSERT_EQ(kinds(), c.flushed ? (std::vector<char>{'f', 'p'}) : (std::vector<char>{'p'})) << c.last_u;
    EXPECT_DOUBLE_EQ(calls().back().u, c.expected_u) << c.last_u;
    EXPECT_DOUBLE_EQ(calls().back().v, c.expected_v) << c.last_u;
    EXPECT_EQ(last_texture_point[0], Fixed(c.expected_u * one));
  }
  // Far beyond the 16.16 range after many turns: a new stroke at the point's own place.
  calls().clear();
  last_texture_point[0] = Fixed(16040.0 * one);
  stroke_sample point{Fixed(60.0 * one), Fixed(10.0 * one), 0, one, 0, 0};
  stroke_3d_seam_step(texture_.get(), &point, 2);
  EXPECT_EQ(kinds(), (std::vector<char>{'e', 's'}));
  EXPECT_DOUBLE_EQ(calls().back().u, 60);
  // Not started: the point starts the stroke as it is.
  calls().clear();
  stroke_tracking.stroke_started = 0;
  stroke_3d_seam_step(texture_.get(), &point, 2);
  EXPECT_EQ(kinds(), (std::vector<char>{'s'}));
}

TEST_F(ModelStrokeTest, AShiftClickMakesTheTexelUnderItTheCloneSource) {
  image_record other{};
  const auto shift_click = [](int16_t h, int16_t v) {
    EventRecord event{};
    event.what = mouseDown;
    event.modifiers = shiftKey;
    event.where = {v, h};
    set_clone_source_on_model(&event);
  };
  last_scatter_tick = 77;
  shift_click(3, 1);  // texel point (95.5, 10.5): texel (96, 11)
  EXPECT_EQ(clone_source_image, texture_.get());
  EXPECT_EQ(clone_source_point.h, 96);
  EXPECT_EQ(clone_source_point.v, 11);
  EXPECT_EQ(last_scatter_tick, 0u);
  // The next clone dab, wherever it lands, reads from that texel.
  take_pending_clone_offset({20, 30}, true);
  EXPECT_EQ(clone_offset.h, 96 - 30);
  EXPECT_EQ(clone_offset.v, 11 - 20);
  EXPECT_EQ(clone_offset_pending, 0);

  // The background, or a texture that is not the current document, leave the source as it was.
  shift_click(3, 0);
  current_document = &other;
  shift_click(5, 1);
  current_document = texture_.get();
  EXPECT_EQ(clone_source_image, texture_.get());
  EXPECT_EQ(clone_source_point.h, 96);
  EXPECT_EQ(clone_offset_pending, 0);
  clone_source_image = nullptr;
  clone_offset = clone_offset_base = {0, 0};
}

// Each question is answered yes (alerts answer 1 while quiet): a click on an unselected object
// selects it, the first textured channel becomes the current one with its texture the current
// document, and an object without texture is offered the map channel dialog instead of paint.
TEST_F(ModelStrokeTest, ThePaintingClickAsksForWhatItsTargetLacks) {
  alerts_quiet = true;
  scene_->object_count = 2;
  untexture_object(scene_->objects[2]);
  texture_on_channel(scene_->objects[1], 3, 2, 0);
  for (int16_t column = 0; column < view_width; ++column) show(column, (92 + column) % texture_width);
  pixels_[view_width + 12].object = 2;
  current_map_channel = -1;
  current_document = nullptr;
  const auto click = [](int16_t h, int16_t v) {
    EventRecord event{};
    event.what = mouseDown;
    event.where = {v, h};
    return prepare_model_paint_target(&event);
  };

  EXPECT_FALSE(click(3, 0)) << "the background";
  EXPECT_EQ(current_map_channel, -1);
  EXPECT_TRUE(click(3, 1));
  EXPECT_EQ(scene_->objects[1].selected, 1);
  EXPECT_EQ(current_map_channel, 3);
  EXPECT_EQ(current_document, texture_.get());
  EXPECT_EQ(scene_->scene_modified, 1);

  scene_->scene_modified = 0;
  EXPECT_FALSE(click(12, 1)) << "object 2 has no texture";
  EXPECT_EQ(scene_->objects[1].selected, 0);
  EXPECT_EQ(scene_->objects[2].selected, 1);
  EXPECT_EQ(scene_->scene_modified, 1) << "the map channel dialog was offered";
  alerts_quiet = false;
}

}  // namespace
