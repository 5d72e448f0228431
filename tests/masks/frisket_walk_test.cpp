/*
 * Tests walking a document's friskets row by row, the selection rules for compounds, feather sync,
 * toggling, the transforms and the start-up of the scratch frisket. The fixture builds a ring of
 * a, a compound holding b and c, and d. The record callback and the selection lambdas push each
 * shape they are handed onto visited, so each test compares the order of visits. Walk results are
 * read back from frisket_walk_index and frisket_row_walk after each call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frisket_fixtures.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "masks/frisket_selection.h"
#include "masks/frisket_transforms.h"
#include "masks/frisket_walk.h"
#include "masks/scratch_frisket.h"
#include "toolbox/memory.h"

namespace {

// Shapes handed to the callbacks, in visiting order; global so that the static record function and
// captureless lambdas can append to it.
std::vector<frisket_shape*> visited;

class FrisketWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    visited.clear();
    image_neighbours.free_frisket_ring = free_frisket_ring;
    doc_ = new_image(40, 40, nullptr);
    ASSERT_NE(doc_, nullptr);
    current_document = doc_;
    // Ring order a, group(b, c), d: rows run from the last frisket, d first.
    a_ = rect_frisket(0, 0, 4, 4);
    b_ = rect_frisket(10, 10, 14, 14);
    c_ = rect_frisket(20, 20, 24, 24);
    d_ = rect_frisket(30, 30, 34, 34);
    group_ = new_frisket_shape();
    // Marked compound, group_ makes the walks treat b and c as its members; it starts closed.
    group_->compound = 1;
    add_child(group_, b_);
    add_child(group_, c_);
    for (frisket_shape* f : {a_, group_, d_}) append(&doc_->frisket_ring, f);
  }
  void TearDown() override {
    current_document = nullptr;
    dispose_image_record(doc_);
    image_neighbours = {};
  }
  // Returning 1 lets the walk go on; a callback that returns 0 stops it.
  static int16_t record(frisket_shape* f, int32_t, uint32_t, void*) {
    visited.push_back(f);
    return 1;
  }
  // Lists what for_each_selected_frisket hands over, in its order; the lambda returns nullptr for
  // each shape.
  std::vector<frisket_shape*> selected() {
    visited.clear();
    for_each_selected_frisket([](frisket_shape* f) -> frisket_shape* {
      visited.push_back(f);
      return nullptr;
    });
    return visited;
  }

  tile_store_session tiles_{20};
  image_record* doc_ = nullptr;
  frisket_shape *a_, *b_, *c_, *d_, *group_;
};

TEST_F(FrisketWalk, RowsFollowOpenCompoundsOnly) {
  // With the compound closed, the rows are d, group and a, and the index after the walk is 3, the
  // row count.
  walk_friskets(doc_, record, 1);
  EXPECT_EQ(visited, (std::vector<frisket_shape*>{d_, group_, a_}));
  EXPECT_EQ(frisket_walk_index(), 3);
  group_->open = 1;
  visited.clear();
  walk_friskets(doc_, record, 1);
  // Opened, the compound's members follow it in reverse ring order, c before b, one level deeper.
  EXPECT_EQ(visited, (std::vector<frisket_shape*>{d_, group_, c_, b_, a_}));
  EXPECT_EQ(c_->depth, 2);
  EXPECT_EQ(count_frisket_rows(), 5);
  group_->open = 0;
  visited.clear();
  walk_all_friskets(doc_, record, 1);
  EXPECT_EQ(visited.size(), 5u) << "the full walk enters closed compounds";
}

TEST_F(FrisketWalk, AStoppedWalkReportsWhereItStopped) {
  // The callback stops on the first row, d, so the index is 0 and the stop is recorded against the
  // document itself.
  walk_friskets(doc_, [](frisket_shape*, int32_t, uint32_t, void*) -> int16_t { return 0; }, 1);
  EXPECT_EQ(frisket_walk_index(), 0);
  EXPECT_EQ(frisket_row_walk.stopped, 1);
  EXPECT_EQ(frisket_row_walk.stop_record, doc_);
  group_->open = 1;
  // The context is b_, so the walk stops at b: d is row 0, group 1, c 2 and b 3, inside group,
  // which is also the top compound.
  walk_friskets(doc_, [](frisket_shape* f, int32_t, uint32_t, void* c) -> int16_t { return f != c; }, 1, b_);
  EXPECT_EQ(frisket_row_walk.stop_compound, group_);
  EXPECT_EQ(frisket_row_walk.top_compound, group_);
  EXPECT_EQ(frisket_row_walk.stop_record, nullptr);
  EXPECT_EQ(frisket_walk_index(), 3);
}

TEST_F(FrisketWalk, SelectedClosedCompoundStandsForItsMembers) {
  group_->flags = frisket_selected;
  // A selected closed compound yields its members, c then b, and not itself.
  EXPECT_EQ(selected(), (std::vector<frisket_shape*>{c_, b_}));
  group_->open = 1;
  EXPECT_TRUE(selected().empty()) << "an open compound lets members count by their own flag";
  b_->flags = frisket_selected;
  group_->flags = 0;
  EXPECT_EQ(selected(), std::vector<frisket_shape*>{b_});
  group_->open = 0;
  // Closed again, b's own selected flag no longer counts.
  EXPECT_TRUE(selected().empty());
  deselect_all_friskets();
  EXPECT_FALSE(b_->flags & frisket_selected) << "members of closed compounds too";
}

TEST_F(FrisketWalk, SyncFeatherTakesTheFirstSelectedPlainRow) {
  b_->feather = px(3);
  b_->flags = frisket_selected;
  a_->feather = px(5);
  a_->flags = frisket_selected;
  // Rows run d, group, a, so a's feather of 5 is taken.
  sync_frisket_feather();
  EXPECT_EQ(frisket_feather_value, px(5)) << "b is not a row of a closed compound";
}

TEST_F(FrisketWalk, ToggleActivatesWhenOneSelectedIsInactive) {
  a_->flags = frisket_selected | frisket_active;
  d_->flags = frisket_selected;
  // One selected frisket, d, is inactive, so the toggle activates every selected one.
  toggle_selected_friskets();
  EXPECT_TRUE(a_->flags & frisket_active);
  EXPECT_TRUE(d_->flags & frisket_active);
  // All active now, but a pending one is turned on in the same pass that turns the rest off.
  a_->flags |= frisket_pending;
  toggle_selected_friskets();
  EXPECT_EQ(a_->flags & (frisket_active | frisket_pending), frisket_active);
  EXPECT_FALSE(d_->flags & frisket_active);
  // A stale frisket without a curve outline is skipped with its holes.
  frisket_shape* hole = rect_frisket(31, 31, 32, 32);
  add_child(d_, hole);
  d_->flags = frisket_selected | frisket_stale_polygon;
  a_->flags = frisket_selected;
  toggle_selected_friskets();
  EXPECT_FALSE(d_->flags & frisket_active);
  EXPECT_FALSE(hole->flags & frisket_active);
  EXPECT_TRUE(a_->flags & frisket_active);
}

TEST_F(FrisketWalk, TransformsMovePointsAndBounds) {
  offset_frisket(a_, {px(2), px(3)});
  EXPECT_EQ(frisket_points(a_)[2].x, px(6));
  EXPECT_EQ(a_->bounds.min.second, px(3));
  // Points map as (p − origin) · scale + destination: b's corner (14, 14) goes to ((14 − 10) · 2,
  // (14 − 10) · 0.5) = (8, 2).
  scale_frisket_ring(&doc_->frisket_ring, {px(10), px(10)}, px(2), px(0.5), {px(0), px(0)});
  EXPECT_EQ(frisket_points(b_)[2].x, px(8)) << "members of compound friskets too";
  EXPECT_EQ(frisket_points(b_)[2].y, px(2));
  frisket_transform = {{0, 0}, 0, px(-1), px(1), 0, {px(100), 0}};  // a quarter turn, moved
  transform_frisket_ring(&doc_->frisket_ring);
  // (8, 2) goes to (0 · 8 − 1 · 2 + 100, 1 · 8 + 0 · 2) = (98, 8).
  EXPECT_EQ(frisket_points(b_)[2].x, px(98));
  EXPECT_EQ(frisket_points(b_)[2].y, px(8));
  // The transform is global, so it is put back to the identity for later tests.
  frisket_transform = {{0, 0}, px(1), 0, 0, px(1), {0, 0}};
}

// Frees the shared scratch frisket, if there is one, so that init_frisket_tool starts from
// nothing; the values handle is freed only together with a shape.
void release_scratch_frisket() {
  if (!scratch_frisket.shape) return;
  free_frisket_shape(scratch_frisket.shape);
  DisposeHandle(scratch_frisket.values);
  scratch_frisket = {};
}

TEST(ScratchFrisket, FailedStartUpLeavesNoHalfMadeFrisket) {
  release_scratch_frisket();
  const Size budget = heap_budget();
  // 6000 bytes above the bytes in use is too little for the start-up, which must then fail and
  // keep no shape or values.
  heap_budget_set(heap_bytes_in_use() + 6000);
  EXPECT_FALSE(init_frisket_tool());
  heap_budget_set(budget);
  EXPECT_EQ(scratch_frisket.shape, nullptr);
  EXPECT_EQ(scratch_frisket.values, nullptr);
  ASSERT_TRUE(init_frisket_tool());
  EXPECT_GT(scratch_frisket.shape->name[0], 0);
  release_scratch_frisket();
}

}  // namespace
