// The magnifier and the rotation tool, the rotation read-out and the zoom pop-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imagestore/view/view_transform.h"
#include "imagestore/windows/view_tools.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

constexpr double quarter = 1.5707963267948966;

std::string text_of(const Str255 text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

TEST(MagnifierRectangle, TakesTheLargestLevelAtWhichTheRectangleFits) {
  struct fit_case {
    int32_t width, height, view;
    bool fits;
    int16_t level;
  } cases[] = {
      {10, 10, 500, true, 8},     // 12 times
      {100, 10, 500, true, 4},    // 5 times: 500
      {500, 500, 500, true, 0},
      {501, 10, 500, true, -1},   // halved: 250
      {6000, 10, 500, true, -8},  // a twelfth: 500
      {6012, 10, 500, false, 0},  // larger than the view at a twelfth
  };
  for (const fit_case& c : cases) {
    int16_t level = 99;
    EXPECT_EQ(zoom_level_fitting(c.width, c.height, c.view, c.view, &level), c.fits) << c.width;
    if (c.fits) {
      EXPECT_EQ(level, c.level) << c.width;
    }
  }
}

TEST(RotationSnap, SnapsToTheNearestQuarterTurn) {
  const double degree = quarter / 90;
  struct snap_case {
    double angle, snapped;
  } cases[] = {
      {10 * degree, 0},           {44 * degree, 0},           {46 * degree, quarter},
      {100 * degree, quarter},    {200 * degree, 2 * quarter}, {260 * degree, 3 * quarter},
      {316 * degree, 0},
  };
  for (const snap_case& c : cases) EXPECT_DOUBLE_EQ(snap_to_quarter_turn(c.angle), c.snapped) << c.angle / degree;
}

TEST_F(DocumentWindowsTest, MagnifierClickZoomsAboutThePointWithinTheLevels) {
  image_record* image = open_document(200, 160);
  WindowPtr window = current_document_window;
  EventRecord click = take_click(window, {40, 50});
  push(host_input_kind::mouse_up, global_of(window, {40, 50}));
  Fixed before[2];
  window_to_image_point(image, &click.where, before);
  zoom_tool_click(&click);
  EXPECT_EQ(image->zoom_index, 1);
  EXPECT_EQ(image->image_center[0], before[0]);
  // Option zooms out; at the ends nothing changes.
  image->zoom_index = zoom_index_min;
  click = take_click(window, {40, 50}, optionKey);
  push(host_input_kind::mouse_up, global_of(window, {40, 50}), optionKey);
  zoom_tool_click(&click);
  EXPECT_EQ(image->zoom_index, zoom_index_min);
  set_zoom(zoom_index_max, nullptr);
  click = take_click(window, {40, 50});
  push(host_input_kind::mouse_up, global_of(window, {40, 50}));
  zoom_tool_click(&click);
  EXPECT_EQ(image->zoom_index, zoom_index_max);
}

TEST_F(DocumentWindowsTest, MagnifierDragOfNinePixelsIsAClickAndOfTenARectangle) {
  image_record* image = open_document(300, 300);
  WindowPtr window = current_document_window;
  // From (20, 20) to (29, 29): a click, one level in.
  EventRecord click = take_click(window, {20, 20});
  push(host_input_kind::mouse_moved, global_of(window, {29, 29}));
  push(host_input_kind::mouse_up, global_of(window, {29, 29}));
  zoom_tool_click(&click);
  EXPECT_EQ(image->zoom_index, 1);
  set_zoom(0, nullptr);
  // Ten pixels: a rectangle of ten image pixels, shown twelve times.
  click = take_click(window, {20, 20});
  push(host_input_kind::mouse_moved, global_of(window, {30, 30}));
  push(host_input_kind::mouse_up, global_of(window, {30, 30}));
  zoom_tool_click(&click);
  EXPECT_EQ(image->zoom_index, 8);
}

TEST_F(DocumentWindowsTest, RotationSetsTheAngleAndItsMatrices) {
  image_record* image = open_document(100, 100);
  // Ten degrees past a quarter turn, snapped with Shift.
  set_view_angle(image, snap_to_quarter_turn(quarter + quarter / 9));
  EXPECT_EQ(image->view_angle, 102944);
  EXPECT_TRUE(image->view_rotated);
  EXPECT_EQ(image->view_rotation[0], 0);
  EXPECT_EQ(image->view_rotation[1], 65536);
  EXPECT_EQ(image->view_rotation[2], -65536);
  // Window x runs along image y.
  const Point right_of_centre = {int16_t(image->window_center[1] >> 16), int16_t((image->window_center[0] >> 16) + 10)};
  Point mapped;
  window_point_to_image_point(image, &right_of_centre, &mapped);
  EXPECT_EQ(mapped.h, 50);
  EXPECT_EQ(mapped.v, 60);
}

// Every quarter turn draws: at three quarters the tangent is the most negative 16.16 value.
TEST_F(DocumentWindowsTest, AViewTurnedByEachQuarterDraws) {
  image_record* image = open_document(100, 80);
  for (int quarters = 1; quarters <= 3; ++quarters) {
    set_view_angle(image, quarters * quarter);
    settle();
    EXPECT_TRUE(image->view_rotated) << quarters;
  }
}

TEST_F(DocumentWindowsTest, ShortRotationClickResetsATurnedViewOnly) {
  image_record* image = open_document(100, 100);
  WindowPtr window = current_document_window;
  EventRecord click = take_click(window, {10, 10});
  push(host_input_kind::mouse_up, global_of(window, {10, 10}));
  rotate_tool_click(&click);
  EXPECT_EQ(image->view_angle, 0);
  EXPECT_FALSE(image->view_rotated);
  set_view_angle(image, quarter);
  click = take_click(window, {10, 10});
  push(host_input_kind::mouse_up, global_of(window, {10, 10}));
  rotate_tool_click(&click);
  EXPECT_EQ(image->view_angle, 0);
  EXPECT_FALSE(image->view_rotated);
  EXPECT_EQ(image->view_matrix[0], 65536);
}

TEST_F(DocumentWindowsTest, RotationDragTurnsTheViewAgainstTheMouse) {
  image_record* image = open_document(200, 200);
  WindowPtr window = current_document_window;
  const int16_t cx = int16_t(image->window_center[0] >> 16), cy = int16_t(image->window_center[1] >> 16);
  // From right of the centre to below it: the image turns a quarter back.
  EventRecord click = take_click(window, {cy, int16_t(cx + 60)}, shiftKey);
  push(host_input_kind::mouse_moved, global_of(window, {int16_t(cy + 60), int16_t(cx + 8)}), shiftKey);
  push(host_input_kind::mouse_up, global_of(window, {int16_t(cy + 60), int16_t(cx + 8)}), shiftKey);
  rotate_tool_click(&click);
  EXPECT_EQ(image->view_angle, 308831);  // three quarters of a turn, 16.16
  EXPECT_EQ(rotation_drag_angle, 0);
}

// A short click that moved a little leaves an unturned view as it was, with no redraw: the
// XOR figure drawn at the small angle must be gone from the screen.
TEST_F(DocumentWindowsTest, ShortRotationClickLeavesNoFigureBehind) {
  image_record* image = open_document(200, 200);
  WindowPtr window = current_document_window;
  settle();
  const uint32_t* screen = the_screen().pixels;
  const std::vector<uint32_t> before(screen, screen + size_t(the_screen().width) * the_screen().height);
  const int16_t cx = int16_t(image->window_center[0] >> 16), cy = int16_t(image->window_center[1] >> 16);
  EventRecord click = take_click(window, {cy, int16_t(cx + 60)});
  push(host_input_kind::mouse_moved, global_of(window, {int16_t(cy + 2), int16_t(cx + 60)}));
  push(host_input_kind::mouse_up, global_of(window, {int16_t(cy + 2), int16_t(cx + 60)}));
  rotate_tool_click(&click);
  settle();
  EXPECT_FALSE(image->view_rotated);
  const std::vector<uint32_t> after(screen, screen + size_t(the_screen().width) * the_screen().height);
  EXPECT_TRUE(before == after) << "the figure stayed on the screen";
}

TEST_F(DocumentWindowsTest, RotationReadoutShowsWholeDegreesOrZeroWithoutADocument) {
  Str255 text;
  format_rotation_readout(text);
  EXPECT_EQ(text_of(text), "Rotation: 0.0\xA1");
  image_record* image = open_document(50, 50);
  set_view_angle(image, quarter);
  format_rotation_readout(text);
  EXPECT_EQ(text_of(text), "Rotation: 90\xA1");  // the degree sign in Mac Roman
}

TEST_F(DocumentWindowsTest, ZoomPopupFollowsTheDocumentAndSetsItsZoom) {
  image_record* image = open_document(50, 50);
  EXPECT_EQ(zoom_popup_value, 9);
  zoom_popup_value = 12;
  zoom_popup_changed();
  EXPECT_EQ(image->zoom_index, 3);
  close_document();
  EXPECT_EQ(zoom_popup_value, 9);
}

}  // namespace
