/*
 * Tests region algebra, hit testing, geometric changes and region recording. Regions are held in a
 * small owner type that disposes of its handle on destruction and converts to RgnHandle, so the
 * owners can be passed straight to the region calls, including as the output of an operation on
 * themselves. The recording tests open an off-screen world in a fixture, because OpenRgn,
 * FrameRect and LineTo act on the current port. A rectangular region is expected to have a size of
 * 10, its header alone, so a larger size shows a non-rectangular shape.
 */
#include <gtest/gtest.h>

#include "tests/toolbox/quickdraw_test_support.h"
#include "toolbox/quickdraw.h"

namespace {

// A region that disposes of itself.
struct rgn {
  // Each owner allocates its handle as soon as it is constructed, so a default-made rgn is a valid
  // empty region ready to be an output.
  RgnHandle h = NewRgn();
  rgn() = default;
  rgn(int16_t left, int16_t top, int16_t right, int16_t bottom) { SetRectRgn(h, left, top, right, bottom); }
  ~rgn() { DisposeRgn(h); }
  // The implicit conversion lets an rgn appear wherever the API expects a RgnHandle.
  operator RgnHandle() const { return h; }
};

Rect bbox(RgnHandle r) { return (**r).rgnBBox; }

TEST(QdRegions, AlgebraGivesTheExpectedShapes) {
  rgn a(0, 0, 10, 10), b(5, 5, 15, 15), out;
  UnionRgn(a, b, out);
  EXPECT_EQ(bbox(out), rect(0, 0, 15, 15));
  EXPECT_TRUE(PtInRgn({12, 12}, out));
  // Point {v 12, h 2} is below a (v >= 10) and left of b (h < 5), so it lies in the bounding box
  // but not in the union.
  EXPECT_FALSE(PtInRgn({12, 2}, out));
  EXPECT_GT((**out.h).rgnSize, 10);  // not a rectangle

  SectRgn(a, b, out);
  rgn expected(5, 5, 10, 10);
  EXPECT_TRUE(EqualRgn(out, expected));
  EXPECT_EQ((**out.h).rgnSize, 10);

  DiffRgn(a, b, out);
  EXPECT_TRUE(PtInRgn({2, 2}, out));
  EXPECT_FALSE(PtInRgn({7, 7}, out));
  EXPECT_EQ(bbox(out), rect(0, 0, 10, 10));

  XorRgn(a, b, out);
  EXPECT_TRUE(PtInRgn({2, 2}, out));
  EXPECT_TRUE(PtInRgn({12, 12}, out));
  EXPECT_FALSE(PtInRgn({7, 7}, out));

  rgn far(20, 20, 30, 30);
  SectRgn(a, far, out);
  EXPECT_TRUE(EmptyRgn(out));
  // An empty intersection is normalised to the zero bounding box.
  EXPECT_EQ(bbox(out), rect(0, 0, 0, 0));
}

TEST(QdRegions, TheBottomRowAndRightColumnAreOutside) {
  rgn a(0, 0, 10, 10);
  EXPECT_TRUE(PtInRgn({9, 9}, a));
  EXPECT_FALSE(PtInRgn({10, 9}, a));
  EXPECT_FALSE(PtInRgn({9, 10}, a));
  Rect touching = rect(10, 0, 20, 10);
  EXPECT_FALSE(RectInRgn(&touching, a));
  Rect overlapping = rect(9, 9, 20, 20);
  EXPECT_TRUE(RectInRgn(&overlapping, a));
}

TEST(QdRegions, OffsetInsetAndCopy) {
  rgn a(0, 0, 10, 10), copy;
  // Moving by h 5, v -2 changes (0, 0, 10, 10) to (5, -2, 15, 8).
  OffsetRgn(a, 5, -2);
  EXPECT_EQ(bbox(a), rect(5, -2, 15, 8));
  InsetRgn(a, 2, 1);
  EXPECT_EQ(bbox(a), rect(7, -1, 13, 7));
  InsetRgn(a, -3, -3);
  EXPECT_EQ(bbox(a), rect(4, -4, 16, 10));
  // The region is 12 wide, so moving each side in by 7 crosses the middle.
  InsetRgn(a, 7, 0);  // shrinking past the middle leaves nothing
  EXPECT_TRUE(EmptyRgn(a));

  // An L shape shrinks in each of its arms (points are v, h).
  rgn l(0, 0, 10, 4), arm(0, 0, 4, 10);
  // The output may also be one of the inputs; l becomes a 10 by 4 bar joined to a 4 by 10 bar at
  // the corner.
  UnionRgn(l, arm, l);
  InsetRgn(l, 1, 1);
  // After the inset the horizontal arm covers h 1..9, v 1..3 and the vertical arm h 1..3, v 1..9,
  // so {v 1, h 8} and {v 8, h 2} are inside while the points at h 9, v 9 or v 3 fall on the new
  // exclusive edges.
  EXPECT_TRUE(PtInRgn({1, 8}, l));
  EXPECT_TRUE(PtInRgn({8, 2}, l));
  EXPECT_FALSE(PtInRgn({1, 9}, l));
  EXPECT_FALSE(PtInRgn({3, 5}, l));
  EXPECT_FALSE(PtInRgn({3, 3}, l));
  EXPECT_FALSE(PtInRgn({9, 1}, l));

  CopyRgn(arm, copy);
  EXPECT_TRUE(EqualRgn(arm, copy));
  SetEmptyRgn(copy);
  EXPECT_TRUE(EmptyRgn(copy));
}

TEST(QdRegions, MapRgnScalesBetweenRectangles) {
  rgn a(2, 2, 4, 4);
  Rect from = rect(0, 0, 10, 10), to = rect(100, 100, 120, 130);
  MapRgn(a, &from, &to);
  // The target is 20 wide and 30 tall, so h scales by 2 and v by 3: left 104, top 106, right 108,
  // bottom 112.
  EXPECT_EQ(bbox(a), rect(104, 106, 108, 112));
}

class QdRegionRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraf();
    // A 40 by 40, 32-bit world is made current before each test and disposed of after it.
    ASSERT_EQ(NewGWorld(&world_, 32, &bounds_, nullptr, nullptr, 0), noErr);
    SetGWorld(world_, nullptr);
  }
  void TearDown() override { DisposeGWorld(world_); }
  Rect bounds_ = {0, 0, 40, 40};
  GWorldPtr world_ = nullptr;
};

