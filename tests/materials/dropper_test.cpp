// The dropper in a document window: the click picks, the drag follows the mouse, the release
// ends the drag; with shift the grey of the pixel's mask byte.
#include <gtest/gtest.h>

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_input.h"
#include "materials/current_colours.h"
#include "materials/dropper.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

// Pixel (10,10) is red with mask byte 0x80, and pixel (50,30) is blue with mask byte 0.
// write_pixel_row takes the row before the column.
class DropperTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    init_current_colors();
    install_dropper();
    current_tool = dropper_tool;
    image_ = open_document(60, 40);
    window_ = static_cast<WindowPtr>(image_->window);
    const uint32_t red = 0x80FF0000, blue = 0x000000FF;
    write_pixel_row(&image_->image_grid, 10, 10, 1, &red);
    write_pixel_row(&image_->image_grid, 30, 50, 1, &blue);
  }

  // A Point is {v, h}, so y comes first. The image point is mapped through the view transform to
  // window coordinates.
  Point local_of(int16_t x, int16_t y) const {
    const Point at = {y, x};
    Point local;
    image_point_to_window_point(image_, &at, &local);
    return local;
  }
  void click_at(int16_t x, int16_t y, uint16_t modifiers = 0) {
    EventRecord click = take_click(window_, local_of(x, y), modifiers);
    document_click(static_cast<window_object*>(image_->window_object), &click);
  }
  // Moves arrive as host events at global coordinates and are processed by settle.
  void move_to(int16_t x, int16_t y) {
    push(host_input_kind::mouse_moved, global_of(window_, local_of(x, y)));
    settle();
  }

  image_record* image_ = nullptr;
  WindowPtr window_ = nullptr;
};

TEST_F(DropperTest, ClickPicksAndTheDragFollowsUntilRelease) {
  click_at(10, 10);
  EXPECT_EQ(current_colors.primary, 0xFF0000u);
  EXPECT_TRUE(dropper_dragging());
  move_to(50, 30);
  // The drag's step reads the pixel under the mouse, now the blue one.
  document_hooks.dropper.step();
  EXPECT_EQ(current_colors.primary, 0x0000FFu);
  document_hooks.dropper.end();
  EXPECT_FALSE(dropper_dragging());
  // After the release a move picks nothing.
  move_to(10, 10);
  // Once end has run, the drag reads nothing, so the primary stays blue.
  dropper_mouse_drag();
  EXPECT_EQ(current_colors.primary, 0x0000FFu);
}

TEST_F(DropperTest, ShiftPicksTheGreyOfTheMaskByteForTheWholeDrag) {
  click_at(10, 10, shiftKey);
  EXPECT_EQ(current_colors.primary, 0x808080u);
  move_to(50, 30);
  // Shift chosen at the click holds for the drag: blue's mask byte 0 gives black.
  dropper_mouse_drag();
  EXPECT_EQ(current_colors.primary, 0u);
  dropper_mouse_up();
}

}  // namespace
