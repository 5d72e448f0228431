#include <algorithm>

#include "tests/toolbox/windows_test_support.h"
#include "toolbox/windows/definitions.h"

namespace {
using Events = std::vector<window_event>;

// A zoomable document window with a close box, content (40, 60) to (240, 160); its frame's
// top is at 41, its close box at (47, 45)-(58, 56), its zoom box at (222, 45)-(233, 56).
class Tracking : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    w = make("Doc", {60, 40, 160, 240});
    take_window_events();
  }
  // The mouse goes down at from, moves to each point and comes up at the last one; the
  // mouse-down is taken as the event loop takes it, and the mouse-up is left in the queue.
  static Point press(Point from, std::vector<Point> path) {
    FlushEvents(mDownMask | mUpMask, 0);  // the mouse-up of the last press
    push(host_input_kind::mouse_down, from);
    for (Point p : path) push(host_input_kind::mouse_moved, p);
    push(host_input_kind::mouse_up, path.empty() ? from : path.back());
    EventRecord event;
    EXPECT_TRUE(GetNextEvent(mDownMask, &event));
    return event.where;
  }
  WindowPtr w = nullptr;
  const Rect desk = {20, 0, 240, 320};
};

TEST_F(Tracking, FindWindowAnswersThePartUnderThePoint) {
  struct {
    Point where;
    int16_t part;
    bool in_window;
  } cases[] = {
      {{50, 100}, inDrag, true},    {{50, 52}, inGoAway, true}, {{50, 227}, inZoomOut, true},
      {{155, 235}, inGrow, true},   {{100, 100}, inContent, true}, {{60, 40}, inContent, true},
      {{220, 10}, inDesk, false},   {{5, 5}, inMenuBar, false},
  };
  for (const auto& c : cases) {
    WindowPtr found = nullptr;
    EXPECT_EQ(FindWindow(c.where, &found), c.part) << c.where.h << "," << c.where.v;
    EXPECT_EQ(found, c.in_window ? w : nullptr);
  }
}

TEST_F(Tracking, AnInactiveWindowHasNoBoxes) {
  make("Other", {180, 250, 230, 310});
  WindowPtr found;
  EXPECT_EQ(FindWindow({50, 52}, &found), inDrag);
  EXPECT_EQ(FindWindow({50, 227}, &found), inDrag);
  EXPECT_EQ(FindWindow({155, 235}, &found), inContent);
}

TEST_F(Tracking, ZoomingGoesToTheStandardStateAndBack) {
  ZoomWindow(w, inZoomOut, false);
  EXPECT_EQ(box(peek(w)->contRgn), (Rect{42, 3, 237, 317}));  // the desktop inset by 3, below the title bar
  EXPECT_EQ(take_window_events(), (Events{{updateEvt, w, false}}));
  WindowPtr found;
  Rect zoom = zoom_box(*peek(w));
  EXPECT_EQ(FindWindow({int16_t(zoom.top + 2), int16_t(zoom.left + 2)}, &found), inZoomIn);
  ZoomWindow(w, inZoomIn, false);
  EXPECT_EQ(box(peek(w)->contRgn), (Rect{60, 40, 160, 240}));
  EXPECT_EQ(w->portRect, (Rect{0, 0, 100, 200}));
}

TEST_F(Tracking, DraggingTheTitleBarMovesTheWindowWithItsPixels) {
  SetPort(w);
  Rect mark = {10, 10, 20, 20};
  PaintRect(&mark);
  Point start = press({50, 100}, {{60, 110}, {80, 130}});
  WindowPtr found;
  ASSERT_EQ(FindWindow(start, &found), inDrag);
  DragWindow(w, start, &desk);
  EXPECT_EQ(box(peek(w)->contRgn), (Rect{90, 70, 190, 270}));
  EXPECT_TRUE(take_window_events().empty());  // nothing was hidden before or after
  EXPECT_EQ(pixel(80, 100), black);  // the mark came along
  EXPECT_EQ(pixel(79, 100), white);
  EXPECT_EQ(pixel(50, 70), black);  // the old place is desktop again: its pattern
  EXPECT_EQ(pixel(51, 70), white);
  EventRecord event;
  EXPECT_TRUE(GetNextEvent(mUpMask, &event));  // the mouse-up is left for the program
}

TEST_F(Tracking, DraggingABackWindowSelectsIt) {
  WindowPtr front = make("Front", {100, 100, 200, 260});
  take_window_events();
  Point start = press({50, 100}, {{52, 100}});
  DragWindow(w, start, &desk);
  EXPECT_EQ(box(peek(w)->contRgn), (Rect{62, 40, 162, 240}));
  Events events = take_window_events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], (window_event{activateEvt, front, false}));
  EXPECT_EQ(events[1], (window_event{activateEvt, w, true}));
  EXPECT_EQ(events[2].what, updateEvt);
  EXPECT_EQ(FrontWindow(), w);
}

