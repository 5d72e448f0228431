// Drawing a document into its window: the window's pixels against the image at several zooms,
// interruption by a waiting mouse-down, and a quarter-turned view.
#include <gtest/gtest.h>

#include <vector>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/display/document_drawing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"
#include "toolbox/windows/window_list.h"

namespace {

// SetUp places the image centre (150, 99) at the view centre (200, 150), so at zoom 0 window pixel
// (200, 150) shows image pixel (150, 99).
constexpr int16_t display_width = 300, display_height = 198;  // centre (150, 99): multiples of 3
constexpr Rect content = {40, 10, 340, 410};              // global; the view is 400 x 300

// Opens a 640 × 480 headless screen, starts the toolbox, fills a 300 × 198 image with
// pattern_pixel and opens a document window on it at content. TearDown disposes of all of these
// and resets the view hooks and the host.
class DocumentDrawingTest : public TileStoreTest {
 protected:
  void SetUp() override {
    TileStoreTest::SetUp();
    ASSERT_TRUE(screen_open(640, 480));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    // The display buffers are made only the first time and are then reused by later tests.
    if (display_buffers.block == nullptr) init_tile_display_buffers();
    window_background_colour = 0x606060;
    start_pool(pool_buffers);
    // new_image takes the height first and then the width.
    image_ = new_image(display_height, display_width, nullptr);
    ASSERT_NE(image_, nullptr);
    std::vector<uint32_t> row(display_width);
    for (int16_t y = 0; y < display_height; ++y) {
      for (int16_t x = 0; x < display_width; ++x) row[x] = pattern_pixel(x, y);
      write_pixel_row(&image_->image_grid, y, 0, display_width, row.data());
    }
    // The title is a Pascal string, a length byte of 3 followed by the three characters.
    window_ = NewCWindow(nullptr, &content, reinterpret_cast<const unsigned char*>("\x03" "doc"), true, documentProc,
                         in_front_of_all, false, 0);
    ASSERT_NE(window_, nullptr);
    image_->window = window_;
    // The fields run top, left, bottom, right, so the view is 400 wide and 300 high.
    image_->view_rect = Rect{0, 0, 300, 400};
    // Both centre coordinates are 16.16 fixed point: 200 and 150.
    image_->window_center[0] = 200 * 65536;
    image_->window_center[1] = 150 * 65536;
    // Removes the window's pending update and activate events, so no test starts with an update
    // already queued.
    discard_updates();
  }
  void TearDown() override {
    dispose_image_record(image_);
    while (wm().list) DisposeWindow(as_window(wm().list));
    events_reset();
    host_set(nullptr);
    screen_close();
    view_hooks = view_neighbours{};
    TileStoreTest::TearDown();
  }

  // The visible image rect has to be recomputed after each zoom change, because mismatches walks
  // it.
  void set_zoom(int16_t zoom) {
    image_->zoom_index = zoom;
    image_rect_to_window(image_, nullptr, &image_->visible_image_rect);
  }
  void set_quarter_turn() {
    // The entries are 16.16 fixed point, where 65536 is 1. The inverse of a quarter turn is its
    // transpose.
    const Fixed rotation[4] = {0, 65536, -65536, 0}, inverse[4] = {0, -65536, 65536, 0};
    for (int i = 0; i < 4; ++i) {
      image_->view_rotation[i] = image_->view_matrix[i] = rotation[i];
      image_->view_inverse[i] = inverse[i];
    }
    // 102944 is π/2 in 16.16. Since a quarter turn's tangent is unbounded, it is held at the
    // largest int32 and the cotangent is 0.
    image_->view_angle = 102944;
    image_->view_tan = 0x7FFFFFFF;
    image_->view_cot = 0;
    image_->view_rotated = 1;
    image_rect_to_window(image_, nullptr, &image_->visible_image_rect);
  }
  // Each update event is bracketed by BeginUpdate and EndUpdate, which clears the window's update
  // region without drawing anything.
  static void discard_updates() {
    EventRecord event;
    while (GetNextEvent(updateMask | activMask, &event))
      if (event.what == updateEvt) {
        BeginUpdate(reinterpret_cast<WindowPtr>(event.message));
        EndUpdate(reinterpret_cast<WindowPtr>(event.message));
      }
  }
  // Offsets the window point by content's top-left into the screen buffer and drops the top byte.
  static uint32_t window_pixel(int16_t x, int16_t y) {
    return the_screen().pixels[(content.top + y) * the_screen().width + content.left + x] & 0xFFFFFF;
  }
  // Every window pixel of the image that an image point maps to shows that point's colour.
  template <class Map>
  int32_t mismatches(Map window_to_image) {
    // Requiring more than 1000 checked pixels stops a mapping that sends every pixel outside the
    // image from passing with no comparisons at all.
    int32_t wrong = 0, checked = 0;
    const Rect& shown = image_->visible_image_rect;
    for (int16_t y = shown.top; y < shown.bottom; ++y)
      for (int16_t x = shown.left; x < shown.right; ++x) {
        int32_t ix, iy;
        window_to_image(x, y, &ix, &iy);
        // Window pixels whose image point falls outside the image show background and are skipped.
        if (ix < 0 || iy < 0 || ix >= display_width || iy >= display_height) continue;
        ++checked;
        if (window_pixel(x, y) != (pattern_pixel(ix, iy) & 0xFFFFFF)) ++wrong;
      }
    EXPECT_GT(checked, 1000);
    return wrong;
  }

