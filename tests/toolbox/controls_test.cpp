/*
 * Tests controls in a document window. The cases cover which part of a scroll bar or button a
 * local point hits, limits on values, and hiding, moving and sizing. They also cover tracking
 * presses with and without action procedures, and loading controls from CNTL resources. Each press
 * is queued as mouse events, and its mouse-down is taken before TrackControl follows the rest of
 * the path.
 */
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/controls.h"

namespace {
// A window whose local (0, 0) is global (40, 60), with a vertical scroll bar from 0 to 10 at
// local (100, 0)-(116, 120) and a push button.
class Controls : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    w = make("Doc", {60, 40, 200, 300}, noGrowDocProc);
    SetPort(w);
    // Rects are top, left, bottom, right. The bar is 16 wide at h 100-116 and 120 tall, with range
    // 0 to 10 and reference value 7.
    Rect bar_box = {0, 100, 120, 116}, button_box = {20, 10, 40, 80};
    bar = NewControl(w, &bar_box, reinterpret_cast<ConstStr255Param>("\0"), true, 0, 0, 10, scrollBarProc, 7);
    button = NewControl(w, &button_box, reinterpret_cast<ConstStr255Param>("\2OK"), true, 0, 0, 1, pushButProc, 0);
    take_window_events();
  }
  // Takes local (h, v) and returns a Point, which stores v first, offset by the window's corner at
  // global (40, 60).
  static Point global(int16_t h, int16_t v) { return {int16_t(v + 60), int16_t(h + 40)}; }
  // Starts a press as the event loop does: the mouse-down taken, the rest left for tracking.
  static Point press(Point where, std::initializer_list<Point> path) {
    // Without this flush, a leftover mouse-up would end the next tracking at once.
    FlushEvents(mDownMask | mUpMask, 0);  // the mouse-up of the last press
    click(where, path);
    EventRecord event;
    EXPECT_TRUE(GetNextEvent(mDownMask, &event));
    // GlobalToLocal uses the current port, w, which SetUp set.
    GlobalToLocal(&event.where);
    return event.where;
  }
  WindowPtr w = nullptr;
  ControlHandle bar = nullptr, button = nullptr;
};

TEST_F(Controls, FindControlAnswersTheScrollBarsParts) {
  struct {
    Point where;  // local (v, h)
    int16_t value;
    int16_t part;
  } cases[] = {
      {{5, 108}, 0, inUpButton},   {{115, 108}, 0, inDownButton}, {{20, 108}, 0, inThumb},
      {{60, 108}, 0, inPageDown},  {{40, 108}, 10, inPageUp},     {{95, 108}, 10, inThumb},
      {{30, 30}, 0, inButton},     {{100, 30}, 0, 0},
  };
  // The thumb moves with the value. v 20 is the thumb at value 0, but at 10 the thumb is at v 95
  // and v 40 is page up. A point on no control gives part 0 and a null handle.
  for (const auto& c : cases) {
    SetControlValue(bar, c.value);
    ControlHandle found;
    EXPECT_EQ(FindControl(c.where, w, &found), c.part) << c.where.v << "," << c.where.h;
    EXPECT_EQ(found, c.part ? (c.part == inButton ? button : bar) : nullptr);
  }
}

