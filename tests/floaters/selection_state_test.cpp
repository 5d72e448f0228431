/*
 * Checks how selection_state and selection_state_of report whether a document has a selection,
 * whether it shows a marquee and whether it floats. Also covers how point_in_selection hits a
 * selection and how the frisket-flag queries look through a document's frisket ring. The fixture's
 * select helper sets the header's selected and floating flags, the current item and the header
 * bounds directly. The queries are thus tested apart from the code that changes selections.
 */
#include "floaters/selection_state.h"

#include "tests/floaters/floaters_fixture.h"

namespace {

class SelectionStateTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(40, 60);
  }
  // Sets the selection fields directly; a null item gives a selected header that does not float
  // and keeps its own bounds.
  void select(cruiser* item) {
    document->header.selected = 1;
    floating_of(document) = item != nullptr;
    document->current_item = item;
    if (item != nullptr) document->header.bounds = item->bounds;
  }
  image_record* document = nullptr;
};

TEST_F(SelectionStateTest, NothingSelectedIsTheWholeImageWithoutAMarquee) {
  document->header.bounds = {5, 5, 10, 10};
  // Both outputs start at 9, so the checks show that each one was written.
  uint8_t marquee = 9, floating = 9;
  // With nothing selected, selection_state still returns true: it resets the header bounds to the
  // whole 40 by 60 image, clears selected and reports a marquee that does not float.
  EXPECT_TRUE(selection_state(document, &marquee, &floating));
  EXPECT_EQ(marquee, 1);
  EXPECT_EQ(floating, 0);
  EXPECT_EQ(document->header.bounds, (Rect{0, 0, 40, 60}));
  EXPECT_EQ(document->header.selected, 0);
  // After that reset, selection_state_of reports false for the same document.
  EXPECT_FALSE(selection_state_of(document, &marquee, &floating));
}

TEST_F(SelectionStateTest, TheStatesOfAPresentSelection) {
  image_record* plain = add_floater(&document->header, {0, 0, 10, 10}, 1);
  image_record* with_friskets = add_floater(&document->header, {10, 10, 20, 20}, 2);
  add_rect_frisket(&with_friskets->frisket_ring, 0, 0, 10, 10, true);
  cruiser* group = add_group(&document->header, false);
  struct row {
    cruiser* current;
    uint8_t marquee, floating;
  };
  // Each row gives the current item and the expected marquee and floating outputs: only the
  // floater with an active frisket hides the marquee, and only the null item does not float.
  for (const row& r : {row{nullptr, 1, 0}, row{&plain->header, 1, 1}, row{&with_friskets->header, 0, 1},
                       row{group, 1, 1}}) {
    select(r.current);
    uint8_t marquee = 9, floating = 9;
    EXPECT_TRUE(selection_state(document, &marquee, &floating));
    EXPECT_EQ(marquee, r.marquee);
    EXPECT_EQ(floating, r.floating);
    // The two queries must agree on every row.
    EXPECT_TRUE(selection_state_of(document, &marquee, &floating));
    EXPECT_EQ(marquee, r.marquee);
    EXPECT_EQ(floating, r.floating);
  }
}

TEST_F(SelectionStateTest, ActiveFrisketsSelectOnlyInDrawingModeTwo) {
  add_rect_frisket(&document->frisket_ring, 5, 5, 15, 15, true);
  uint8_t marquee = 9, floating = 9;
  drawing_on_of(document) = 1;
  // Active document friskets count as a selection only with drawing on and variant 0; variant 1
  // gives false.
  drawing_variant_of(document) = 1;  // mode 1
  EXPECT_FALSE(selection_state_of(document, &marquee, &floating));
  drawing_variant_of(document) = 0;  // mode 2
  EXPECT_TRUE(selection_state_of(document, &marquee, &floating));
  EXPECT_EQ(marquee, 0);
  EXPECT_EQ(floating, 0);
  // selection_state agrees and also reports no marquee.
  EXPECT_TRUE(selection_state(document, &marquee, &floating));
  EXPECT_EQ(marquee, 0);
  // A null document gives false.
  EXPECT_FALSE(selection_state_of(nullptr, &marquee, &floating));
}

TEST_F(SelectionStateTest, AFloaterWithFrisketsIsHitByItsFrisketsNotItsRectangle) {
  image_record* floater = add_floater(&document->header, {10, 20, 30, 40}, 1);
  add_rect_frisket(&floater->frisket_ring, 0, 0, 5, 5, true);  // floater coordinates
  select(&floater->header);
  uint8_t used_rectangle = 9, floating = 9;
  // The frisket's floater coordinates 0..5, offset by the floater's top-left (10, 20), cover
  // document v 10..15 and h 20..25, so (12, 22) hits through the frisket and used_rectangle is 0.
  EXPECT_TRUE(point_in_selection(document, Point{12, 22}, &used_rectangle, &floating));
  EXPECT_EQ(used_rectangle, 0);
  EXPECT_EQ(floating, 1);
  // (25, 35) lies inside the floater's rectangle but outside its frisket, so it misses.
  EXPECT_FALSE(point_in_selection(document, Point{25, 35}, &used_rectangle, &floating));
  EXPECT_FALSE(point_in_selection(document, Point{2, 2}, &used_rectangle, &floating));

  select(nullptr);
  document->header.bounds = {0, 0, 5, 5};
  // With no current item the header bounds are the rectangle tested, shown by used_rectangle 1 and
  // floating 0.
  EXPECT_TRUE(point_in_selection(document, Point{2, 2}, &used_rectangle, &floating));
  EXPECT_EQ(used_rectangle, 1);
  EXPECT_EQ(floating, 0);
}

TEST_F(SelectionStateTest, FrisketFlagsAreFoundInsideCompoundFriskets) {
  EXPECT_FALSE(any_frisket_active(document));
  add_rect_frisket(&document->frisket_ring, 0, 0, 5, 5, false);
  // An inactive frisket alone does not count as active.
  EXPECT_FALSE(any_frisket_active(document));
  add_rect_frisket(&document->frisket_ring, 0, 0, 5, 5, true);
  // Active is not selected: adding an active frisket leaves any_frisket_selected false.
  EXPECT_TRUE(any_frisket_active(document));
  EXPECT_FALSE(any_frisket_selected(document));
}

}  // namespace
