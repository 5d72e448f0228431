// Whole drags of the frisket tool in a headless document window, through the pen queue: a loop
// becomes the selected, active frisket in the mask; a drag that stays within a pixel is a click
// that clears the selection and makes no frisket.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "brush/pen_queue.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "masks/frisket_install.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_tool/freehand_tool.h"
#include "masks/shape_install.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/memory.h"

namespace {

class FreehandDrag : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    install_friskets();
    install_shapes();
    install_floaters();
    install_undo_store();
    ASSERT_TRUE(init_pen_queue());
    image_ = open_document(120, 120);
    ASSERT_NE(image_, nullptr);
    Rect whole = {0, 0, 120, 120};
    fill_mask_rect(image_, &whole, 0);
    settle();
  }
  void TearDown() override {
    pen_queue_remove_task();
    DisposePtr(reinterpret_cast<Ptr>(pen_queue.ring));
    pen_queue = {};
    DocumentWindowsTest::TearDown();
    floater_hooks = {};
  }
  // The window point of an image pixel.
  Point window_of(int16_t x, int16_t y) {
    const Fixed from[2] = {Fixed(x) << 16, Fixed(y) << 16};
    Point to;
    image_to_window_point(image_, from, &to);
    return to;
  }
  void pen(host_input_kind kind, int16_t x, int16_t y) {
    push(kind, global_of(current_document_window, window_of(x, y)));
  }
  // Presses at the first image point, moves through the others and lets go at the last, then
  // runs the tool's click.
  void drag_through(const std::vector<std::pair<int16_t, int16_t>>& points) {
    auto first = points.front();
    pen(host_input_kind::mouse_moved, first.first, first.second);
    pen(host_input_kind::mouse_down, first.first, first.second);
    std::pair<int16_t, int16_t> last = first;
    for (auto p : points) {
      pen(host_input_kind::mouse_moved, p.first, p.second);
      last = p;
    }
    pen(host_input_kind::mouse_up, last.first, last.second);
    EventRecord event{};
    event.what = mouseDown;
    event.where = window_of(first.first, first.second);
    EXPECT_FALSE(draw_frisket_tool_click(&event, image_));
    settle();
  }
  uint32_t mask_at(int16_t x, int16_t y) {
    uint32_t p;
    read_pixel_row(&image_->image_grid, y, x, 1, &p);
    return p >> 24;
  }

  image_record* image_ = nullptr;
};

TEST_F(FreehandDrag, ALoopBecomesTheSelectedActiveFrisket) {
  std::vector<std::pair<int16_t, int16_t>> loop;
  for (int16_t x = 20; x < 80; x += 5) loop.emplace_back(x, 20);
  for (int16_t y = 20; y < 80; y += 5) loop.emplace_back(80, y);
  for (int16_t x = 80; x > 20; x -= 5) loop.emplace_back(x, 80);
  for (int16_t y = 80; y >= 20; y -= 5) loop.emplace_back(20, y);
  drag_through(loop);

  ASSERT_EQ(ring_count(&image_->frisket_ring), 1);
  const frisket_shape* f = frisket_of(image_->frisket_ring.next);
  EXPECT_TRUE(f->flags & frisket_active);
  EXPECT_TRUE(f->flags & frisket_selected);
  EXPECT_EQ(mask_at(50, 50), 0u);
  EXPECT_EQ(mask_at(5, 5), 255u);
  EXPECT_EQ(mask_at(100, 50), 255u);
  EXPECT_TRUE(ring_is_empty(&image_->header.children)) << "the path lives on in the undo record only";
  ASSERT_NE(newest_undo_record(image_), nullptr);
  EXPECT_EQ(newest_undo_record(image_)->menu_name_id, undo_name_draw_frisket);
  EXPECT_FALSE(pen_queue.installed);
}

TEST_F(FreehandDrag, ADragWithinAPixelIsAClickThatClearsTheSelection) {
  image_->header.selected = 1;  // a marquee
  image_->header.bounds = {10, 10, 40, 40};
  drag_through({{50, 50}, {51, 50}, {50, 51}, {49, 50}, {50, 49}});
  EXPECT_FALSE(image_->header.selected);
  EXPECT_TRUE(ring_is_empty(&image_->frisket_ring));
  EXPECT_TRUE(ring_is_empty(&image_->header.children));
  EXPECT_EQ(newest_undo_record(image_), nullptr);
}

}  // namespace
