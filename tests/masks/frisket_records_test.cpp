/*
 * Tests frisket records and their geometry: nested lock tokens and the half-open edge-crossing
 * rule behind point_in_frisket. Hit search runs over a ring with holes, compounds, inactive and
 * no-hit friskets. It also covers orientation of parents and holes, bounds, deep duplication
 * including failure on a tight heap with a tile store, and copying whole rings or only active
 * friskets. Children are freed through their parent.
 */
#include <gtest/gtest.h>

#include "frisket_fixtures.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/frisket_records.h"
#include "toolbox/memory.h"

namespace {

// A Fixed point from pixel coordinates.
frisket_point at(double x, double y) { return {px(x), px(y)}; }

TEST(FrisketRecords, LockTokensNest) {
  frisket_shape* f = rect_frisket(0, 0, 10, 10);
  frisket_shape* hole = rect_frisket(2, 2, 4, 4);
  add_child(f, hole);
  // The first lock returns token 1 and locks the children too.
  uint16_t outer = lock_frisket_shape(f);
  EXPECT_EQ(outer, 1);
  EXPECT_TRUE(hole->flags & frisket_locked);
  // Locking an already locked tree returns 0, and unlocking with 0 changes nothing, so only the
  // outermost token unlocks.
  uint16_t inner = lock_frisket_shape(f);
  EXPECT_EQ(inner, 0);
  unlock_frisket_shape(f, inner);
  EXPECT_TRUE(f->flags & frisket_locked);
  unlock_frisket_shape(f, outer);
  EXPECT_FALSE(f->flags & frisket_locked);
  EXPECT_FALSE(hole->flags & frisket_locked);
  free_frisket_shape(f);
}

TEST(FrisketRecords, EdgeCrossingCases) {
  struct crossing_case {
    const char* what;
    frisket_point p, start, end;
    int16_t expected;
  } cases[] = {
      {"edge running down, right of the point", at(0, 5), at(3, 0), at(3, 10), -1},
      {"edge running up, right of the point", at(0, 5), at(3, 10), at(3, 0), 1},
      {"edge left of the point", at(5, 5), at(3, 0), at(3, 10), 0},
      {"horizontal edge through the point", at(0, 5), at(-3, 5), at(3, 5), 0},
      {"row of the edge's upper end", at(0, 0), at(3, 0), at(3, 10), 0},
      {"row of the edge's lower end", at(0, 10), at(3, 0), at(3, 10), -1},
      {"slanted edge meets the row right of the point", at(1, 5), at(0, 0), at(4, 10), -1},
      {"slanted edge meets the row left of the point", at(3, 5), at(0, 0), at(4, 10), 0},
      {"point on a slanted edge", at(2, 5), at(0, 0), at(4, 10), 0},
      {"row outside the edge", at(0, 11), at(3, 0), at(3, 10), 0},
  };
  // The case names describe each edge from start to end, though the call passes end before start.
  // A crossing right of the point counts -1 or +1 by direction. Of the edge's two end rows only
  // the lower one counts, so a vertex shared by two edges is met once.
  for (const auto& c : cases) EXPECT_EQ(edge_crossing(c.p, c.end, c.start), c.expected) << c.what;
}

TEST(FrisketRecords, VertexOnTheRayCountsOnce) {
  // A diamond whose left and right vertices lie on the ray's row.
  frisket_shape* f = polygon_frisket({{5, 0}, {10, 5}, {5, 10}, {0, 5}}, frisket_active);
  // From (1,5) the ray meets the vertex (10,5), the lower end of one edge and the upper end of the
  // next, once, so the point is inside; (-1,5) is left of the whole diamond.
  EXPECT_TRUE(point_in_frisket(at(5, 5), f));
  EXPECT_TRUE(point_in_frisket(at(1, 5), f));
  EXPECT_FALSE(point_in_frisket(at(-1, 5), f));
  free_frisket_shape(f);
}

TEST(FrisketRecords, HolesMembersAndSearch) {
  ring_node ring;
  ring_init(&ring);
  frisket_shape* inactive = rect_frisket(0, 0, 100, 100);
  frisket_shape* plain = rect_frisket(0, 0, 20, 20, frisket_active);
  add_child(plain, rect_frisket(5, 5, 10, 10));
  frisket_shape* compound = new_frisket_shape();
  compound->compound = 1;
  frisket_shape* member = rect_frisket(30, 0, 40, 10, frisket_active);
  add_child(compound, rect_frisket(50, 0, 60, 10, frisket_active));
  add_child(compound, member);
  frisket_shape* overlapping = rect_frisket(0, 0, 50, 50, frisket_active);
  frisket_shape* untouchable = rect_frisket(0, 0, 100, 100, frisket_active | frisket_no_hit);
  // Ring order is inactive, untouchable, plain, compound, overlapping; the search returns the
  // first hit in that order.
  for (frisket_shape* f : {inactive, untouchable, plain, compound, overlapping}) append(&ring, f);

  // The inactive and no-hit friskets cover (2,2) too, but are passed over.
  EXPECT_EQ(find_frisket_at_point(at(2, 2), &ring), plain);
  EXPECT_EQ(find_frisket_at_point(at(7, 7), &ring), overlapping) << "the hole is outside plain";
  // A compound answers with the member that holds the point, not itself.
  EXPECT_EQ(find_frisket_at_point(at(35, 5), &ring), member);
  // Only the passed-over friskets reach (80,80).
  EXPECT_EQ(find_frisket_at_point(at(80, 80), &ring), nullptr);
  EXPECT_TRUE(point_in_frisket(at(55, 5), compound));
  EXPECT_FALSE(point_in_frisket(at(5, 5), untouchable));
  // Freeing the ring frees every frisket on it and leaves the head empty.
  free_frisket_ring(&ring);
  EXPECT_TRUE(ring_is_empty(&ring));
}

TEST(FrisketRecords, WindingAndOrientation) {
  frisket_shape* clockwise = rect_frisket(0, 0, 10, 10);  // clockwise on the screen, y down
  // Winding 0 is clockwise on the screen, 1 counterclockwise.
  EXPECT_EQ(polygon_winding(clockwise), 0);
  frisket_shape* hole = rect_frisket(2, 2, 4, 4);  // runs the same way as its parent
  add_child(clockwise, hole);
  frisket_point first_parent_point = frisket_points(clockwise)[1];
  // Orienting with 0 keeps the parent clockwise and turns the hole the other way; the hole's
  // (2,2), (4,2), (4,4), (2,4) reversed puts (2,4) second.
  orient_frisket_tree(clockwise, 0);
  EXPECT_EQ(frisket_points(clockwise)[1].x, first_parent_point.x) << "the parent already ran clockwise";
  EXPECT_EQ(polygon_winding(hole), 1);
  EXPECT_EQ(frisket_points(hole)[1].x, px(2)) << "the hole reversed";
  EXPECT_EQ(frisket_points(hole)[1].y, px(4));
  // Reversing the tree flips parent and hole alike.
  reverse_frisket_tree(clockwise);
  EXPECT_EQ(polygon_winding(clockwise), 1);
  EXPECT_EQ(polygon_winding(hole), 0);
  free_frisket_shape(clockwise);
}

TEST(FrisketRecords, BoundsCoverChildrenAndEmptyFriskets) {
  frisket_shape* f = rect_frisket(0, 0, 10, 10);
  add_child(f, rect_frisket(-5, 2, 4, 20));
  // Returns 0 for a frisket with points; the bounds take in the child, giving min x -5 and max y
  // 20.
  EXPECT_EQ(frisket_shape_bounds(f), 0);
  EXPECT_EQ(f->bounds.min.first, px(-5));
  EXPECT_EQ(f->bounds.max.second, px(20));
  frisket_shape* empty = new_frisket_shape();
  // A frisket without points returns 1 and gets the empty rectangle that empty_long_rect produces.
  EXPECT_EQ(frisket_shape_bounds(empty), 1);
  long_rect nothing;
  empty_long_rect(&nothing);
  EXPECT_EQ(empty->bounds.min.first, nothing.min.first);
  free_frisket_shape(f);
  free_frisket_shape(empty);
}

TEST(FrisketRecords, DuplicatesDeeplyAndFailsCleanly) {
  frisket_shape* f = rect_frisket(0, 0, 10, 10, frisket_active);
  add_child(f, rect_frisket(2, 2, 4, 4));
  f->feather = px(3);
  // Locked before copying so the copy can be checked for the flag.
  lock_frisket_shape(f);
  frisket_shape* copy = dup_frisket_shape(f);
  ASSERT_NE(copy, nullptr);
  // The points handle is copied, not shared.
  EXPECT_NE(copy->points, f->points);
  EXPECT_EQ(copy->flags, frisket_active) << "locked is not copied";
  EXPECT_EQ(copy->feather, f->feather);
  ASSERT_EQ(ring_count(&copy->children), 1);
  frisket_shape* child = frisket_of(copy->children.next);
  EXPECT_NE(child, frisket_of(f->children.next));
  EXPECT_EQ(frisket_points(child)[2].x, px(4));
  free_frisket_shape(copy);

  frisket_shape* no_polygon = new_frisket_shape();
  // A 4-byte points handle holds less than one 8-byte point.
  no_polygon->points = NewHandle(4);
  frisket_shape* bare = dup_frisket_shape(no_polygon);
  // The copy then gets no points handle and last_point 0.
  EXPECT_EQ(bare->points, nullptr);
  EXPECT_EQ(bare->last_point, 0);
  free_frisket_shape(bare);
  free_frisket_shape(no_polygon);

  free_frisket_shape(f);
}

TEST(FrisketRecords, DuplicatingShortOfMemory) {
  frisket_shape* f = rect_frisket(0, 0, 10, 10, frisket_active);
  add_child(f, rect_frisket(2, 2, 4, 4));
  for (int32_t buffers : {minimum_tile_buffers, minimum_tile_buffers + 1}) {
    tile_store_session tiles(buffers);
    // Leaves heap room for two frisket records and 60 bytes; whatever more the copy needs must
    // come from the tile store giving up a buffer.
    heap_budget_set(heap_bytes_in_use() + Size(sizeof(frisket_shape)) * 2 + 60);
    Size free_before = FreeMem();
    frisket_shape* copy = dup_frisket_shape(f);
    // At the minimum buffer count the store gives up nothing, so the copy fails and returns all it
    // took.
    if (buffers == minimum_tile_buffers) {
      EXPECT_EQ(copy, nullptr) << "the tile store keeps its minimum";
      EXPECT_EQ(FreeMem(), free_before) << "every block was given back";
    } else {
      ASSERT_NE(copy, nullptr) << "the tile store gave up a tile";
      free_frisket_shape(copy);
    }
  }
  free_frisket_shape(f);
}

TEST(FrisketRecords, RingCopies) {
  ring_node source, destination;
  ring_init(&source);
  append(&source, rect_frisket(0, 0, 1, 1));
  append(&source, rect_frisket(0, 0, 2, 2, frisket_active));
  frisket_shape* compound = new_frisket_shape();
  compound->compound = 1;
  add_child(compound, rect_frisket(0, 0, 3, 3, frisket_active));
  append(&source, compound);
  // Copies all three friskets, inactive ones included.
  copy_frisket_ring(&destination, &source);
  EXPECT_EQ(ring_count(&destination), 3);
  free_frisket_ring(&destination);
  // Copies only the active rectangle and the compound, which counts through its active member.
  copy_active_friskets(&destination, &source);
  ASSERT_EQ(ring_count(&destination), 2);
  EXPECT_EQ(frisket_of(destination.prev)->compound, 1);
  free_frisket_ring(&destination);
  free_frisket_ring(&source);
}

}  // namespace
