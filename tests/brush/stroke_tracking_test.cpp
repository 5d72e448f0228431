// Tracking the painting tool in a document window: dropping and smoothing samples, the
// straight-line mode, and whole strokes from the pen queue in a headless window.
#include <gtest/gtest.h>

#include "brush/pen_queue.h"
#include "brush/stroke_tracking.h"
#include "imagestore/view/display_buffers.h"
#include "stroke_test_support.h"
#include "toolbox/host/headless.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

// A sample is dropped only when it is both fewer than 3 ticks and fewer than 4 pixels from the
// last one kept. So 2 ticks and 3 pixels is dropped, while 3 ticks or 4 pixels is kept.
TEST(StrokeTrackingRules, CloseSamplesAreDropped) {
  struct drop_case {
    int32_t dt;
    int16_t dx;
    bool accepted;
  };
  const drop_case cases[] = {{2, 3, false}, {3, 3, true}, {2, 4, true}, {2, 200, true}, {0, 0, false}};
  for (const drop_case& c : cases) {
    // The tracking state is reset for every case so an earlier acceptance cannot move the count.
    stroke_tracking = {};
    stroke_tracking.sample_count = 1;
    stroke_tracking.last_time = 100;
    stroke_tracking.last_position = {20, 20};
    const stroke_sample s = {Fixed(20 + c.dx) << 16, 20 << 16, 100 + c.dt, 0x10000, 0, 0};
    EXPECT_EQ(track_stroke_sample(s), c.accepted) << c.dt << " ticks, " << c.dx << " pixels";
    EXPECT_EQ(stroke_tracking.sample_count, c.accepted ? 2 : 1);
  }
  // Cleared so the global tracking state does not leak into later tests.
  stroke_tracking = {};
}

// The chord from p to n lies along y = 0. A middle point less than 5 pixels off it is averaged
// 1-2-1: x = (0 + 16 + 20) / 4 = 9 and y = 9.8 / 4 = 2.45. At 5 or 6 pixels off, its position is
// kept. Time and bearing always come from the middle sample.
TEST(StrokeTrackingRules, MiddlePointSmoothedOnlyNearTheChord) {
  const Fixed one = 0x10000;
  const stroke_sample p = {0, 0, 1, one, 0, 0};
  const stroke_sample n = {20 * one, 0, 3, 0, 0, 0};
  struct smooth_case {
    Fixed off_chord;
    Fixed y;
  };
  const smooth_case cases[] = {{Fixed(4.9 * 65536), Fixed(4.9 * 65536) / 2}, {5 * one, 5 * one}, {6 * one, 6 * one}};
  for (const smooth_case& c : cases) {
    const stroke_sample m = {8 * one, c.off_chord, 2, one / 2, 7, 9};
    const stroke_sample out = smooth_sample(p, m, n);
    EXPECT_EQ(out.y, c.y) << c.off_chord;
    EXPECT_EQ(out.x, c.y == c.off_chord ? 8 * one : 9 * one) << c.off_chord;
    EXPECT_EQ(out.pressure, one / 2) << "pressure is always smoothed: (1 + 1 + 0) / 4";
    EXPECT_EQ(out.time, 2);
    EXPECT_EQ(out.bearing, 9);
  }
  // p and n at one place: no chord, the point stays.
  const stroke_sample m = {8 * one, one, 2, one, 0, 0};
  // When p and n coincide there is no chord, so the middle point keeps x = 8.
  EXPECT_EQ(smooth_sample(p, m, p).x, 8 * one);
}

// Ends are snapped to horizontal, vertical or 45 degrees from the anchor, by angle. The first case
// (dv -58, dh 100) becomes a diagonal of (58 + 100) / 2 = 79 each way, giving (21, 179).
TEST(StrokeTrackingRules, ConstrainedLines) {
  struct line_case {
    Point end;       // (v, h) from an anchor at (100, 100)
    Point expected;
  };
  const line_case cases[] = {
      {{42, 200}, {21, 179}},   // 30 degrees up-right: diagonal
      {{64, 200}, {100, 200}},  // 20 degrees: horizontal
      {{0, 136}, {0, 100}},     // 70 degrees: vertical
      {{158, 0}, {50, 50}},     // 30 degrees down-left: diagonal... (dy - dx) / 2 = 79
      {{100, 200}, {100, 200}}, // already horizontal
      {{50, 50}, {50, 50}},     // already diagonal
  };
  for (const line_case& c : cases) {
    Point end = c.end;
    constrain_line_angle({100, 100}, &end);
    // The down-left case is checked on its own terms, as a diagonal ending at row 179, instead of
    // against the table's expected point.
    if (c.end.v == 158) {
      EXPECT_EQ(end.v - 100, -(end.h - 100));
      EXPECT_EQ(end.v, 179);
      continue;
    }
    EXPECT_EQ(end.v, c.expected.v) << c.end.v << "," << c.end.h;
    EXPECT_EQ(end.h, c.expected.h) << c.end.v << "," << c.end.h;
  }
}

// The document shown 1:1 in a window whose content starts at (40, 40) on the screen.
class StrokeTrackingTest : public StrokeTest {
 protected:
  // Content starting at (40, 40) is what move_to offsets by. The pen queue must be ready before
  // any press.
  void SetUp() override {
    StrokeTest::SetUp();
    ASSERT_TRUE(screen_open(320, 240));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    if (display_buffers.block == nullptr) init_tile_display_buffers();  // kept for the whole run
    const Rect bounds = {40, 40, 100, 120};
    static const unsigned char title[] = {1, 'd'};
    window = NewCWindow(nullptr, &bounds, title, true, zoomDocProc, reinterpret_cast<WindowPtr>(-1), true, 0);
    ASSERT_NE(window, nullptr);
    document->window = window;
    ASSERT_TRUE(init_pen_queue());
    stroke_tracking = {};
  }

