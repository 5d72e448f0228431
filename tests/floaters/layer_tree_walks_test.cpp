/*
 * Checks the walks over the current document's layer tree that feed the object list. Rows run
 * top-most first, each open group followed by its members, while closed groups hide theirs. The
 * tests also cover lookups between rows and items in both directions, containing and outermost
 * groups, item depth, the united window rectangle of the selected items, and a summary count of
 * what is selected.
 */
#include "floaters/layer_tree_walks.h"

#include "floaters/floater_records.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

class LayerTreeWalksTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(40, 60);
  }
  image_record* document = nullptr;
};

TEST_F(LayerTreeWalksTest, AnEmptyDocumentHasNoRows) {
  EXPECT_EQ(object_list_row_count(), 0);
  EXPECT_EQ(item_at_row(0), nullptr);
  image_record* loose = make_floater({0, 0, 1, 1}, 0);
  // An item in no ring gets row 0.
  EXPECT_EQ(item_row_index(&loose->header), 0);
  release_image_record(&loose->header);
  // With no current document there are no rows.
  current_document = nullptr;
  EXPECT_EQ(object_list_row_count(), 0);
}

TEST_F(LayerTreeWalksTest, RowsRunTopMostFirst) {
  cruiser* p = &add_floater(&document->header, {0, 0, 1, 1}, 1)->header;
  cruiser* q = &add_floater(&document->header, {0, 0, 1, 1}, 2)->header;
  cruiser* r = &add_floater(&document->header, {0, 0, 1, 1}, 3)->header;
  EXPECT_EQ(item_at_row(0), r);
  EXPECT_EQ(item_at_row(1), q);
  EXPECT_EQ(item_at_row(2), p);
  EXPECT_EQ(item_row_index(p), 2);
  // A top-level item's container is the document header, but it has no outermost group.
  EXPECT_EQ(containing_group_of(q), &document->header);
  EXPECT_EQ(outermost_group_of(q), nullptr);
}

// outer (open) holds inner (open) holds deep; closed holds hidden; one plain item on top.
TEST_F(LayerTreeWalksTest, OpenGroupsShowTheirMembersAndClosedOnesDoNot) {
  cruiser* outer = add_group(&document->header, true);
  cruiser* inner = add_group(outer, true);
  cruiser* deep = &add_floater(inner, {0, 0, 1, 1}, 1)->header;
  cruiser* closed = add_group(outer, false);
  cruiser* hidden = &add_floater(closed, {0, 0, 1, 1}, 2)->header;
  cruiser* top = &add_floater(&document->header, {0, 0, 1, 1}, 3)->header;

  EXPECT_EQ(object_list_row_count(), 5);  // top, outer, closed, inner, deep
  EXPECT_EQ(item_at_row(2), closed);
  EXPECT_EQ(item_at_row(4), deep);
  // A member of a closed group has no row of its own; its index is 5, one past the last of the
  // five rows.
  EXPECT_EQ(item_row_index(hidden), 5);
  EXPECT_EQ(outermost_group_of(deep), outer);
  EXPECT_EQ(containing_group_of(deep), inner);
  EXPECT_EQ(containing_group_of(hidden), nullptr);
  // Looking up the group of a hidden member fails and leaves this diagnostic.
  EXPECT_TRUE(diagnosed("containing_group_of: returns NULL"));

  closed->open = 1;
  EXPECT_EQ(object_list_row_count(), 6);
  // Depth counts from 1 at the top level and adds one for each enclosing group; it is read right
  // after the count walk above.
  EXPECT_EQ(top->depth, 1);
  EXPECT_EQ(inner->depth, 2);
  EXPECT_EQ(deep->depth, 3);
  EXPECT_EQ(hidden->depth, 3);
}

TEST_F(LayerTreeWalksTest, SelectedRowsGiveTheirUnitedWindowRectangle) {
  Rect rect = {1, 2, 3, 4};
  int16_t count = 9;
  cruiser* first = &document->header;
  // With nothing selected the call gives false, sets count to 0 and first to null, and leaves rect
  // as it was.
  EXPECT_FALSE(current_item_bounds(&rect, &count, &first));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(rect, (Rect{1, 2, 3, 4}));

  cruiser* low = &add_floater(&document->header, {0, 0, 10, 10}, 1)->header;
  cruiser* high = &add_floater(&document->header, {20, 20, 30, 30}, 2)->header;
  low->selected = high->selected = 1;
  EXPECT_TRUE(current_item_bounds(&rect, &count, &first));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(first, high);
  // The two bounds unite to {0, 0, 30, 30}, and the result is 2 wider on every side; window and
  // image coordinates are the same here.
  EXPECT_EQ(rect, (Rect{-2, -2, 32, 32}));
}

TEST_F(LayerTreeWalksTest, SummaryCountsImagesAndGroupsButNotShapes) {
  test_shape* shape = add(&document->header, make_shape({0, 0, 5, 5}, 0));
  shape->header.selected = 1;
  Rect rect;
  selection_summary_counts counts;
  // A selected shape is neither image nor group, so it only sets no_images_or_groups.
  EXPECT_TRUE(selection_summary(&rect, &counts));
  EXPECT_EQ(counts.groups, 0);
  EXPECT_EQ(counts.images, 0);
  EXPECT_EQ(counts.no_images_or_groups, 1);
  EXPECT_EQ(counts.has_images, 0);

  cruiser* group = add_group(&document->header, false);
  add_floater(group, {0, 0, 5, 5}, 1);
  group->selected = 1;
  add_floater(&document->header, {0, 0, 5, 5}, 2)->header.selected = 1;
  EXPECT_TRUE(selection_summary(&rect, &counts));
  EXPECT_EQ(counts.groups, 1);
  EXPECT_EQ(counts.images, 1);
  EXPECT_EQ(counts.no_images_or_groups, 0);
  // The selected group holds only images, so it counts in groups_all_images.
  EXPECT_EQ(counts.groups_all_images, 1);
  EXPECT_EQ(counts.has_images, 1);
}

}  // namespace
