// The selection tools' arithmetic, hit test, moves, band selection and the undo of a copy that
// leaves the document.
#include "floaters/band_selection.h"
#include "floaters/floater_adjuster.h"
#include "floaters/layer_moves.h"
#include "floaters/marquee_drawing.h"
#include "floaters/marquee_tables.h"
#include "floaters/portfolio_drop.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "tests/floaters/floaters_fixture.h"

namespace {

// One row of the zoom tables: a zoom index with its expected slop, minimum marquee size and click
// threshold.
struct zoom_row {
  int16_t zoom_index, slop, min_size, threshold;
};

TEST(MarqueeTables, FollowTheZoom) {
  // Slop falls as the zoom index rises, from 12 at -8 to 1 at 0 and above, while the minimum size
  // and threshold grow past index 1; index 9 gives 0, 0 and 4.
  const zoom_row rows[] = {{-8, 12, 1, 4}, {-3, 4, 1, 4}, {-1, 2, 1, 4}, {0, 1, 1, 4},
                           {1, 1, 2, 4},   {4, 1, 5, 5},  {6, 1, 8, 8},  {8, 1, 12, 12}, {9, 0, 0, 4}};
  for (const zoom_row& row : rows) {
    SCOPED_TRACE(row.zoom_index);
    EXPECT_EQ(marquee_slop_for_zoom(row.zoom_index), row.slop);
    EXPECT_EQ(marquee_min_size(row.zoom_index), row.min_size);
    EXPECT_EQ(marquee_click_threshold(row.zoom_index), row.threshold);
  }
}

TEST(MarqueeTables, SquareStaysInsideAtEveryEdge) {
  const Rect image = {0, 0, 80, 100};
  struct square_case {
    Point anchor, pointer;
    Rect expected;
  };
  // The image is 80 high and 100 wide, so the far corner less the margin is (79, 99); in the third
  // case the pointer is 5 down and 105 right, the smaller extent 5 is cut to 4 by the right edge
  // at 99, and the square is 70..74 by 95..99.
  const square_case cases[] = {
      {{10, 10}, {30, 50}, {10, 10, 30, 30}},   // down right: the smaller extent
      {{70, 90}, {79, 99}, {70, 90, 79, 99}},   // at the far corner, less the margin
      {{70, 95}, {75, 200}, {70, 95, 74, 99}},  // the right edge limits the side
      {{5, 50}, {-20, 40}, {0, 45, 5, 50}},     // up left: the top edge limits it
      {{40, 3}, {60, -10}, {40, 0, 43, 3}},     // down left: the left edge limits it
  };
  for (const square_case& c : cases) {
    Rect r;
    constrain_to_square(c.anchor, c.pointer, &r, image, 1);
    EXPECT_EQ(r, c.expected) << c.anchor.v << "," << c.anchor.h;
    EXPECT_EQ(r.bottom - r.top, r.right - r.left);
  }
}

class SelectionToolsTest : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    document = make_flat_document(80, 100);
  }

  // Every mask byte of the floater becomes m.
  static void set_mask(image_record* floater, uint8_t m) {
    std::vector<uint32_t> row(size_t(floater->width));
    for (int16_t y = 0; y < floater->height; ++y) {
      read_pixel_row(&floater->image_grid, y, 0, floater->width, row.data());
      // Keeps the low 24 colour bits and puts m in the top byte, the mask byte, one row at a time.
      for (uint32_t& p : row) p = (p & 0xFFFFFF) | (uint32_t(m) << 24);
      write_pixel_row(&floater->image_grid, y, 0, floater->width, row.data());
    }
  }

  // Builds a press event at (h, v); the Point is stored v first.
  cruiser* hit_at(int16_t h, int16_t v) {
    EventRecord press = {};
    press.where = {v, h};
    return hit_test_layer_items(&press, document);
  }

  // Turns integer edges into the 16.16 long_rect the band selection takes, as (left, top) and
  // (right, bottom) pairs.
  static long_rect band(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    return {{int32_t(left) << 16, int32_t(top) << 16}, {int32_t(right) << 16, int32_t(bottom) << 16}};
  }

  image_record* document = nullptr;
};