TEST_F(Tracking, ReleasedOutsideTheLimitTheDragIsCancelled) {
  Rect limit = {20, 0, 200, 200};
  Point start = press({50, 100}, {{60, 120}, {220, 250}});
  DragWindow(w, start, &limit);
  EXPECT_EQ(box(peek(w)->contRgn), (Rect{60, 40, 160, 240}));

  SetPort(GetWMgrPort());
  RgnHandle outline = NewRgn();
  Rect r = {50, 50, 60, 60};
  RectRgn(outline, &r);
  start = press({55, 55}, {{210, 55}});
  EXPECT_EQ(DragGrayRgn(outline, start, &limit, &limit, noConstraint, nullptr), int32_t(0x80008000));
  DisposeRgn(outline);
}

TEST_F(Tracking, DragGrayRgnPinsToTheLimitKeepsToItsAxisAndLeavesTheScreenAsItWas) {
  SetPort(GetWMgrPort());
  RgnHandle outline = NewRgn();
  Rect r = {50, 50, 60, 60};
  RectRgn(outline, &r);
  std::vector<uint32_t> before(the_screen().pixels, the_screen().pixels + 320 * 240);
  Rect limit = {20, 0, 100, 100}, slop = {0, 0, 240, 320};
  Point start = press({55, 55}, {{70, 70}, {90, 150}});
  EXPECT_EQ(DragGrayRgn(outline, start, &limit, &slop, noConstraint, nullptr), (35 << 16) | 44);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), the_screen().pixels));
  start = press({55, 55}, {{70, 70}});
  EXPECT_EQ(DragGrayRgn(outline, start, &limit, &slop, hAxisOnly, nullptr), 15);
  start = press({55, 55}, {{70, 70}});
  EXPECT_EQ(DragGrayRgn(outline, start, &limit, &slop, vAxisOnly, nullptr), 15 << 16);
  DisposeRgn(outline);
}

TEST_F(Tracking, GrowWindowAnswersTheNewSizeWithinTheLimitsAndSizeWindowUpdatesTheNewPart) {
  Rect limits = {50, 50, 130, 400};
  Point start = press({155, 235}, {{170, 250}, {175, 265}});
  int32_t size = GrowWindow(w, start, &limits);
  EXPECT_EQ(size, (120 << 16) | 230);
  SizeWindow(w, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
  EXPECT_EQ(box(peek(w)->contRgn), (Rect{60, 40, 180, 270}));
  EXPECT_EQ(update_box(w), (Rect{60, 40, 180, 270}));
  EXPECT_FALSE(PtInRgn({100, 100}, peek(w)->updateRgn));  // the old content stays
  EXPECT_TRUE(PtInRgn({170, 100}, peek(w)->updateRgn));

  start = press({175, 265}, {{300, 500}});  // beyond the largest size
  EXPECT_EQ(GrowWindow(w, start, &limits), (130 << 16) | 400);
  start = press({175, 265}, {});
  EXPECT_EQ(GrowWindow(w, start, &limits), 0);  // the same size
}

TEST_F(Tracking, CloseAndZoomBoxesCountOnlyWhenReleasedInside) {
  Point start = press({50, 52}, {{51, 53}});
  EXPECT_TRUE(TrackGoAway(w, start));
  start = press({50, 52}, {{50, 80}});
  EXPECT_FALSE(TrackGoAway(w, start));
  start = press({50, 52}, {{50, 80}, {50, 50}});
  EXPECT_TRUE(TrackGoAway(w, start));
  start = press({50, 227}, {{50, 228}});
  EXPECT_TRUE(TrackBox(w, start, inZoomOut));
  start = press({50, 227}, {{90, 228}});
  EXPECT_FALSE(TrackBox(w, start, inZoomOut));
  EXPECT_EQ(pixel(52, 50), white);  // the box shows released again
  EXPECT_EQ(pixel(47, 50), black);
}

TEST_F(Tracking, MoveWindowUncoversWhatItLeaves) {
  WindowPtr back = make("Back", {70, 20, 140, 100}, zoomDocProc, true, nullptr);
  take_window_events();
  MoveWindow(w, 150, 150, false);
  EXPECT_EQ(box(peek(w)->contRgn), (Rect{150, 150, 250, 350}));
  // w was wholly shown before and is after (what lies beyond the screen is not shown).
  EXPECT_EQ(take_window_events(), (Events{{updateEvt, back, false}}));
}
}  // namespace
