/*
 * Tests placing a portfolio item: a group of two floaters is written to a portfolio library and
 * placed at a point, then its position, the document's floater count and the undo record are
 * checked, and undo takes it out again. The fixture creates a new portfolio file and opens it as
 * the portfolio library in SetUp. TearDown closes it and clears the global before the undo
 * fixture's own teardown, so a later test does not see a closed library. A name absent from the
 * library places nothing and leaves no undo record.
 */
#include "materials/libraries/portfolio_items.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_records.h"
#include "floaters/floater_neighbours.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/library_items.h"
#include "tests/imagestore/undo_fixture.h"
#include "tests/toolbox/resources_fixture.h"

namespace {

class PortfolioPlaceTest : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    install_floaters();
    const auto name = pascal("Folio.POR");
    ASSERT_TRUE(create_library_file(name.data(), -2, portfolio_kind));
    ASSERT_TRUE(open_portfolio_library(name.data(), -2));
  }
  void TearDown() override {
    lib_close(portfolio_library);
    portfolio_library = nullptr;
    UndoTest::TearDown();
  }

  // The floater is sized from the rectangle and given it as its bounds, so the group's members
  // keep their placement.
  image_record* floater_at(const Rect& r) {
    image_record* floater = new_floater_record(int16_t(r.bottom - r.top), int16_t(r.right - r.left));
    floater->header.bounds = r;
    return floater;
  }
};

TEST_F(PortfolioPlaceTest, GroupKeepsItsMembersPlacementAndUndoTakesItOut) {
  image_record* document = make_document(200, 200);
  cruiser* group = new_group_cruiser();
  // Rects are top, left, bottom, right: together the two span top 100 to 150 and left 50 to 100.
  for (const Rect& r : {Rect{100, 50, 130, 90}, Rect{110, 80, 150, 100}})
    ring_insert_after(group->children.prev, &floater_at(r)->header.links);
  // Called once both children are linked, so the group's bounds are taken over them before the
  // group is written.
  group_bounds(group);
  ASSERT_FALSE(is_no_record(write_library_floater(portfolio_library, group, pascal("Pair").data(), true, 0, 0)));
  release_image_record(group);

  // The point is vertical then horizontal, so the group's top-left moves from (100, 50) to (20,
  // 30), an offset of (-80, -20).
  ASSERT_TRUE(place_portfolio_item({20, 30}, pascal("Pair").data(), no_record_position));
  cruiser* placed = document->current_item;
  ASSERT_NE(placed, nullptr);
  ASSERT_TRUE(is_group(placed));
  EXPECT_EQ(placed->bounds.left, 30);
  EXPECT_EQ(placed->bounds.top, 20);
  // next->next is the second member: its left 80 - 20 = 60 and top 110 - 80 = 30 show the members
  // moved with the group.
  EXPECT_EQ(cruiser_of(placed->children.next->next)->bounds.left, 60);
  EXPECT_EQ(cruiser_of(placed->children.next->next)->bounds.top, 30);
  // 80 is the placed group's right edge: its left of 30 plus its width of 50.
  EXPECT_EQ(document->header.bounds.right, 80);
  EXPECT_EQ(floating_of(document), 1);
  ASSERT_NE(newest_undo_record(document), nullptr);
  EXPECT_EQ(newest_undo_record(document)->kind, undo_float);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, 103);

  undo_last(true);
  // Undoing the float removes the group, leaving the document's children ring empty.
  EXPECT_TRUE(ring_is_empty(&document->header.children));
}

TEST_F(PortfolioPlaceTest, MissingItemPlacesNothing) {
  image_record* document = make_document(50, 50);
  EXPECT_FALSE(place_portfolio_item({0, 0}, pascal("Nothing").data(), no_record_position));
  EXPECT_TRUE(ring_is_empty(&document->header.children));
  EXPECT_EQ(newest_undo_record(document), nullptr);
}

}  // namespace
