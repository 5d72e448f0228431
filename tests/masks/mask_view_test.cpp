// The frisket overlay as the document window shows it, on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frisket_fixtures.h"
#include "masks/cursor_readouts.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/view/view_neighbours.h"
#include "masks/frisket_install.h"
#include "masks/frisket_state.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_mode_strip.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_outlines.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/ports.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/host/screen_ppm.h"

namespace {

// Fixture for document-window tests that use friskets. SetUp installs the frisket hooks after the
// base setup. TearDown runs the base teardown, then clears the frisket, undo and image neighbour
// tables. Only the overlay-colour entry of view_hooks is put back from the default table.
class MaskView : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    install_friskets();
  }
  void TearDown() override {
    DocumentWindowsTest::TearDown();
    frisket_hooks = {};
    undo_neighbours = {};
    image_neighbours = {};
    view_hooks.mask_overlay_colour = default_table<view_neighbours>.mask_overlay_colour;
  }
  // Finds the screen pixel that shows image pixel (x, y). It adds the window content's top-left
  // and the visible image rect's origin, indexes the screen buffer row by row, and drops the top
  // byte so only RGB is compared. Example: content at top 40, left 20 and visible rect at 0, 0 put
  // pixel (2, 2) at index 42 * width + 22.
  uint32_t screen_pixel_of_image(image_record* image, int16_t x, int16_t y) {
    const Rect content = content_of(current_document_window);
    const Rect& shown = image->visible_image_rect;
    const screen_buffer& s = the_screen();
    return s.pixels[(content.top + shown.top + y) * s.width + content.left + shown.left + x] & 0xFFFFFF;
  }
};

TEST_F(MaskView, OverlayColoursTheSideWherePaintIsHeldOff) {
  image_record* image = open_document(60, 40);
  ASSERT_NE(image, nullptr);
  // The ring spans x 10..50, y 5..35 and its hole x 22..38, y 14..26. So probe (2, 2) is outside,
  // (30, 20) is in the hole and (15, 20) is on the ring itself.
  frisket_shape* ring = rect_frisket(10, 5, 50, 35, frisket_active);
  add_child(ring, rect_frisket(22, 14, 38, 26, frisket_active));
  append(&image->frisket_ring, ring);
  ASSERT_TRUE(update_frisket_mask());  // paint mode 2: painting only within the ring
  // settle lets the window redraw before the screen is read.
  set_frisket_view_mode(1);
  settle();
  // The PPM file is only for looking at. The assertions read the in-memory screen.
  write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/mask_view_inside.ppm").c_str());
  EXPECT_EQ(screen_pixel_of_image(image, 2, 2), 0xFF0000u) << "off the ring: held off, red";
  EXPECT_EQ(screen_pixel_of_image(image, 30, 20), 0xFF0000u) << "in the hole";
  EXPECT_EQ(screen_pixel_of_image(image, 15, 20), 0xFFFFFFu) << "on the ring: the paper";

  // Paint mode 1 swaps the held-off side, so outside becomes paper and the ring turns red. The
  // hole is not probed again.
  set_frisket_paint_mode(1);
  settle();
  write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/mask_view_outside.ppm").c_str());
  EXPECT_EQ(screen_pixel_of_image(image, 2, 2), 0xFFFFFFu);
  EXPECT_EQ(screen_pixel_of_image(image, 15, 20), 0xFF0000u);

  set_frisket_colour(0x0000FF);
  settle();
  EXPECT_EQ(screen_pixel_of_image(image, 15, 20), 0x0000FFu);
  // Put back by hand, since TearDown does not reset the frisket colour.
  set_frisket_colour(default_frisket_colour);
}

TEST_F(MaskView, OutlinesFollowTheActiveFrisketsAndXorOnesUndoThemselves) {
  image_record* image = open_document(60, 40);
  ASSERT_NE(image, nullptr);
  append(&image->frisket_ring, rect_frisket(10, 5, 50, 35, frisket_active));
  append(&image->frisket_ring, rect_frisket(2, 2, 6, 6));  // inactive: not drawn
  settle();
  SetPort(current_document_window);
  // The marquee phase is global state, so it is cleared again at the end of the test.
  frisket_marquee_phase = true;
  draw_frisket_marquee(image, 0, 0, 0);
  write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/mask_view_outlines.ppm").c_str());
  // (30, 5) and (10, 20) lie on the active frisket's top and left edges. (30, 20) is inside it,
  // and (2, 4) is on the inactive frisket's left edge; both must stay paper.
  EXPECT_EQ(screen_pixel_of_image(image, 30, 5), 0x000000u) << "the top edge";
  EXPECT_EQ(screen_pixel_of_image(image, 10, 20), 0x000000u) << "the left edge";
  EXPECT_EQ(screen_pixel_of_image(image, 30, 20), 0xFFFFFFu);
  EXPECT_EQ(screen_pixel_of_image(image, 2, 4), 0xFFFFFFu);

  // XOR-drawing the outlines shifted by 10 and 5 pixels moves the top edge from y 5 to y 10, which
  // changes this pixel. Drawing the same XOR again restores it.
  const uint32_t before = screen_pixel_of_image(image, 30, 10);
  xor_frisket_outlines(&image->frisket_ring, px(10), px(5));
  EXPECT_NE(screen_pixel_of_image(image, 30, 10), before) << "the moved top edge";
  xor_frisket_outlines(&image->frisket_ring, px(10), px(5));
  EXPECT_EQ(screen_pixel_of_image(image, 30, 10), before);
  frisket_marquee_phase = false;
}