TEST_F(SelectionToolsTest, ClampKeepsPointsInsideLessTheMargin) {
  Point p = {-5, 120};
  clamp_point_to_image(document, &p, 1);
  // At scale 1 a point clamps to 0..height-1 and 0..width-1: (-5, 120) becomes (0, 99).
  EXPECT_EQ(p, (Point{0, 99}));
  p = {90, -3};
  clamp_point_to_image(document, &p, 4);  // 1:4, a window pixel covers four image pixels
  // At scale 4 the margin is four pixels, so v 90 clamps to 80-4 = 76.
  EXPECT_EQ(p, (Point{76, 0}));
}

TEST_F(SelectionToolsTest, HitTestPassesThroughWhatCannotBePicked) {
  image_record* below = add_floater(&document->header, {10, 10, 40, 40}, 1);
  image_record* above = add_floater(&document->header, {20, 20, 50, 50}, 2);
  // Mask 0 counts as inside, so both floaters can be picked and the upper one wins.
  set_mask(below, 0);
  set_mask(above, 0);
  EXPECT_EQ(hit_at(25, 25), &above->header);

  set_mask(above, 255);  // fully outside under the point
  EXPECT_EQ(hit_at(25, 25), &below->header);
  mask_inverted_of(above) = 1;  // the mask read inverted: now fully inside
  EXPECT_EQ(hit_at(25, 25), &above->header);

  // A floater with opacity 0 is passed through like a masked-out one.
  above->opacity = 0;
  EXPECT_EQ(hit_at(25, 25), &below->header);
  below->header.flags |= item_hidden;
  // With the lower floater hidden nothing is under (25, 25), and (5, 5) lies outside both
  // floaters.
  EXPECT_EQ(hit_at(25, 25), nullptr);
  EXPECT_EQ(hit_at(5, 5), nullptr);
}

TEST_F(SelectionToolsTest, OffsetMovesGroupsAtEveryDepthAndReferenceTranslations) {
  cruiser* outer = add_group(&document->header, false);
  cruiser* inner = add_group(outer, true);
  image_record* deep = add_floater(inner, {10, 10, 20, 20}, 1);
  image_record* reference = add_floater(outer, {30, 30, 40, 40}, 2);
  reference->reference_kind = 1;
  // These two transform entries, in 16.16, are the ones the offset is expected to shift.
  reference->reference_transform[10] = 5 << 16;
  reference->reference_transform[11] = 7 << 16;
  // The inner group is bounded first, because the outer group's bounds take in the inner's.
  group_bounds(inner);
  group_bounds(outer);

  // The floater at depth two moves 3 right and 2 up: {10,10,20,20} becomes {8,13,18,23}. The
  // reference's entries go from 5 and 7 to 8 and 5, so entry 10 takes the horizontal offset and
  // entry 11 the vertical.
  offset_layer_item(outer, 3, -2);
  EXPECT_EQ(deep->header.bounds, (Rect{8, 13, 18, 23}));
  EXPECT_EQ(inner->bounds, (Rect{8, 13, 18, 23}));
  EXPECT_EQ(outer->bounds, (Rect{8, 13, 38, 43}));
  EXPECT_EQ(reference->reference_transform[10], 8 << 16);
  EXPECT_EQ(reference->reference_transform[11], 5 << 16);
}

