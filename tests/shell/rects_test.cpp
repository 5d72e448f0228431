/*
 * Checks the short Rect helpers, where a Rect is top, left, bottom, right with bottom and right
 * outside it, and the long_rect helpers, where both corners count as inside. It also checks the
 * empty long value, which the first union or point replaces.
 */
#include "shell/rects.h"

#include <gtest/gtest.h>

namespace {

TEST(Rects, TouchingRectanglesDoNotIntersect) {
  // Bottom and right edges are exclusive, so two rectangles that share the edge at 10 do not
  // overlap.
  EXPECT_FALSE(rects_intersect({0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_FALSE(rects_intersect({0, 0, 10, 10}, {0, 10, 10, 20}));
  EXPECT_TRUE(rects_intersect({0, 0, 10, 10}, {9, 9, 20, 20}));
}

TEST(Rects, ClipPairKeepsTheCopyAligned) {
  Rect source{-5, -5, 10, 10}, destination{100, 100, 115, 115};
  // Trimming 5 from the source's top and left moves the destination's in by 5 to 105; trimming
  // bottom and right from 10 to 8 takes 2 off the destination's 115, giving 113.
  clip_rect_pair(&source, &destination, {0, 0, 8, 8});
  EXPECT_EQ(source, (Rect{0, 0, 8, 8}));
  EXPECT_EQ(destination, (Rect{105, 105, 113, 113}));
}

TEST(Rects, OffsetInsetUnionIntersect) {
  Rect r{10, 20, 30, 40};
  // The first amount moves left and right, the second top and bottom: left 20 becomes 25 and top
  // 10 becomes 5.
  offset_rect_by(&r, 5, -5);
  EXPECT_EQ(r, (Rect{5, 25, 25, 45}));
  // Insets by 2 horizontally and 3 vertically: left 25 becomes 27, right 45 becomes 43, top 5
  // becomes 8.
  inset_rect_by(&r, 2, 3);
  EXPECT_EQ(r, (Rect{8, 27, 22, 43}));

  Rect b{0, 0, 10, 10};
  union_rect_into({5, 5, 5, 5}, &b);  // an empty rectangle still widens
  EXPECT_EQ(b, (Rect{0, 0, 10, 10}));
  union_rect_into({20, 20, 20, 20}, &b);
  EXPECT_EQ(b, (Rect{0, 0, 20, 20}));

  Rect c{0, 0, 10, 10};
  intersect_rect_into({20, 20, 30, 30}, &c);  // empty and not normalised
  // The result takes the larger top and left and the smaller bottom and right.
  EXPECT_EQ(c, (Rect{20, 20, 10, 10}));
}

TEST(LongRects, EmptyValueIsReplacedByTheFirstUnionOrPoint) {
  long_rect r;
  empty_long_rect(&r);
  // The empty value puts min at the largest value and max at the lowest but one, so any real union
  // or point replaces both corners.
  EXPECT_EQ(r.min.first, 0x7FFFFFFF);
  EXPECT_EQ(r.min.second, 0x7FFFFFFF);
  EXPECT_EQ(r.max.first, int32_t(0x80000001));
  EXPECT_EQ(r.max.second, int32_t(0x80000001));

  const long_rect a{{-5, 3}, {100, 200}};
  union_long_rect(a, &r);
  EXPECT_EQ(r.min.first, -5);
  EXPECT_EQ(r.max.second, 200);

  long_rect p;
  empty_long_rect(&p);
  long_rect_add_point({7, -9}, &p);
  EXPECT_EQ(p.min.first, 7);
  EXPECT_EQ(p.max.first, 7);
  EXPECT_EQ(p.min.second, -9);
  EXPECT_EQ(p.max.second, -9);

  long_rect empty;
  empty_long_rect(&empty);
  long_rect unchanged = a;
  union_long_rect(empty, &unchanged);  // the empty value adds nothing
  EXPECT_EQ(unchanged.min.first, -5);
  EXPECT_EQ(unchanged.max.first, 100);
}

TEST(LongRects, CornersAreInside) {
  const long_rect a{{0, 0}, {10, 10}}, sharing_edge{{10, 0}, {20, 10}}, apart{{11, 0}, {20, 10}};
  EXPECT_FALSE(long_rects_disjoint(a, sharing_edge));
  EXPECT_TRUE(long_rects_disjoint(a, apart));
  EXPECT_TRUE(long_rects_disjoint(apart, a));
  EXPECT_TRUE(long_rect_inside(a, a));
  EXPECT_FALSE(long_rect_inside(sharing_edge, a));
  // The max corner 10,10 is inside, and one step past it is not.
  EXPECT_TRUE(long_rect_contains_point({10, 10}, a));
  EXPECT_FALSE(long_rect_contains_point({10, 11}, a));

  long_rect b{{5, -5}, {15, 5}};
  // Intersecting {5,−5}–{15,5} with {0,0}–{10,10} keeps the larger mins and the smaller maxes,
  // leaving {5,0}–{10,5}.
  intersect_long_rect(a, &b);
  EXPECT_EQ(b.min.first, 5);
  EXPECT_EQ(b.min.second, 0);
  EXPECT_EQ(b.max.first, 10);
  EXPECT_EQ(b.max.second, 5);
}

}  // namespace
