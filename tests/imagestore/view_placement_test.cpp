// The view in its window: the scroll extent and scale, keeping the view within the scroll
// space, the scroll bars' steps and values, and the zoom box's standard state.
#include <gtest/gtest.h>

#include "imagestore/image/image_record.h"
#include "imagestore/view/view_placement.h"
#include "imagestore/view/view_transform.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw/devices.h"

namespace {

ControlHandle bar_of(WindowPtr window, SRefCon which) {
  // The bar is found by walking the window's control list for the reference given. The tests use 0
  // for the vertical bar and 1 for the horizontal one.
  for (ControlHandle bar = reinterpret_cast<WindowPeek>(window)->controlList; bar; bar = (**bar).nextControl)
    if (GetControlReference(bar) == which) return bar;
  return nullptr;
}

TEST(ScrollSteps, ArrowsStepEightAndPagesHalfTheViewAtLeastSixteen) {
  struct step_case {
    int16_t part, extent, step;
  } cases[] = {
      {inUpButton, 300, -8}, {inDownButton, 300, 8}, {inPageUp, 300, -150}, {inPageDown, 300, 150},
      {inPageDown, 20, 16},  {inPageUp, 20, -16},    {inThumb, 300, 0},
  };
  // Arrows move 8. A page moves half the extent, but at least 16: 20/2 is 10, which becomes 16.
  // The thumb gives 0.
  for (const step_case& c : cases) EXPECT_EQ(scroll_step_for_part(c.part, c.extent), c.step) << c.part << " " << c.extent;
}

TEST_F(DocumentWindowsTest, ScrollSpaceHasMarginsOfFourFifthsOfTheView) {
  // The document is 400 wide and 300 high.
  image_record* image = open_document(400, 300);
  const int32_t view_h = image->view_rect.bottom, view_w = image->view_rect.right;
  // The margin is four fifths of the view's height. The scroll height is two margins plus 300, and
  // scale 1 means the bars need no scaling.
  EXPECT_EQ(image->scroll_margin_v, view_h * 4 / 5);
  EXPECT_EQ(image->scroll_height, 2 * image->scroll_margin_v + 300);
  EXPECT_EQ(image->scroll_width, 2 * image->scroll_margin_h + 400);
  EXPECT_EQ(image->scroll_scale, 1);
  (void)view_w;
}

TEST_F(DocumentWindowsTest, ViewComesBackToTheEdgeOfTheScrollSpace) {
  image_record* image = open_document(400, 300);
  image->image_center[0] = 6000 << 16;    // far right of the image
  image->image_center[1] = -(5000 << 16);  // far above it
  // The centre lies far outside the image, so the view is pulled back to the top and right edges
  // of the scroll space.
  refresh_view_transform(image);
  EXPECT_EQ(image->view_in_scroll.min.first, 0);
  EXPECT_EQ(image->view_in_scroll.max.second, image->scroll_width);
  // The centre moved with the view: mapping again leaves it in place.
  const Fixed centre[2] = {image->image_center[0], image->image_center[1]};
  // The centre was rewritten to match the clamped view, so a second mapping changes nothing.
  refresh_view_transform(image);
  EXPECT_EQ(image->image_center[0], centre[0]);
  EXPECT_EQ(image->image_center[1], centre[1]);
}

TEST_F(DocumentWindowsTest, LargeScrollExtentScalesTheBars) {
  image_record* image = open_document(3000, 200);
  WindowPtr window = current_document_window;
  set_zoom(8, nullptr);  // 12 times: 36000 pixels across
  // The bars count in units of scroll_scale pixels, so that 36000 pixels fit a control's 16-bit
  // value.
  EXPECT_GE(image->scroll_scale, 2);
  ControlHandle horizontal = bar_of(window, 1);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(GetControlMaximum(horizontal), (image->scroll_width - image->view_rect.right) / image->scroll_scale);
  EXPECT_EQ(GetControlValue(horizontal), image->view_in_scroll.min.second / image->scroll_scale);
  // A move of one scale's pixels is one unit of the bar.
  const int16_t value = GetControlValue(horizontal);
  // Scrolling by exactly scroll_scale pixels moves the bar by one unit.
  scroll_view_by(window, image, image->scroll_scale, 0);
  update_scroll_bars(window);
  EXPECT_EQ(GetControlValue(horizontal), value + 1);
}

TEST_F(DocumentWindowsTest, ScrollingPastTheEdgeStopsThere) {
  image_record* image = open_document(400, 300);
  WindowPtr window = current_document_window;
  // The first delta is horizontal and the second vertical. Both far overshoot, so the view stops
  // at the left and bottom edges.
  scroll_view_by(window, image, -100000, 100000);
  EXPECT_EQ(image->view_in_scroll.min.second, 0);
  EXPECT_EQ(image->view_in_scroll.max.first, image->scroll_height);
  update_scroll_bars(window);
  EXPECT_EQ(GetControlValue(bar_of(window, 1)), 0);
  // The vertical bar ends at its maximum and the horizontal bar at 0.
  EXPECT_EQ(GetControlValue(bar_of(window, 0)), GetControlMaximum(bar_of(window, 0)));
  // center_view sets the centre to the image's middle, 200 and 150, in 16.16 fixed point.
  center_view();
  EXPECT_EQ(image->image_center[0], 200 << 16);
  EXPECT_EQ(image->image_center[1], 150 << 16);
}

TEST_F(DocumentWindowsTest, StandardStateOfASmallImageIsItsSizeAtTheScreensTopLeft) {
  open_document(120, 80);
  fit_window_to_screen();
  auto* peek = reinterpret_cast<WindowPeek>(current_document_window);
  const Rect state = reinterpret_cast<WStateData*>(*peek->dataHandle)->stdState;
  // The title bar height is the gap between the structure and content regions' tops, less 1.
  const int16_t title = int16_t((**peek->contRgn).rgnBBox.top - (**peek->strucRgn).rgnBBox.top - 1);
  const Rect screen = (**GetMainDevice()).gdRect;
  EXPECT_EQ(state.left, screen.left + 2);
  EXPECT_EQ(state.top, screen.top + 2 + title + GetMBarHeight());
  // The standard state is the image's size plus 15 for the scroll bar on each axis.
  EXPECT_EQ(state.right - state.left, 120 + 15);
  EXPECT_EQ(state.bottom - state.top, 80 + 15);
}

TEST_F(DocumentWindowsTest, FullScreenFillsTheDesktopWithoutBarsAndComesBack) {
  image_record* image = open_document(200, 150);
  WindowPtr window = current_document_window;
  const Rect before = content_of(window);
  enter_full_screen();
  EXPECT_TRUE(full_screen);
  // In full screen the view fills the whole port, the content reaches the desktop's right edge and
  // the bars are hidden.
  EXPECT_EQ(image->view_rect.right, window->portRect.right - window->portRect.left);
  EXPECT_EQ(content_of(window).right, (**GetGrayRgn()).rgnBBox.right);
  EXPECT_FALSE((**bar_of(window, 0)).contrlVis);
  toggle_full_screen();
  EXPECT_FALSE(full_screen);
  const Rect after = content_of(window);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_TRUE((**bar_of(window, 0)).contrlVis);
  // Coming back restores the window's left and bottom, shows the bars again and leaves the view 15
  // short of the port for the bar.
  EXPECT_EQ(image->view_rect.right, window->portRect.right - 15);
}

}  // namespace