TEST_F(SelectionToolsTest, ArrowNudgeMovesTheCurrentItemWithTheSelectionAndUndoes) {
  image_record* floater = add_floater(&document->header, {10, 10, 20, 20}, 1);
  floater->header.selected = 1;
  document->header.selected = 1;
  floating_of(document) = 1;
  document->current_item = &floater->header;
  document->header.bounds = floater->header.bounds;
  int readouts = 0;
  static int* synced;
  synced = &readouts;
  // A captureless lambda cannot reach the local counter, so a static pointer carries it in.
  floater_hooks.sync_selection_readouts = [](int16_t) { ++*synced; };

  ASSERT_TRUE(begin_document_undo(32));
  // The nudge moves the current floater and the selection bounds 4 pixels right together and syncs
  // the read-outs once; note_cruiser_moved puts the move in the open undo record.
  nudge_selected_items(document, 0, 4);
  note_cruiser_moved(&floater->header, 4, 0);
  EXPECT_EQ(floater->header.bounds, (Rect{14, 10, 24, 20}));
  EXPECT_EQ(document->header.bounds, floater->header.bounds);
  EXPECT_EQ(readouts, 1);
  EXPECT_EQ(sync_readouts_on_move, 0);

  // The undo path moves items through this hook, which sets drag_dh and drag_dv before calling
  // move_floater_by_drag.
  undo_neighbours.move_floater_by_drag = [](cruiser* item, int16_t dv, int16_t dh) {
    drag_dh = dh;
    drag_dv = dv;
    move_floater_by_drag(item);
  };
  undo_last(false);
  EXPECT_EQ(floater->header.bounds, (Rect{10, 10, 20, 20}));
  EXPECT_EQ(readouts, 1);  // the undo's move does not sync the read-outs
}

TEST_F(SelectionToolsTest, BandSelectsVisibleItemsAndShiftFlipsThem) {
  image_record* first = add_floater(&document->header, {10, 10, 20, 20}, 1);
  image_record* second = add_floater(&document->header, {10, 40, 20, 50}, 2);
  image_record* hidden = add_floater(&document->header, {10, 25, 20, 35}, 3);
  hidden->header.flags |= item_hidden;
  cruiser* open_group = add_group(&document->header, true);
  image_record* member = add_floater(open_group, {60, 10, 70, 20}, 4);

  // The band spans h 0..60 and v 0..30. It covers first and second, and also hidden's rectangle,
  // which stays unselected. The open group's member at v 60..70 lies outside it.
  select_items_in_rect(&document->header, band(0, 0, 60, 30), false);
  EXPECT_TRUE(first->header.selected && second->header.selected);
  EXPECT_FALSE(hidden->header.selected);
  EXPECT_FALSE(member->header.selected || open_group->selected);
  EXPECT_TRUE(document->header.selected && floating_of(document));
  EXPECT_EQ(document->current_item, &second->header);  // the top-most row

  second->header.selected = 0;
  // With Shift each item under the band flips: first turns off, and second, cleared above, turns
  // on.
  select_items_in_rect(&document->header, band(0, 0, 60, 30), true);  // Shift over both
  EXPECT_FALSE(first->header.selected);
  EXPECT_TRUE(second->header.selected);
  EXPECT_EQ(document->current_item, &second->header);

  // This band reaches the open group's member at h 10..20, v 60..70, so an open group's members
  // are selected one by one.
  select_items_in_rect(&document->header, band(0, 55, 30, 75), true);
  EXPECT_TRUE(member->header.selected);

  second->header.selected = member->header.selected = 0;
  select_items_in_rect(&document->header, band(90, 70, 99, 79), false);  // touches nothing
  // A band that selects nothing ends the selection.
  EXPECT_FALSE(document->header.selected || floating_of(document));
  EXPECT_EQ(document->current_item, nullptr);
}

