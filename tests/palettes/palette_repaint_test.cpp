// Palette repaint: what is painted and in which order, the halving of large rectangles, the
// background's phase, and the copy to the screen.
#include "palettes/palette_repaint.h"

#include "tests/palettes/palette_window_fixture.h"

namespace {

using PaletteRepaint = PaletteWindow;

TEST_F(PaletteRepaint, PassesRunInOrderBasePageFirst) {
  add_object(palette_->objects, 1, {0, 0, 100, 100});
  state_record* state = show_state(1);
  add_object(state->objects, 2, {50, 50, 120, 150});
  add_object(palette_->objects, 3, {0, 0, 10, 10}, kind_horiz_divider);  // a kind without a procedure
  const Rect rect = {0, 0, 500, 500};
  repaint_palette_rect(palette_, &rect);
  const Rect page = {0, 0, 150, 200};  // cut to the shown state's size
  EXPECT_EQ(calls, (std::vector<draw_call>{{1, 1, page}, {2, 1, page}, {1, 2, page}, {2, 2, page}, {1, 3, page},
                                           {2, 3, page}}));
  // The state's object is drawn over the base page's: window (60, 60) is at screen (80, 80).
  EXPECT_EQ(screen_at(20 + 60, 20 + 60), 0x020202u);
  EXPECT_EQ(screen_at(20 + 10, 20 + 10), 0x010101u);
  GrafPtr port = nullptr;
  GetPort(&port);
  EXPECT_EQ(port, palette_->window);
}

TEST_F(PaletteRepaint, LargeRectanglesArePaintedInHalves) {
  add_object(palette_->objects, 1, {0, 0, 300, 300});
  const Rect whole = {0, 0, 300, 300};
  repaint_palette_rect(palette_, &whole);
  const std::vector<draw_call> expected = {{1, 1, {0, 0, 150, 300}},   {1, 2, {0, 0, 150, 300}},
                                           {1, 3, {0, 0, 150, 300}},   {1, 1, {150, 0, 300, 300}},
                                           {1, 2, {150, 0, 300, 300}}, {1, 3, {150, 0, 300, 300}}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(screen_at(20 + 299, 20 + 299), 0x010101u);
  // A repaint inside a repaint gives its rectangle up instead of halving it without end.
  ASSERT_NE(get_quick_pic(1, 1), nullptr);
  calls.clear();
  repaint_palette_rect(palette_, &whole);
  EXPECT_TRUE(calls.empty());
  release_quick_pic();
}

TEST_F(PaletteRepaint, NothingForAHiddenWindowOrAnotherPage) {
  add_object(palette_->objects, 1, {0, 0, 300, 300});
  const Rect outside = {300, 0, 400, 100};
  repaint_palette_rect(palette_, &outside);
  palette_->current_state = 4;  // a page whose state record is missing
  const Rect inside = {0, 0, 10, 10};
  repaint_palette_rect(palette_, &inside);
  palette_->current_state = 0;
  HideWindow(palette_->window);
  repaint_palette_rect(palette_, &inside);
  repaint_palette_rect_pass1(palette_, &inside);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PaletteRepaint, TheBackgroundKeepsItsPhaseAndPassOneStandsAlone) {
  Handle grey = new_pic8(16, 16);
  for (int i = 0; i < 256; ++i) pic8_pixels(grey)[i] = uint8_t(i);
  palette_background = {grey, 1, 0, 0xFFFFFF};
  const Rect rect = {10, 20, 30, 60};
  repaint_palette_rect_pass1(palette_, &rect);
  // Window (10, 20) shows row 10, column 20 mod 16 = 4 of the background.
  EXPECT_EQ(screen_at(20 + 10, 20 + 20), 0x010101u * (10 * 16 + 4));
  EXPECT_EQ(screen_at(20 + 29, 20 + 59), 0x010101u * ((29 % 16) * 16 + 59 % 16));
  DisposeHandle(grey);
  palette_background = {};
}

}  // namespace