namespace {

TEST_F(DocumentWindowsTest, ArrowClickScrollsByEightAndAPageByHalfTheView) {
  image_record* image = open_document(600, 500);
  WindowPtr window = current_document_window;
  ControlHandle vertical = bar_of(window, 0);
  const Rect bar = (**vertical).contrlRect;
  const int32_t top = image->view_in_scroll.min.first;
  // A point 8 pixels above the vertical bar's bottom falls on the down arrow. The queued mouse_up
  // ends the click's tracking.
  const Point down_arrow = {int16_t(bar.bottom - 8), int16_t(bar.left + 8)};
  EventRecord click = take_click(window, down_arrow);
  push(host_input_kind::mouse_up, global_of(window, down_arrow));
  document_frame_click(&click);
  EXPECT_EQ(image->view_in_scroll.min.first, top + scroll_arrow_step);
  // With scale 1 the bar's value equals the view's top in scroll space.
  EXPECT_EQ(GetControlValue(vertical), image->view_in_scroll.min.first);
  // Below the thumb: a page down, half the view's height.
  const Point page_down = {int16_t(bar.bottom - 24), int16_t(bar.left + 8)};
  click = take_click(window, page_down);
  push(host_input_kind::mouse_up, global_of(window, page_down));
  document_frame_click(&click);
  EXPECT_EQ(image->view_in_scroll.min.first, top + scroll_arrow_step + image->view_rect.bottom / 2);
}

TEST_F(DocumentWindowsTest, GrowSnapsTheContentToWholePixelsAtTheZoom) {
  image_record* image = open_document(400, 300);
  WindowPtr window = current_document_window;
  set_zoom(2, nullptr);  // three times
  const Rect content = content_of(window);
  const Point grow_box = {int16_t(content.bottom - 3), int16_t(content.right - 3)};
  push(host_input_kind::mouse_down, grow_box);
  EventRecord event = {};
  // Events are taken until the mouseDown itself, so grow receives that down event.
  while (next_event(&event) && event.what != mouseDown) {
  }
  // The drag ends 41 pixels up and 37 left of the grow box.
  const Point released = {int16_t(grow_box.v - 41), int16_t(grow_box.h - 37)};
  push(host_input_kind::mouse_moved, released);
  push(host_input_kind::mouse_up, released);
  window_object* object = static_cast<window_object*>(image->window_object);
  object->grow(object, &event);
  const int16_t view_w = int16_t(window->portRect.right - window->portRect.left - 15);
  const int16_t view_h = int16_t(window->portRect.bottom - window->portRect.top - 15);
  EXPECT_LT(view_w, content.right - content.left - 15);
  // At three times, both view sides come out as multiples of 3, so only whole image pixels show.
  EXPECT_EQ(view_w % 3, 0);
  EXPECT_EQ(view_h % 3, 0);
  EXPECT_EQ(image->view_rect.right, view_w);
}

TEST_F(DocumentWindowsTest, ZoomBoxGrowsTheWindowToItsStandardStateAndBack) {
  image_record* image = open_document(300, 200);
  WindowPtr window = current_document_window;
  window_object* object = static_cast<window_object*>(image->window_object);
  // The window is shrunk first so the zoom box has room to grow it.
  SizeWindow(window, 150, 120, true);
  layout_scroll_bars(window);
  const Rect small = content_of(window);
  object->zoom(object, true);
  // Zooming out sets the content to the image's 300 by 200 plus 15 on each axis for the bars.
  EXPECT_EQ(content_of(window).right - content_of(window).left, 300 + 15);
  EXPECT_EQ(content_of(window).bottom - content_of(window).top, 200 + 15);
  EXPECT_EQ(image->view_rect.right, 300);
  object->zoom(object, false);
  // Zooming back restores the small width.
  EXPECT_EQ(content_of(window).right - content_of(window).left, small.right - small.left);
}

// A file read into the current document at another size (Revert): the view and the scroll bars
// take the new size at once, at the zoom the document had.
TEST_F(DocumentWindowsTest, ADocumentReadAtAnotherSizeIsLaidOutAgainAtItsZoom) {
  image_record* image = open_document(400, 300);
  set_zoom(1, nullptr);  // twice
  // The new size is 500 high and 900 wide. The same record comes back, and zoom index 1 is kept.
  ASSERT_EQ(resize_document(500, 900, nullptr, false), image);
  EXPECT_EQ(image->zoom_index, 1);
  // Both scroll sizes use the image's size at twice: 2*900 across and 2*500 down, each plus two
  // margins.
  EXPECT_EQ(image->scroll_width, 2 * image->scroll_margin_h + 2 * 900);
  EXPECT_EQ(image->scroll_height, 2 * image->scroll_margin_v + 2 * 500);
  ControlHandle horizontal = bar_of(current_document_window, 1);
  ASSERT_NE(horizontal, nullptr);
  // The horizontal bar's maximum is already worked out from the new scroll width.
  EXPECT_EQ(GetControlMaximum(horizontal), (image->scroll_width - image->view_rect.right) / image->scroll_scale);
}

}  // namespace