TEST_F(SelectionToolsTest, AFreedCopyLeavesTheRecordThatNotedIt) {
  image_record* one = add_floater(&document->header, {10, 10, 20, 20}, 1);
  image_record* two = add_floater(&document->header, {30, 30, 40, 40}, 2);
  ASSERT_TRUE(begin_document_undo(96));
  note_cruiser_added(&one->header);
  note_cruiser_added(&two->header);
  // Both additions went into one record, the newest.
  undo_record* record = newest_undo_record(document);

  ring_remove(&one->header.links);
  // Dropping the entry before the item is freed leaves the record with only the other one.
  forget_noted_item(document, &one->header);
  dispose_cruiser(&one->header);
  ASSERT_EQ(newest_undo_record(document), record);
  EXPECT_EQ(ring_count(&record->changes), 1);

  ring_remove(&two->header.links);
  forget_noted_item(document, &two->header);
  dispose_cruiser(&two->header);
  EXPECT_EQ(newest_undo_record(document), nullptr);  // left empty, the record went
}

}  // namespace

namespace {

// The portfolio behind the drawer's seams: what was stored, and whether the store succeeds.
struct fake_portfolio {
  // Whether the stubbed store reports success.
  bool succeeds = true;
  // How many times the store hook was called.
  int stored = 0;
};
fake_portfolio portfolio;
// A Pascal-style string, a length byte then the characters, as ConstStr255Param takes.
const unsigned char leaf_name[] = "\004Leaf";

class PortfolioDropTest : public SelectionToolsTest {
 protected:
  void SetUp() override {
    SelectionToolsTest::SetUp();
    // Reset for each test, because the global outlives every test and the hook lambda cannot
    // capture.
    portfolio = {};
    floater_hooks.write_library_floater = [](cruiser*, ConstStr255Param) {
      ++portfolio.stored;
      return portfolio.succeeds;
    };
    dragged = add_floater(&document->header, {40, 50, 50, 60}, 1);
    dragged->header.selected = 1;
    document->header.selected = 1;
    floating_of(document) = 1;
    document->current_item = &dragged->header;
    document->header.bounds = dragged->header.bounds;
    marquee.old_selection_rect = {10, 20, 20, 30};  // where the drag began
  }

  image_record* dragged = nullptr;
};

TEST_F(PortfolioDropTest, AStoredItemLeavesTheDocumentAndOneUndoBringsItBackWhereTheDragBegan) {
  // A successful store takes the dragged item out of the document and ends the selection.
  store_dropped_item(document, leaf_name, false);
  EXPECT_EQ(portfolio.stored, 1);
  EXPECT_TRUE(ring_is_empty(&document->header.children));
  EXPECT_FALSE(document->header.selected || floating_of(document));
  EXPECT_EQ(document->current_item, nullptr);

  // Undo puts the item back as the only child, at old_selection_rect rather than where it was
  // dropped.
  undo_last(false);
  ASSERT_EQ(document->header.children.next, &dragged->header.links);
  EXPECT_EQ(dragged->header.bounds, (Rect{10, 20, 20, 30}));
  EXPECT_EQ(document->current_item, &dragged->header);
}

TEST_F(PortfolioDropTest, AFailedStoreLeavesTheItemButNotACopy) {
  portfolio.succeeds = false;
  // When the store fails, the dragged item stays in the document and stays current.
  store_dropped_item(document, leaf_name, false);
  EXPECT_EQ(document->header.children.next, &dragged->header.links);
  EXPECT_EQ(document->current_item, &dragged->header);

  // An Option-drag's copy, noted by its record beside another copy, goes for good either way.
  image_record* other = add_floater(&document->header, {60, 60, 70, 70}, 2);
  ASSERT_TRUE(begin_document_undo(96));
  note_cruiser_added(&dragged->header);
  note_cruiser_added(&other->header);
  store_dropped_item(document, leaf_name, true);
  EXPECT_EQ(document->header.children.next, &other->header.links);
  ASSERT_NE(newest_undo_record(document), nullptr);
  // The removed copy's entry leaves the shared record, leaving only other's.
  EXPECT_EQ(ring_count(&newest_undo_record(document)->changes), 1);
  undo_last(false);  // takes out the other copy alone, touching no freed item
  EXPECT_TRUE(ring_is_empty(&document->header.children));
}

}  // namespace