TEST_F(QdRegionRecording, FramedShapesAndLinesMakeTheirInside) {
  rgn out;
  Rect r = rect(2, 3, 12, 9);
  OpenRgn();
  FrameRect(&r);
  CloseRgn(out);
  rgn expected(2, 3, 12, 9);
  // A framed rectangle records as its filled inside, not as the outline's pixels.
  EXPECT_TRUE(EqualRgn(out, expected));

  // Two nested frames give a ring.
  Rect inner = rect(5, 5, 8, 8), outer = rect(0, 0, 20, 20);
  OpenRgn();
  FrameRect(&outer);
  FrameRect(&inner);
  CloseRgn(out);
  EXPECT_TRUE(PtInRgn({1, 1}, out));
  // Overlapping frames combine so that the inner one cuts a hole, leaving a ring.
  EXPECT_FALSE(PtInRgn({6, 6}, out));

  // A closed outline drawn with lines.
  OpenRgn();
  MoveTo(0, 0);
  LineTo(10, 0);
  LineTo(10, 10);
  LineTo(0, 10);
  LineTo(0, 0);
  CloseRgn(out);
  rgn square(0, 0, 10, 10);
  EXPECT_TRUE(EqualRgn(out, square));

  // Nothing was drawn while the region was open.
  const PixMap& pm = **GetGWorldPixMap(world_);
  auto* pixels = reinterpret_cast<const uint32_t*>(pm.baseAddr);
  // The world is never erased, so its pixels stay all zero only if none of the recorded calls
  // drew.
  for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(pixels[i], 0u);
  // The pen is visible again once CloseRgn has finished the recording.
  EXPECT_EQ(world_->pnVis, 0);
}

}  // namespace
