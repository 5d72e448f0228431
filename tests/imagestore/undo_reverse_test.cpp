// Reversal by kind: each record undone and redone returns the document to each state in turn.
#include "imagestore/layers/layer_grouping.h"
#include "tests/imagestore/undo_fixture.h"
#include "toolbox/memory.h"

namespace {

class UndoReverseTest : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    ASSERT_NE(make_document(240, 240), nullptr);
    // The hook sets the count to the number of selected children of the current document's header.
    // It reports true only when at least one is selected, and it leaves the Rect and cruiser
    // arguments alone.
    layer_neighbours.current_item_bounds = [](Rect*, int16_t* count, cruiser**) {
      *count = 0;
      for (ring_node* node = current_document->header.children.next; node != &current_document->header.children;
           node = node->next)
        *count = int16_t(*count + cruiser_of(node)->selected);
      return *count > 0;
    };
  }

  cruiser* add_floater(const Rect& bounds, int32_t seed) {
    // The floater is built from bounds and seed and added to the document's header ring. The
    // function returns that floater's cruiser.
    return &add(&document_->header, make_floater(bounds, seed))->header;
  }

  std::vector<cruiser*> ring_of(cruiser* holder) {
    // Children are listed from next onward until the loop reaches the holder's own children node,
    // which serves as the ring's sentinel.
    std::vector<cruiser*> items;
    for (ring_node* node = holder->children.next; node != &holder->children; node = node->next)
      items.push_back(cruiser_of(node));
    return items;
  }

  // Undo then redo, checking the kind and the layers after each step.
  void undo_and_redo(int16_t undone_kind, const std::vector<cruiser*>& undone, int16_t redone_kind,
                     const std::vector<cruiser*>& redone) {
    // Reversing a record changes its kind, so the undone record in the redo ring must carry
    // undone_kind. After redo, the newest undo record must carry redone_kind.
    undo_last(false);
    ASSERT_EQ(redo_count(document_), 1);
    EXPECT_EQ(undo_record_of(document_->redo_ring.next)->kind, undone_kind);
    EXPECT_EQ(ring_of(&document_->header), undone);
    redo_last();
    ASSERT_EQ(redo_count(document_), 0);
    EXPECT_EQ(newest_undo_record(document_)->kind, redone_kind);
    EXPECT_EQ(ring_of(&document_->header), redone);
  }
};

TEST_F(UndoReverseTest, FloatingAlternatesWithItsInverseOnTheSameItem) {
  cruiser* below = add_floater({0, 0, 10, 10}, 1);
  ASSERT_TRUE(begin_undo(document_, undo_float, 1));
  // The floater is added after the record begins, and other_item links the record to it.
  cruiser* floater = add_floater({20, 20, 60, 90}, 2);
  newest_undo_record(document_)->other_item = floater;
  document_->current_item = floater;
  document_->floating_flags[2] = 1;

  // Undo clears the current item and the header's selection. Redo restores the current item and
  // floating_flags[2], and sets the header bounds to the floater's.
  undo_last(false);
  EXPECT_EQ(document_->current_item, nullptr);
  EXPECT_FALSE(document_->header.selected);
  redo_last();
  EXPECT_EQ(document_->current_item, floater);
  EXPECT_EQ(document_->floating_flags[2], 1);
  EXPECT_EQ(document_->header.bounds, floater->bounds);
  // After undo the floater leaves the ring, and redo puts it back after below.
  undo_and_redo(undo_unfloat, {below}, undo_float, {below, floater});
}