TEST_F(MaskView, ModeButtonsShowTheDocumentsTwoModes) {
  ASSERT_NE(open_document(60, 40), nullptr);
  constexpr uint32_t white = 0xFFFFFF, stroke = 0x283CA0, tint = 0xE9928C;
  // Paint mode: the stroke off the ring (1, 1) and on it (8, 6); view mode: the tint at (0, 0).
  struct Case {
    int16_t paint, view;
    uint32_t stroke_outside, stroke_inside, view_corner;
  };
  // Each case pairs a paint mode with a view mode. Paint 1 strokes only off the ring, paint 2 only
  // on it, and paint 0 both. Only view 1 tints the corner of button 2.
  for (const Case& c : {Case{1, 1, stroke, white, tint}, Case{2, 2, white, stroke, white},
                        Case{0, 0, stroke, stroke, white}}) {
    set_frisket_paint_mode(c.paint);
    set_frisket_view_mode(c.view);
    settle();
    draw_window_mode_buttons(current_document_window);
    const Rect content = content_of(current_document_window);
    const Rect port = current_document_window->portRect;
    // Button 1 at (bottom - 14, left + 1), button 2 17 pixels to its right.
    auto button_pixel = [&](int16_t button, int16_t x, int16_t y) {
      const screen_buffer& s = the_screen();
      const int32_t sx = content.left + 1 + 17 * (button - 1) + x;
      const int32_t sy = content.top + (port.bottom - port.top) - 14 + y;
      return s.pixels[sy * s.width + sx] & 0xFFFFFF;
    };
    EXPECT_EQ(button_pixel(1, 1, 1), c.stroke_outside) << c.paint;
    EXPECT_EQ(button_pixel(1, 8, 6), c.stroke_inside) << c.paint;
    EXPECT_EQ(button_pixel(2, 0, 0), c.view_corner) << c.view;
  }
  write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/mask_view_buttons.ppm").c_str());
}

TEST_F(MaskView, UndoRebuildingTheMaskWithoutMemorySaysSoAndKeepsTheMask) {
  image_record* image = open_document(60, 40);
  ASSERT_NE(image, nullptr);
  append(&image->frisket_ring, rect_frisket(10, 5, 50, 35, frisket_active));
  ASSERT_TRUE(update_frisket_mask());
  // Static so the capture-less lambda in the static presenter can reach it. It is cleared because
  // it outlives each test run.
  static std::vector<int16_t> shown;
  shown.clear();
  // The recorder logs each message number and answers 1. The string callback does nothing.
  static const message_presenter recorder{[](int16_t n) -> int16_t {
                                            shown.push_back(n);
                                            return 1;
                                          },
                                          [](const char*) {}};
  set_message_presenter(&recorder);
  alerts_quiet = false;  // the recorder stands in for the alert
  const Size budget = heap_budget();
  heap_budget_set(0);  // not even by giving up tile buffers
  undo_neighbours.rebuild_mask(image);
  // The budget, the presenter and quiet alerts are restored right after the call, so only the
  // rebuild runs short of memory.
  heap_budget_set(budget);
  set_message_presenter(nullptr);
  alerts_quiet = true;
  EXPECT_EQ(shown, std::vector<int16_t>{11});
  uint32_t p;
  // Whichever of 20 and 30 is the row, the pixel lies inside the ring (x 10..50, y 5..35). A top
  // byte of 0 shows the mask from the earlier successful update survived the failed rebuild.
  read_pixel_row(&image->image_grid, 20, 30, 1, &p);
  EXPECT_EQ(p >> 24, 0u) << "the rendering is still in the mask";
}

// 12.75 prints as 12.8 (one decimal, rounded), and -3 keeps its sign with .0. Str255 is
// length-prefixed, so each string is built from byte 1 with length text[0].
TEST_F(MaskView, CursorReadoutsFormatTheStoredPoint) {
  set_cursor_readout_point({px(12.75), px(-3)});
  Str255 text;
  format_cursor_x(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "x 12.8");
  format_cursor_y(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "y -3.0");
}

TEST(ModeStrip, ReleaseBesideTheStripPicksTheEndCellsAndTheStripStaysOnScreen) {
  // Cell boundaries fall at 53 and 105. Positions left of the strip clamp to cell 0, and those
  // right of it clamp to cell 2.
  for (auto [h, cell] : {std::pair{-30, 0}, {0, 0}, {52, 0}, {53, 1}, {104, 1}, {105, 2}, {400, 2}})
    EXPECT_EQ(mode_strip_cell_at(int16_t(h)), cell) << h;
  const Rect screen = {0, 0, 600, 800};
  struct Case {
    Rect port;
    int16_t top, left;
  };
  // As these cases show, top sits 54 above the port bottom (300 → 246). If the port runs off the
  // bottom, it is pulled up to the screen bottom minus 54 (546). An off-screen right edge moves
  // left to 642. Top never goes above the 20-pixel bar (30 - 54 = -24 → 20).
  for (const Case& c : {Case{{100, 100, 300, 400}, 246, 100},   // on screen
                        Case{{100, 100, 630, 400}, 546, 100},   // bottom edge off
                        Case{{100, 700, 300, 900}, 246, 642},   // right edge off
                        Case{{-100, 700, 30, 900}, 20, 642}}) {  // a corner off: below the menu bar
    const Rect r = place_mode_strip(c.port, screen, 20);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.bottom - r.top, mode_strip_height);
    EXPECT_EQ(r.right - r.left, mode_strip_width);
  }
}

}  // namespace
