// New documents and their windows, the current document, activation, closing and the window
// order list.
#include <gtest/gtest.h>

#include <string>

#include "imagestore/pixels/pixel_rows.h"
#include "shell/pstrings.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "tests/shell/window_objects_fixture.h"
#include "toolbox/controls.h"

namespace {

// GetWTitle gives a Pascal string, its length in the first byte, so the text is title[0] bytes
// starting one byte in.
std::string title_of(WindowPtr window) {
  Str255 title;
  GetWTitle(window, title);
  return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
}

// Resolution, the three unit numbers and the paper colour passed here must come back unchanged on
// the record.
TEST_F(DocumentWindowsTest, NewImageOpensCurrentInItsNamedWindowFilledWithOpaquePaper) {
  ASSERT_TRUE(new_image_document(40, 20, 150.0, 1, 2, 3, 0x336699));
  image_record* image = current_document;
  ASSERT_NE(image, nullptr);
  WindowPtr window = static_cast<WindowPtr>(image->window);
  EXPECT_EQ(current_document_window, window);
  EXPECT_EQ(active_content_window, window);
  EXPECT_EQ(title_of(window), "Untitled-1");
  EXPECT_FLOAT_EQ(image->resolution, 150.0f);
  EXPECT_EQ(image->width_unit, 1);
  EXPECT_EQ(image->height_unit, 2);
  EXPECT_EQ(image->resolution_unit, 3);
  EXPECT_EQ(image->paper_colour, 0x336699u);
  uint32_t row[40];
  read_pixel_row(&image->image_grid, 19, 0, 40, row);
  // Row 19 is the last row of the 20-high image; both ends read the paper colour with 0xFF in the
  // top byte, so the paper is opaque.
  EXPECT_EQ(row[0], 0xFF336699u);
  EXPECT_EQ(row[39], 0xFF336699u);
  // SetUp resets new_item_counter to 1, so the second new document is named Untitled-2.
  EXPECT_TRUE(open_document(10, 10));
  EXPECT_EQ(title_of(current_document_window), "Untitled-2");
  // The order list holds documents in the order they were opened, with null after the last one.
  EXPECT_EQ(window_order_list[0], image);
  EXPECT_EQ(window_order_list[1], current_document);
  EXPECT_EQ(window_order_list[2], nullptr);
}

TEST_F(DocumentWindowsTest, SmallImageGetsTheLeastWindowAndItsViewLessTheScrollBars) {
  image_record* image = open_document(50, 30);
  WindowPtr window = current_document_window;
  // A 50 x 30 image still gets a 100 x 100 window; the view stops at 85 on both axes, 15 short of
  // the window's edge.
  EXPECT_EQ(window->portRect.right - window->portRect.left, 100);
  EXPECT_EQ(window->portRect.bottom - window->portRect.top, 100);
  EXPECT_EQ(image->view_rect.right, 85);
  EXPECT_EQ(image->view_rect.bottom, 85);
  // The image in the middle of the view, the margins around it.
  EXPECT_EQ(image->visible_image_rect.right - image->visible_image_rect.left, 50);
  EXPECT_EQ(image->visible_image_rect.bottom - image->visible_image_rect.top, 30);
  // The bars at their places: the vertical one below the three top buttons.
  int bars = 0;
  // Walks the window's control list; exactly two bars must be found.
  for (ControlHandle bar = reinterpret_cast<WindowPeek>(window)->controlList; bar; bar = (**bar).nextControl) {
    ++bars;
    const Rect r = (**bar).contrlRect;
    // Only the top (44) of that Rect is compared for the bar whose reference is 0; the other bar
    // must start at left 51.
    if (GetControlReference(bar) == 0) EXPECT_EQ((Rect{44, 85, 86, 101}).top, r.top);
    else EXPECT_EQ(r.left, 51);
  }
  EXPECT_EQ(bars, 2);
}

// 3000 x 2000 is far larger than the 800 x 600 screen, so the window is cut down to lie inside the
// screen and below the menu bar.
TEST_F(DocumentWindowsTest, LargeImageWindowStaysOnTheDesktop) {
  open_document(3000, 2000);
  const Rect content = content_of(current_document_window);
  EXPECT_LE(content.right, screen_width);
  EXPECT_LE(content.bottom, screen_height);
  EXPECT_GT(content.top, GetMBarHeight());
}

TEST_F(DocumentWindowsTest, ClosingTheOnlyDocumentLeavesNothingCurrent) {
  open_document(20, 20);
  EXPECT_TRUE(close_document());
  EXPECT_EQ(current_document, nullptr);
  EXPECT_EQ(current_document_window, nullptr);
  EXPECT_EQ(active_content_window, nullptr);
  EXPECT_EQ(window_order_list[0], nullptr);
  EXPECT_TRUE(document_ring.empty());
  // With nothing left open, close_document reports false.
  EXPECT_FALSE(close_document());
}

TEST_F(DocumentWindowsTest, ClosingTheCurrentDocumentMakesTheLastOpenedOneCurrent) {
  image_record* first = open_document(20, 20);
  image_record* second = open_document(20, 20);
  image_record* third = open_document(20, 20);
  make_document_current(second);
  EXPECT_EQ(current_document, second);
  // Second was made current, so it is the one closed; third, the last opened, becomes current
  // rather than first, and third moves down into second's old place in the order list.
  EXPECT_TRUE(close_document());
  EXPECT_EQ(current_document, third);
  EXPECT_EQ(active_content_window, third->window);
  EXPECT_EQ(window_order_list[0], first);
  EXPECT_EQ(window_order_list[1], third);
  EXPECT_EQ(window_order_list[2], nullptr);
  // Closing one that is not current keeps the current one.
  EXPECT_TRUE(close_image_document(first));
  EXPECT_EQ(current_document, third);
  EXPECT_EQ(window_order_list[0], third);
}

TEST_F(DocumentWindowsTest, DeclinedSaveQuestionKeepsTheDocument) {
  image_record* image = open_document(20, 20);
  // Static, so the capture-less lambda can count calls; reset because a static keeps its value
  // across runs.
  static int asked = 0;
  asked = 0;
  document_hooks.warn_before_close = [](image_record*) {
    ++asked;
    return false;
  };
  EXPECT_FALSE(close_document());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(current_document, image);
  // Restores the default hook: TearDown keeps calling close_document until no document window is
  // left, and the declining hook would refuse every call.
  document_hooks.warn_before_close = default_table<document_window_neighbours>.warn_before_close;
}

TEST_F(DocumentWindowsTest, FullOrderListGivesTheFreedLastPlaceToTheFirstDocumentNotOnIt) {
  // Raises the heap budget 64 MiB above current use so capacity + 2 documents fit.
  heap_budget_set(heap_bytes_in_use() + 64 * 1024 * 1024);
  std::vector<image_record*> opened;
  for (int i = 0; i < window_order_capacity + 2; ++i) opened.push_back(open_document(1, 1));
  EXPECT_EQ(window_order_list[window_order_capacity - 1], opened[window_order_capacity - 1]);
  // Closing opened[3] shifts every later entry down one place, so the last place is free again and
  // goes to opened[capacity], the first document that was not on the list.
  ASSERT_TRUE(close_image_document(opened[3]));
  EXPECT_EQ(window_order_list[3], opened[4]);
  EXPECT_EQ(window_order_list[window_order_capacity - 2], opened[window_order_capacity - 1]);
  EXPECT_EQ(window_order_list[window_order_capacity - 1], opened[window_order_capacity]);
}

TEST_F(DocumentWindowsTest, ActivationTakesADocumentWindowAndIgnoresAPaletteComingForward) {
  image_record* first = open_document(20, 20);
  image_record* second = open_document(20, 20);
  EventRecord event = {};
  event.what = activateEvt;
  // activeFlag in the modifiers makes this an activation of first, which makes it current again
  // after second had been opened.
  event.message = reinterpret_cast<uintptr_t>(first->window);
  event.modifiers = activeFlag;
  handle_window_activate(static_cast<window_object*>(first->window_object), &event);
  EXPECT_EQ(current_document, first);
  EXPECT_EQ(active_content_window, first->window);
  // A deactivation with no document window activated next (a palette came forward).
  settle();
  // With modifiers 0 the same event is a deactivation; first must stay current and active.
  event.modifiers = 0;
  handle_window_activate(static_cast<window_object*>(first->window_object), &event);
  EXPECT_EQ(current_document, first);
  EXPECT_EQ(active_content_window, first->window);
  (void)second;
}

TEST_F(DocumentWindowsTest, NewWindowsOpenBehindTheFloatingWindows) {
  window_maker palettes;
  // window_maker comes from the window-objects fixture; the floating palette exists before the
  // document is opened.
  window_object* palette = palettes.make(floating_window_class);
  open_document(20, 20);
  // The palette stays frontmost and the new document window comes directly behind it.
  EXPECT_EQ(FrontWindow(), palette->window);
  EXPECT_EQ(reinterpret_cast<WindowPeek>(palette->window)->nextWindow,
            reinterpret_cast<WindowPeek>(current_document_window));
  close_document();
}

}  // namespace