  void TearDown() override {
    // The queue's task is removed before its ring is freed.
    pen_queue_remove_task();
    DisposePtr(reinterpret_cast<Ptr>(pen_queue.ring));
    pen_queue = {};
    stroke_tracking = {};
    document->window = nullptr;
    DisposeWindow(window);
    events_reset();
    host_set(nullptr);
    screen_close();
    StrokeTest::TearDown();
  }

  // The mouse moves to a point of the window's content.
  static void move_to(int16_t h, int16_t v) {
    // Host input is in screen coordinates (v, h), so the window's content origin of 40 is added to
    // both.
    host_input moved{};
    moved.kind = host_input_kind::mouse_moved;
    moved.where = {int16_t(v + 40), int16_t(h + 40)};
    headless_push_input(moved);
  }
  static EventRecord click_at(int16_t h, int16_t v) {
    EventRecord event{};
    event.what = mouseDown;
    event.where = {v, h};
    return event;
  }

  WindowPtr window = nullptr;
};

// A press and release with no motion still paint one dab at the press point under one undo step.
// The tool is busy only between them and leaves the pen queue uninstalled.
TEST_F(StrokeTrackingTest, ClickWithoutMovePaintsOneDab) {
  move_to(30, 20);
  EventRecord event = click_at(30, 20);
  ASSERT_TRUE(track_stroke_down(&event));
  EXPECT_TRUE(stroke_tracking.busy);
  track_stroke_drag(&event);
  track_stroke_up(&event);
  EXPECT_FALSE(stroke_tracking.busy);
  ASSERT_EQ(dabs.size(), 1u);
  EXPECT_EQ(dabs[0].position.h, 30);
  EXPECT_EQ(dabs[0].position.v, 20);
  EXPECT_FALSE(pen_queue.installed);
  EXPECT_EQ(ring_count(&document->undo_ring), 1);
}

// Drags of 5 pixels along row 20 match the 5-pixel step, so dabs fall exactly at 10, 15 and so on
// up to the release at 60.
TEST_F(StrokeTrackingTest, DragPaintsFromThePressToTheRelease) {
  move_to(10, 20);
  EventRecord event = click_at(10, 20);
  ASSERT_TRUE(track_stroke_down(&event));
  for (int16_t h = 15; h <= 60; h += 5) {
    move_to(h, 20);
    track_stroke_drag(&event);
  }
  track_stroke_up(&event);
  ASSERT_GE(dabs.size(), 10u);
  EXPECT_EQ(dabs.front().position.h, 10);
  EXPECT_EQ(dabs.back().position.h, 60);
  for (size_t k = 1; k < dabs.size(); ++k) {
    EXPECT_EQ(dabs[k].position.h - dabs[k - 1].position.h, 5) << k;
    EXPECT_EQ(dabs[k].position.v, 20);
  }
}

TEST_F(StrokeTrackingTest, ClickingInAGroupDoesNothing) {
  // A group as current item refuses the press; it lives on the stack, so current_item is cleared
  // before the test ends.
  cruiser group{};
  group.kind = cruiser_group;
  document->current_item = &group;
  EventRecord event = click_at(30, 20);
  EXPECT_FALSE(track_stroke_down(&event));
  document->current_item = nullptr;
  EXPECT_TRUE(dabs.empty());
}

// In line mode the first click only sets the anchor and shows its marker. Each later click paints
// from the anchor and moves the anchor to that click, so the anchor becomes 40 in fixed point.
// Finishing closes the shape diagonally from (50, 40) back to the first anchor at (20, 10), then
// clears the anchor and marker.
TEST_F(StrokeTrackingTest, StraightLinesFromAnchorToAnchorAndClosed) {
  stroke_tracking.line_mode = 1;
  EventRecord event = click_at(10, 20);
  EXPECT_FALSE(track_stroke_down(&event)) << "the first click only sets the anchor";
  EXPECT_TRUE(stroke_tracking.marker_shown);
  EXPECT_TRUE(dabs.empty());

  event = click_at(40, 20);
  ASSERT_TRUE(track_stroke_down(&event));
  track_stroke_up(&event);
  EXPECT_EQ(dab_columns(), (std::vector<int16_t>{10, 15, 20, 25, 30, 35, 40}));
  EXPECT_EQ(stroke_tracking.anchor[0], 40 << 16);

  dabs.clear();
  event = click_at(40, 50);
  ASSERT_TRUE(track_stroke_down(&event));
  track_stroke_up(&event);
  ASSERT_FALSE(dabs.empty());
  EXPECT_EQ(dabs.back().position.v, 50);

  dabs.clear();
  track_stroke_finish(&event);
  ASSERT_FALSE(dabs.empty());
  EXPECT_EQ(dabs.front().position.v, 50);
  // Back toward the first anchor, the last dab within one step of it.
  EXPECT_NEAR(dabs.back().position.h, 10, 4);
  EXPECT_NEAR(dabs.back().position.v, 20, 4);
  EXPECT_EQ(dabs.back().position.h - 10, dabs.back().position.v - 20);
  EXPECT_FALSE(stroke_tracking.anchor_set);
  EXPECT_FALSE(stroke_tracking.marker_shown);
}

// A second press at the anchor itself is accepted, but a line of zero length paints nothing.
TEST_F(StrokeTrackingTest, LineWithoutMovementPaintsNothing) {
  stroke_tracking.line_mode = 1;
  EventRecord event = click_at(10, 20);
  track_stroke_down(&event);
  ASSERT_TRUE(track_stroke_down(&event));
  track_stroke_up(&event);
  EXPECT_TRUE(dabs.empty());
}

}  // namespace