  image_record* image_ = nullptr;
  WindowPtr window_ = nullptr;
};

// Rounds toward minus infinity. For example, floor_div32(-1, 4) is -((1 + 3) / 4) = -1, where -1 /
// 4 would give 0.
int32_t floor_div32(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

TEST_F(DocumentDrawingTest, WindowShowsTheImageAtZoomZeroTwoAndMinusTwo) {
  for (int16_t zoom : {int16_t(0), int16_t(2), int16_t(-2)}) {
    set_zoom(zoom);
    // A false result means the drawing ran to the end without being stopped.
    EXPECT_FALSE(draw_document_view(image_, nullptr, nullptr));
    // For positive zooms the mapping makes each image pixel cover step window pixels, hence the
    // floor division. For the other zooms each window pixel shows every step-th image pixel.
    const int32_t step = zoom_step(zoom);
    EXPECT_EQ(mismatches([&](int32_t x, int32_t y, int32_t* ix, int32_t* iy) {
                if (zoom > 0) {
                  *ix = 150 + floor_div32(x - 200, step);
                  *iy = 99 + floor_div32(y - 150, step);
                } else {
                  *ix = 150 + (x - 200) * step;
                  *iy = 99 + (y - 150) * step;
                }
              }),
              0)
        << "zoom " << zoom;
  }
}

TEST_F(DocumentDrawingTest, AWaitingMouseDownStopsTheDrawingAndTheNextUpdateFinishesIt) {
  set_zoom(0);
  // left_over receives the part of the window still to be drawn.
  RgnHandle left_over = NewRgn();
  PostEvent(keyDown, ' ');  // a waiting space does not stop the drawing...
  PostEvent(mouseDown, 0);  // ...a mouse-down does
  // The drawing stops before anything is drawn, so the whole visible rect is left over.
  EXPECT_TRUE(draw_document_view(image_, nullptr, left_over));
  EXPECT_EQ((**left_over).rgnBBox, image_->visible_image_rect);
  // The window centre is still the white it had before drawing.
  EXPECT_EQ(window_pixel(200, 150), 0xFFFFFFu);  // nothing was drawn
  // With the mouse-down gone, the second drawing runs to the end and leaves an empty region.
  FlushEvents(everyEvent, 0);
  SetEmptyRgn(left_over);
  EXPECT_FALSE(draw_document_view(image_, nullptr, left_over));
  EXPECT_TRUE(EmptyRgn(left_over));
  EXPECT_EQ(window_pixel(200, 150), pattern_pixel(150, 99) & 0xFFFFFF);
  DisposeRgn(left_over);
}

TEST_F(DocumentDrawingTest, QuarterTurnShowsTheTransposeFlippedTopToBottom) {
  set_quarter_turn();
  // Drawing the turned view also finishes without being stopped.
  EXPECT_FALSE(draw_document_view(image_, nullptr, nullptr));
  // Window X runs along image y, window Y along minus image x.
  EXPECT_EQ(mismatches([](int32_t x, int32_t y, int32_t* ix, int32_t* iy) {
              *ix = 150 - (y - 150);
              *iy = 99 + (x - 200);
            }),
            0);
  // The column of the widened bounding box beyond the turned image shows the window background.
  EXPECT_EQ(window_pixel(int16_t(image_->visible_image_rect.right - 1), 150), 0x606060u);
}

TEST_F(DocumentDrawingTest, AnOpaqueImageItemShowsOverTheTiles) {
  const Rect place = {20, 100, 80, 160};  // across the first two tile columns
  image_record* item = new_image(60, 60, nullptr);
  ASSERT_NE(item, nullptr);
  // Instead of a zoom, the item's zoom_index holds floater_zoom_mark. Opacity 65535 is full.
  item->zoom_index = floater_zoom_mark;
  item->header.bounds = place;
  item->opacity = 65535;
  const Rect whole = {0, 0, 60, 60};
  fill_image_rect(item, whole, 0x00ABCDEF, true, false);
  // Linking the item into the document's children ring is what makes the drawing composite it over
  // the tiles.
  ring_insert_after(&image_->header.children, &item->header.links);
  for (int16_t zoom : {int16_t(0), int16_t(-2)}) {
    set_zoom(zoom);
    EXPECT_FALSE(draw_document_view(image_, nullptr, nullptr));
    const int32_t step = zoom_step(zoom);
    EXPECT_EQ(mismatches([&](int32_t x, int32_t y, int32_t* ix, int32_t* iy) {
                *ix = 150 + (x - 200) * step;
                *iy = 99 + (y - 150) * step;
                // Image points under the item are sent to -1 so mismatches skips them. The item's
                // own colour is checked below.
                if (*iy >= place.top && *iy < place.bottom && *ix >= place.left && *ix < place.right) *ix = -1;
              }),
              0);
    Point inside;
    // A Point lists v before h, so this is row 30, column 120, inside place.
    const Point item_point = {30, 120};
    image_point_to_window_point(image_, &item_point, &inside);
    EXPECT_EQ(window_pixel(inside.h, inside.v), 0xABCDEFu) << zoom;
  }
  // The item is unlinked before it is disposed of, so that the ring does not keep a freed item.
  ring_remove(&item->header.links);
  dispose_image_record(item);
}

TEST_F(DocumentDrawingTest, TheDisplayModeBytesChooseTheConverter) {
  set_zoom(-2);
  // Row 30, column 60, which is why the expected pixel is pattern_pixel(60, 30).
  const Point image_point = {30, 60};
  Point at;
  image_point_to_window_point(image_, &image_point, &at);
  const uint32_t pixel = pattern_pixel(60, 30);
  // g is the pixel's mask byte.
  const uint32_t g = pixel >> 24;
  image_->mask_editing = 1;  // the mask byte in grey
  draw_document_view(image_, nullptr, nullptr);
  // While the mask is being edited, the window shows the mask byte as a grey in all three
  // channels.
  EXPECT_EQ(window_pixel(at.h, at.v), (g << 16) | (g << 8) | g);
  image_->mask_editing = 0;
  image_->mask_state[4] = image_->mask_state[5] = 1;  // frisket drawing with the overlay, unmasked at full strength
  view_hooks.mask_overlay_colour = [] { return uint32_t(0x0000FF00); };
  // Filling this one pixel with mask byte 0 gives the full unmask weight, so the overlay colour
  // replaces it entirely.
  fill_image_rect(image_, Rect{30, 60, 31, 61}, 0x00123456, true, false);  // mask byte 0: weight 255
  draw_document_view(image_, nullptr, nullptr);
  EXPECT_EQ(window_pixel(at.h, at.v), 0x00FF00u);
}

TEST_F(DocumentDrawingTest, ARequestOutsideTheShownAreaDrawsNothingButTheGuides) {
  set_zoom(0);
  // Static so that the capture-less hook lambda can count into it.
  static int guides_drawn;
  guides_drawn = 0;
  view_hooks.draw_guides = [](image_record*) { ++guides_drawn; };
  const Rect far_away = {-400, -400, -300, -300};
  // The request lies outside the shown area, so the guides hook runs once and the window centre
  // stays white.
  EXPECT_FALSE(draw_document_view(image_, &far_away, nullptr));
  EXPECT_EQ(guides_drawn, 1);
  EXPECT_EQ(window_pixel(200, 150), 0xFFFFFFu);
}

}  // namespace