TEST_F(UndoReverseTest, DroppingExchangesTilesAndTheFloater) {
  cruiser* floater = add_floater({0, 0, 50, 50}, 2);
  document_->current_item = floater;
  const uint32_t before = pixel(document_, 3, 3);
  ASSERT_TRUE(begin_undo(document_, undo_drop, 1));
  undo_record* record = newest_undo_record(document_);
  record->other_item = floater;
  // paint saves the tile into this record before writing, so reversing brings back before.
  paint(document_, 3, 3, before ^ 0x00FF'FFFFu);
  // The drop takes the floater out, as a kind-7 record keeps it.
  record->kind = undo_float_filled;
  // Reversing the kind-7 record turns it into undo_drop, keeps the floater in kept_item and
  // exchanges the saved tile back into the canvas.
  reverse_undo_record(record);
  ASSERT_EQ(record->kind, undo_drop);
  EXPECT_EQ(record->kept_item, floater);
  EXPECT_EQ(pixel(document_, 3, 3), before) << "the canvas as it was before";
  undo_and_redo(undo_float_filled, {floater}, undo_drop, {});
  EXPECT_EQ(pixel(document_, 3, 3), before);
}

TEST_F(UndoReverseTest, GroupingAndUngroupingAlternate) {
  cruiser* a = add_floater({0, 0, 10, 10}, 1);
  cruiser* b = add_floater({20, 20, 30, 30}, 2);
  cruiser* c = add_floater({40, 40, 50, 50}, 3);
  b->selected = c->selected = 1;
  // Grouping b and c leaves the ring as a then the new group, and the group becomes the current
  // item.
  ASSERT_TRUE(group_selected_layers());
  cruiser* group = document_->current_item;
  ASSERT_EQ(ring_of(&document_->header), (std::vector<cruiser*>{a, group}));
  // Undo restores a, b, c, and redo rebuilds the same group holding b and c.
  undo_and_redo(undo_ungroup, {a, b, c}, undo_group, {a, group});
  EXPECT_EQ(ring_of(group), (std::vector<cruiser*>{b, c}));

  // Ungrouping records its own step, whose undo rebuilds the group.
  ungroup_layer(group);
  ASSERT_EQ(ring_of(&document_->header), (std::vector<cruiser*>{a, b, c}));
  undo_and_redo(undo_group, {a, group}, undo_ungroup, {a, b, c});
}

// A grouping whose entry cannot be kept when memory is short cannot be taken back: Undo leaves
// the layers as they are, the steps before it go, and the next step replaces the record.
TEST_F(UndoReverseTest, AStepWhoseEntryCannotBeKeptIsNotTakenBack) {
  cruiser* a = add_floater({0, 0, 10, 10}, 1);
  cruiser* b = add_floater({20, 20, 30, 30}, 2);
  ASSERT_TRUE(begin_undo(document_, undo_float, 1));
  ASSERT_TRUE(begin_undo(document_, undo_group, 1));
  const Size budget = heap_budget();
  // Setting the budget to exactly the bytes now in use makes the entry's allocations fail. The
  // budget is restored right after, so the rest of the test allocates normally.
  heap_budget_set(heap_bytes_in_use());
  note_grouped_item(b, b->links.prev);
  note_cruiser_changed(a);
  heap_budget_set(budget);
  // The failed entry marks the grouping record incomplete, and the earlier float record is
  // dropped, leaving one.
  ASSERT_TRUE(newest_undo_record(document_)->incomplete);
  EXPECT_EQ(undo_count(document_), 1) << "the steps before it went";

  undo_last(false);
  // Undo does nothing for an incomplete record: no redo record appears and the layers stay a, b.
  EXPECT_EQ(redo_count(document_), 0);
  EXPECT_EQ(ring_of(&document_->header), (std::vector<cruiser*>{a, b}));
  ASSERT_TRUE(begin_undo(document_, undo_float, 1));
  // The new record takes the incomplete one's place, so the count stays 1 and the flag is clear.
  EXPECT_EQ(undo_count(document_), 1);
  EXPECT_FALSE(newest_undo_record(document_)->incomplete);
}

TEST_F(UndoReverseTest, DroppingSelectedFloatersAlternatesWithPuttingThemBack) {
  cruiser* a = add_floater({0, 0, 10, 10}, 1);
  cruiser* b = add_floater({20, 20, 30, 30}, 2);
  ASSERT_TRUE(begin_undo(document_, undo_drop_selected, 1));
  undo_record* record = newest_undo_record(document_);
  // The drop noted b's place and took it out.
  note_grouped_item(b, b->links.prev);
  ring_remove(&b->links);
  ring_insert_after(&record->removed_items, &b->links);
  record->other_item = b;
  undo_and_redo(undo_undrop_selected, {a, b}, undo_drop_selected, {a});
  // A further undo brings b back as the current, selected item.
  undo_last(false);
  EXPECT_EQ(document_->current_item, b);
  EXPECT_TRUE(b->selected);
}

TEST_F(UndoReverseTest, PartnersExchangePlacesBothWays) {
  cruiser* a = add_floater({0, 0, 10, 10}, 1);
  cruiser* item = add_floater({20, 20, 30, 30}, 2);
  cruiser* partner = new_group_cruiser();
  ASSERT_TRUE(begin_undo(document_, undo_partner_out, 1));
  undo_record* record = newest_undo_record(document_);
  // The partner waits in removed_items. note_grouped_item records item's place next to it, and
  // target names item's image.
  ring_insert_after(&record->removed_items, &partner->links);
  note_grouped_item(item, reinterpret_cast<ring_node*>(partner));
  record->target = image_of(item);
  // Undo puts the partner where item was. Redo puts item back and moves the partner into item's
  // child ring.
  undo_and_redo(undo_partner_in, {a, partner}, undo_partner_out, {a, item});
  EXPECT_EQ(ring_of(item), (std::vector<cruiser*>{partner})) << "the partner goes into the item's child ring";
}

TEST_F(UndoReverseTest, LayerChangesAreUndoneAndRedone) {
  cruiser* a = add_floater({0, 0, 10, 10}, 1);
  cruiser* b = add_floater({20, 20, 30, 30}, 2);
  document_->current_item = a;
  ASSERT_TRUE(begin_document_undo(64));
  cruiser* added = add_floater({40, 40, 50, 50}, 3);
  note_cruiser_added(added);
  // The changes are an added floater, a moved after b, and b removed, ending with the ring a,
  // added.
  note_cruiser_restacked(a);
  ring_remove(&a->links);
  ring_insert_after(&b->links, &a->links);
  note_cruiser_removed(b);
  document_->current_item = added;
  ASSERT_EQ(ring_of(&document_->header), (std::vector<cruiser*>{a, added}));

  undo_and_redo(undo_layer_changes_redo, {a, b}, undo_layer_changes, {a, added});
  EXPECT_EQ(document_->current_item, added);
  undo_last(false);
  // The second undo restores a as current. The header bounds become the union of a and b:
  // {0,0,10,10} and {20,20,30,30} give {0,0,30,30}.
  EXPECT_EQ(document_->current_item, a);
  EXPECT_EQ(document_->header.bounds, (Rect{0, 0, 30, 30})) << "the document's bounds over its items";
}

TEST_F(UndoReverseTest, CanvasSizeReversedTwiceIsNeutral) {
  cruiser* a = add_floater({10, 10, 20, 20}, 1);
  document_->image_center[0] = 5 << 16;
  // The 240 by 240 document is to become 120 high and 360 wide.
  ASSERT_TRUE(begin_canvas_size_undo(document_, 120, 360, 1));
  undo_record* record = newest_undo_record(document_);
  // Items move by minus these values. With 30 and -40, a's {10,10,20,20} becomes {-20,50,-10,60},
  // and image_center[0] goes from 5 to 45.
  record->saved_values[0] = 30;
  record->saved_values[1] = -40;

  reverse_undo_record(record);
  EXPECT_EQ(document_->width, 360);
  EXPECT_EQ(document_->height, 120);
  // 360 wide at 120 per tile gives 3 tile columns.
  EXPECT_EQ(document_->image_grid.columns, 3);
  EXPECT_EQ(a->bounds, (Rect{-20, 50, -10, 60}));
  EXPECT_EQ(document_->image_center[0], 45 << 16);
  // The second reversal restores size, columns, bounds and centre, and the kind stays
  // undo_canvas_size.
  reverse_undo_record(record);
  EXPECT_EQ(record->kind, undo_canvas_size);
  EXPECT_EQ(document_->width, 240);
  EXPECT_EQ(document_->image_grid.columns, 2);
  EXPECT_EQ(a->bounds, (Rect{10, 10, 20, 20}));
  EXPECT_EQ(document_->image_center[0], 5 << 16);
}

TEST_F(UndoReverseTest, ValueKindsExchangeAndKindsWithoutABeginnerDoNothing) {
  cruiser* a = add_floater({10, 10, 20, 20}, 1);
  ASSERT_TRUE(begin_undo(document_, undo_opacity, 1));
  undo_record* record = newest_undo_record(document_);
  record->other_item = a;
  record->saved_values[0] = 1000;
  // Opacity is exchanged: a takes 1000, and the record keeps a's old 65535, which reads back as
  // int16_t(65535).
  reverse_undo_record(record);
  EXPECT_EQ(image_of(a)->opacity, 1000);
  EXPECT_EQ(record->saved_values[0], int16_t(65535));
  record->kind = undo_resolution;
  record->saved_resolution = 300;
  // Resolution is exchanged too: the document takes 300, and the record keeps the old 72.
  reverse_undo_record(record);
  EXPECT_EQ(document_->resolution, 300.0f);
  EXPECT_EQ(record->saved_resolution, 72.0);
  // Reversing kinds 27 to 32 changes neither the kind nor the document. The resolution and the
  // layers checked after the loop prove it.
  for (int16_t kind = 27; kind <= 32; ++kind) {
    record->kind = kind;
    reverse_undo_record(record);
    EXPECT_EQ(record->kind, kind);
  }
  EXPECT_EQ(document_->resolution, 300.0f);
  EXPECT_EQ(ring_of(&document_->header), (std::vector<cruiser*>{a}));
}

}  // namespace