namespace {

TEST_F(DocumentWindowsTest, UpdatesWaitWhileADragInADocumentRuns) {
  // Static so the capture-less stroke lambdas can read it; the first lambda reports a drag while
  // it is true and the third clears it.
  static bool dragging = false;
  dragging = true;
  document_hooks.stroke = {[] { return dragging; }, [] {}, [] { dragging = false; }};
  static main_loop_services services = {};
  // The loop is given the same any_modal_state that the test calls, so both see the running drag.
  services.any_modal_state = any_modal_state;
  set_main_loop_services(&services);
  ASSERT_TRUE(main_loop_start());
  open_document(60, 60);
  WindowPtr window = current_document_window;
  auto* peek = reinterpret_cast<WindowPeek>(window);
  // Opening the window leaves an update pending, and a loop pass during the drag must not repaint
  // it.
  ASSERT_FALSE(EmptyRgn(peek->updateRgn));
  EXPECT_TRUE(any_modal_state());
  main_loop_pass();
  EXPECT_FALSE(EmptyRgn(peek->updateRgn));
  // The mouse-up ends the drag; the update then comes.
  EventRecord up = {};
  window_object* object = static_cast<window_object*>(current_document->window_object);
  // mouse_up with an empty event must end the drag; the third stroke lambda is the only thing that
  // clears dragging, so any_modal_state then reads false.
  object->mouse_up(object, &up);
  EXPECT_FALSE(any_modal_state());
  main_loop_pass();
  // With no drag running, the next pass handles the update and the region empties.
  EXPECT_TRUE(EmptyRgn(peek->updateRgn));
  // Pairs with main_loop_start above.
  main_loop_end();
}

}  // namespace
