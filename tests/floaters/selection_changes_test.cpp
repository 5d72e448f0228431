/*
 * Exercises how selecting, toggling, clearing and removing layer items change a document's
 * selection: each item's selected flag, the current item, the header's bounds, and its floating
 * and mask flags. Each test starts from a flat 40 by 60 document that holds two floaters, a and b.
 * A static counter records each call of the palette-sync hook. Window rectangles are checked for
 * floaters and groups at zoom 0 and 1. Undo is shown putting a removed item back at its old place
 * in the children ring.
 */
#include "floaters/selection_changes.h"

#include "floaters/item_window_rects.h"
#include "floaters/layer_removal.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

class SelectionChangesTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(40, 60);
    a = add_floater(&document->header, {0, 0, 10, 10}, 1);
    b = add_floater(&document->header, {20, 20, 30, 30}, 2);
    controls_updated = 0;
    // The hook is a captureless lambda, so it can reach only the static counter, which is reset
    // just above so each test counts from zero.
    floater_hooks.sync_floater_palette = [](int16_t) { ++controls_updated; };
  }
  image_record* document = nullptr;
  image_record* a = nullptr;
  image_record* b = nullptr;
  // Static inline so the lambda installed in SetUp can increment it without a capture.
  static inline int controls_updated = 0;
};

TEST_F(SelectionChangesTest, SelectingAnItemMakesItTheOnlySelection) {
  // Set on b before it is selected, so the later check shows the document taking b's inverted-mask
  // flag.
  mask_inverted_of(b) = 1;
  make_selection_current(document, &a->header, false, false);
  // Without the toggle flag, selecting b drops a from the selection; each of the two calls syncs
  // the palette once, hence the count of 2.
  make_selection_current(document, &b->header, false, false);
  EXPECT_FALSE(a->header.selected);
  EXPECT_TRUE(b->header.selected);
  EXPECT_EQ(document->current_item, &b->header);
  EXPECT_EQ(document->header.bounds, b->header.bounds);
  EXPECT_TRUE(document->header.selected && floating_of(document));
  EXPECT_EQ(mask_on_of(document), 1);
  EXPECT_EQ(mask_inverted_of(document), 1);
  EXPECT_EQ(controls_updated, 2);
}

TEST_F(SelectionChangesTest, ToggleTakesAnItemOutOfAMultipleSelection) {
  make_selection_current(document, &a->header, false, false);
  // The last argument true toggles b into the selection beside a instead of replacing it.
  make_selection_current(document, &b->header, false, true);
  EXPECT_TRUE(a->header.selected && b->header.selected);

  // Toggling b a second time takes it out; the current item falls back to a, the one item still
  // selected, and the header bounds follow it.
  make_selection_current(document, &b->header, false, true);
  EXPECT_FALSE(b->header.selected);
  EXPECT_EQ(document->current_item, &a->header);
  EXPECT_EQ(document->header.bounds, a->header.bounds);

  // Toggling out the last selected item leaves no current item and clears the selected, floating
  // and mask flags together.
  make_selection_current(document, &a->header, false, true);
  EXPECT_EQ(document->current_item, nullptr);
  EXPECT_FALSE(document->header.selected || floating_of(document) || mask_on_of(document));
}

TEST_F(SelectionChangesTest, ClearingLeavesTheItemsInPlaceUnselected) {
  make_selection_current(document, &a->header, false, false);
  // Clearing only unselects: both floaters stay in the children ring, as the count of 2 shows.
  clear_selection(document);
  EXPECT_FALSE(a->header.selected);
  EXPECT_EQ(document->current_item, nullptr);
  EXPECT_FALSE(document->header.selected || floating_of(document));
  EXPECT_EQ(ring_count(&document->header.children), 2);

  // A frisket selection leaves the frisket modes at 0.
  add_rect_frisket(&document->frisket_ring, 0, 0, 5, 5, true);
  // Both modes are switched on first, so the check after clearing shows that clear_selection
  // turned them off.
  drawing_on_of(document) = 1;
  visibility_on_of(document) = 1;
  clear_selection(document);
  EXPECT_FALSE(drawing_on_of(document) || visibility_on_of(document));
  // A null document returns without a crash; the test expects nothing more of it.
  clear_selection(nullptr);
}

TEST_F(SelectionChangesTest, WindowRectanglesLeaveRoomForHandles) {
  Rect rect;
  doc_rect_to_window(document, &a->header, &rect);
  // At zoom 0 a floater's 0..10 rectangle grows by 2 on every side, to -2..12.
  EXPECT_EQ(rect, (Rect{-2, -2, 12, 12}));
  cruiser* group = add_group(&document->header, false);
  group->bounds = {0, 0, 10, 10};
  doc_rect_to_window(document, group, &rect);
  // A group gets a margin of 4, so the same 0..10 becomes -4..14.
  EXPECT_EQ(rect, (Rect{-4, -4, 14, 14}));
  // A floater with a nonzero reference_kind takes the same 4-pixel margin as a group.
  a->reference_kind = 1;
  doc_rect_to_window(document, &a->header, &rect);
  EXPECT_EQ(rect, (Rect{-4, -4, 14, 14}));
  a->reference_kind = 0;
  document->zoom_index = 1;  // two window pixels an image pixel, about the window centre
  doc_rect_to_window(document, &a->header, &rect);
  // The values fit doubling about the image centre (20, 30) and then adding the 2-pixel margin:
  // top 0 gives 20+2*(0-20)-2 = -22, bottom 10 gives 20+2*(10-20)+2 = 2, left 0 gives -32 and
  // right 10 gives -8.
  EXPECT_EQ(rect, (Rect{-22, -32, 2, -8}));
}

TEST_F(SelectionChangesTest, RemovingAnItemEndsTheFloatingSelection) {
  cruiser* group = add_group(&document->header, true);
  add_floater(group, {0, 0, 5, 5}, 3);
  // With false as its last argument, remove_layer_item reports success for the open group.
  EXPECT_TRUE(remove_layer_item(document, group, false));
  EXPECT_EQ(ring_count(&document->header.children), 3);  // an open group stays

  make_selection_current(document, &b->header, false, false);
  // Removing the selected current item with true ends the floating selection, clearing the current
  // item and the header's flags.
  EXPECT_TRUE(remove_layer_item(document, &b->header, true));
  EXPECT_EQ(ring_count(&document->header.children), 2);
  EXPECT_EQ(document->current_item, nullptr);
  EXPECT_FALSE(document->header.selected || floating_of(document) || mask_on_of(document));
  undo_last(false);  // kind 4 puts it back where it was
  // b comes back as the second-to-last child, the slot it held, and is current again.
  EXPECT_EQ(document->header.children.prev->prev, &b->header.links);
  EXPECT_EQ(document->current_item, &b->header);
}

}  // namespace