TEST_F(Controls, ValuesStayWithinTheLimits) {
  SetControlValue(bar, 50);
  EXPECT_EQ(GetControlValue(bar), 10);
  SetControlValue(bar, -3);
  EXPECT_EQ(GetControlValue(bar), 0);
  SetControlValue(bar, 8);
  // Lowering the maximum below the value pulls the value down to 5. Raising the minimum to 7,
  // above that maximum, lifts the maximum and the value to 7 as well.
  SetControlMaximum(bar, 5);
  EXPECT_EQ(GetControlValue(bar), 5);
  SetControlMinimum(bar, 7);
  EXPECT_EQ(GetControlMinimum(bar), 7);
  EXPECT_EQ(GetControlMaximum(bar), 7);
  EXPECT_EQ(GetControlValue(bar), 7);
  EXPECT_EQ(GetControlReference(bar), 7);
  Str255 title;
  SetControlTitle(button, reinterpret_cast<ConstStr255Param>("\6Cancel"));
  GetControlTitle(button, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Cancel");
}

TEST_F(Controls, AnInactiveOrHiddenControlHasNoParts) {
  ControlHandle found;
  HiliteControl(button, control_inactive);
  EXPECT_EQ(TestControl(button, {30, 30}), 0);
  EXPECT_EQ(FindControl({30, 30}, w, &found), 0);
  HiliteControl(button, 0);
  HideControl(button);
  EXPECT_EQ(FindControl({30, 30}, w, &found), 0);
  // Global (85, 80) is local (45, 20), the top edge of the button's box.
  EXPECT_EQ(pixel(40 + 45, 60 + 20), white);  // its frame was erased
  ShowControl(button);
  EXPECT_EQ(pixel(40 + 45, 60 + 20), black);  // the top of the rounded frame
  // The button's top left moves to local (10, 60), making its box top 60, left 10, bottom 80,
  // right 80, so (30, 30) no longer hits it.
  MoveControl(button, 10, 60);
  EXPECT_EQ(FindControl({30, 30}, w, &found), 0);
  EXPECT_EQ(FindControl({70, 30}, w, &found), inButton);
  // A width of 100 puts the right edge at 110, past h 100.
  SizeControl(button, 100, 20);
  EXPECT_EQ(FindControl({70, 100}, w, &found), inButton);
}

// The action procedure gets no context, so calls are counted in a global that each test resets.
int actions = 0;
void step_down(ControlHandle control, int16_t part) {
  ++actions;
  EXPECT_EQ(part, inDownButton);
  SetControlValue(control, int16_t(GetControlValue(control) + 1));
}

TEST_F(Controls, TrackingAnArrowRepeatsTheActionWhileTheMouseIsInside) {
  actions = 0;
  // The press starts on the down arrow at local (108, 115) and stays inside it. Each action adds 1
  // from value 0, so the value ends equal to the count, and the highlight is cleared on release.
  Point start = press(global(108, 115), {global(108, 114), global(108, 113)});
  EXPECT_EQ(TrackControl(bar, start, step_down), inDownButton);
  EXPECT_GE(actions, 3);
  EXPECT_EQ(GetControlValue(bar), actions);
  EXPECT_EQ((**bar).contrlHilite, 0);

  // Leaving the arrow stops the action; released outside, no part.
  actions = 0;
  // Moving to h 200 leaves the bar, so only the actions before leaving run, and the release
  // outside gives part 0.
  start = press(global(108, 115), {global(200, 115), global(200, 116), global(200, 117)});
  EXPECT_EQ(TrackControl(bar, start, step_down), 0);
  EXPECT_LE(actions, 2);
}

TEST_F(Controls, TheControlsOwnActionIsUsedWhenAsked) {
  actions = 0;
  SetControlAction(bar, step_down);
  Point start = press(global(108, 115), {});
  // use_control_action runs the procedure set by SetControlAction; a null action runs none.
  EXPECT_EQ(TrackControl(bar, start, use_control_action), inDownButton);
  EXPECT_GE(actions, 1);
  actions = 0;
  start = press(global(108, 115), {});
  EXPECT_EQ(TrackControl(bar, start, nullptr), inDownButton);
  EXPECT_EQ(actions, 0);
}

TEST_F(Controls, DraggingTheThumbSetsTheValueWhereItIsReleased) {
  // The thumb's travel is 74 pixels for 10 steps.
  Point start = press(global(108, 20), {global(108, 40), global(108, 57)});
  EXPECT_EQ(TrackControl(bar, start, nullptr), inThumb);
  EXPECT_EQ(GetControlValue(bar), 5);
  // Dragged far past the bar's end, the thumb stops at the maximum, 10.
  start = press(global(108, 52), {global(150, 300)});
  EXPECT_EQ(TrackControl(bar, start, nullptr), inThumb);
  EXPECT_EQ(GetControlValue(bar), 10);  // the thumb stops at the end
  start = press(global(108, 100), {});
  EXPECT_EQ(TrackControl(bar, start, nullptr), 0);  // not moved
  EXPECT_EQ(GetControlValue(bar), 10);
}

TEST_F(Controls, AButtonCountsOnlyWhenReleasedInside) {
  Point start = press(global(30, 30), {global(35, 32)});
  EXPECT_EQ(TrackControl(button, start, nullptr), inButton);
  start = press(global(30, 30), {global(200, 30)});
  EXPECT_EQ(TrackControl(button, start, nullptr), 0);
}

TEST_F(Controls, ControlsComeFromResourcesAndGoWithTheirWindow) {
  // top 5, left 10, bottom 21, right 90; value 1; visible; max 1; min 0; check box; refCon 9.
  const std::string cntl("\0\5\0\x0a\0\x15\0\x5a\0\1\1\0\0\1\0\0\0\1\0\0\0\x09\4Bold", 27);
  add("CNTL", 128, cntl);
  // The first 24 bytes lack the title, so this truncated resource yields no control; a missing ID
  // yields none either.
  add("CNTL", 129, cntl.substr(0, 24));
  ControlHandle check = GetNewControl(128, w);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ((**check).contrlRect, (Rect{5, 10, 21, 90}));
  EXPECT_EQ(GetControlValue(check), 1);
  EXPECT_EQ((**check).procID, checkBoxProc);
  EXPECT_EQ(GetControlReference(check), 9);
  EXPECT_EQ(GetNewControl(129, w), nullptr);
  EXPECT_EQ(GetNewControl(130, w), nullptr);
  Size in_use = heap_bytes_in_use();
  DisposeWindow(w);
  // Disposing the window frees its controls too, so the heap shrinks by more than three control
  // records (bar, button and check).
  EXPECT_LT(heap_bytes_in_use(), in_use - Size(3 * sizeof(ControlRecord)));
}

TEST_F(Controls, KillControlsEmptiesTheList) {
  KillControls(w);
  EXPECT_EQ(peek(w)->controlList, nullptr);
}
}  // namespace
