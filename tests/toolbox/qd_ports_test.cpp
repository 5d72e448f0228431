/*
 * Tests QuickDraw's rectangle and point arithmetic, angle measurement, port setup, drawing into a
 * one-bit bitmap, and off-screen worlds with their graphics devices and colour tables. Each port
 * test calls InitGraf first and then works through the current port, so calls such as PortSize,
 * PenSize and PaintRect act on whichever port OpenCPort, OpenPort or SetGWorld last made current.
 * Rectangles come from the rect helper in left, top, right, bottom order, while Point literals are
 * written vertical first, so {7, 2} has v 7 and h 2. The failure cases check both the returned
 * error and that the output world pointer stays null.
 */
#include <gtest/gtest.h>

#include "tests/toolbox/quickdraw_test_support.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

TEST(QdGeometry, RectanglesAndPoints) {
  // a spans h 0..10 and v 0..10, b spans h 5..20 and v 5..8, so their intersection is h 5..10 and
  // v 5..8.
  Rect a = rect(0, 0, 10, 10), b = rect(5, 5, 20, 8), out;
  EXPECT_TRUE(SectRect(&a, &b, &out));
  EXPECT_EQ(out, rect(5, 5, 10, 8));
  Rect apart = rect(10, 0, 20, 10);  // touching is not overlapping
  EXPECT_FALSE(SectRect(&a, &apart, &out));
  // When the rectangles do not intersect, SectRect also zeroes the output instead of leaving the
  // old value.
  EXPECT_EQ(out, rect(0, 0, 0, 0));
  UnionRect(&a, &b, &out);
  EXPECT_EQ(out, rect(0, 0, 20, 10));
  EXPECT_TRUE(PtInRect({9, 9}, &a));
  EXPECT_FALSE(PtInRect({10, 9}, &a));
  // The points are {v 7, h 2} and {v 3, h 9}, so the smallest h and v give left 2 and top 3, and
  // the largest give right 9 and bottom 7.
  Pt2Rect({7, 2}, {3, 9}, &out);
  EXPECT_EQ(out, rect(2, 3, 9, 7));
  // The rectangle is 7 wide, so moving each side in by 4 gives left 6 and right 5, which crosses
  // over.
  InsetRect(&out, 4, 0);  // inset past empty gives the empty rectangle
  EXPECT_TRUE(EmptyRect(&out));
  Point p = {1, 2};
  AddPt({10, 20}, &p);
  EXPECT_EQ(p, (Point{11, 22}));
  SubPt({1, 2}, &p);
  EXPECT_EQ(p, (Point{10, 20}));

  Rect from = rect(0, 0, 10, 10), to = rect(100, 100, 120, 140);
  Point q = {5, 5};
  // Each axis scales by the ratio of extents: h becomes 100 + 5 * 20 / 10 = 110 and v becomes 100
  // + 5 * 40 / 10 = 120, written {v, h} as {120, 110}.
  MapPt(&q, &from, &to);
  EXPECT_EQ(q, (Point{120, 110}));
  Point size = {1, 1};
  Rect shrink = rect(0, 0, 1, 1);
  // 1 * 1 / 10 rounds down to 0, so the result is raised back to 1 on each axis.
  ScalePt(&size, &from, &shrink);  // a size never scales to nothing
  EXPECT_EQ(size, (Point{1, 1}));
  // A point far outside a tiny extent mapped onto a large one stops at the 16-bit ends.
  Rect tiny = rect(0, 0, 1, 1), large = rect(0, 0, 30000, 30000);
  Point far = {-30000, 30000};
  MapPt(&far, &tiny, &large);
  // Scaling 30000 by a factor of 30000 is far outside int16_t, so each coordinate saturates
  // instead of wrapping.
  EXPECT_EQ(far, (Point{-32768, 32767}));
}

TEST(QdGeometry, PtToAngleIsClockwiseFromTheTopAndFollowsTheRectangle) {
  // The rectangle is 200 wide and 100 tall with its centre at h 100, v 50; the points are the
  // midpoints of the sides and two corners.
  Rect wide = rect(0, 0, 200, 100);
  struct angle_case {
    Point pt;
    int16_t angle;
  };
  // The top-right corner {v 0, h 200} gives 45 rather than the geometric angle of a 2:1 box,
  // because the angle is measured against the rectangle's own proportions.
  for (const angle_case& c : {angle_case{{0, 100}, 0}, angle_case{{50, 200}, 90}, angle_case{{100, 100}, 180},
                              angle_case{{50, 0}, 270}, angle_case{{0, 200}, 45}, angle_case{{100, 0}, 225}}) {
    int16_t angle = -1;
    PtToAngle(&wide, c.pt, &angle);
    EXPECT_EQ(angle, c.angle) << c.pt.h << "," << c.pt.v;
  }
}

TEST(QdPorts, ColourPortsStartAsTheToolboxSets) {
  InitGraf();
  GrafPort port;
  OpenCPort(&port);
  GrafPtr current = nullptr;
  GetPort(&current);
  EXPECT_EQ(current, &port);
  // A colour port is marked by this version value, while a basic port reports 0, as the bitmap
  // test checks.
  EXPECT_EQ(port.portVersion, int16_t(0xC000));
  EXPECT_EQ(port.pnSize, (Point{1, 1}));
  EXPECT_EQ(port.pnMode, patCopy);
  EXPECT_EQ(port.txMode, srcOr);
  EXPECT_EQ(port.rgbBkColor.red, 0xFFFF);
  // The clip region starts as the widest rectangle, so nothing is clipped until ClipRect narrows
  // it.
  EXPECT_EQ((**port.clipRgn).rgnBBox, rect(-32767, -32767, 32767, 32767));
  // In a colour port the bitmap's base address field holds the pixel map handle instead of a pixel
  // address.
  EXPECT_EQ(reinterpret_cast<PixMapHandle>(port.portBits.baseAddr), port.portPixMap);

  PortSize(30, 20);
  // PortSize keeps the top-left at the origin and sets width 30 and height 20.
  EXPECT_EQ(port.portRect, rect(0, 0, 30, 20));
  Rect clip = rect(1, 2, 3, 4);
  ClipRect(&clip);
  RgnHandle got = NewRgn();
  // GetClip copies the clip into a caller's region, which must already exist, hence the NewRgn
  // before it and the DisposeRgn after.
  GetClip(got);
  EXPECT_EQ((**got).rgnBBox, clip);
  PenSize(3, 4);
  PenMode(patXor);
  PenState state;
  GetPenState(&state);
  PenNormal();
  EXPECT_EQ(port.pnMode, patCopy);
  SetPenState(&state);
  // PenSize takes width then height, while Point is stored vertical first, so width 3 and height 4
  // appear as {4, 3}.
  EXPECT_EQ(port.pnSize, (Point{4, 3}));
  EXPECT_EQ(port.pnMode, patXor);
  DisposeRgn(got);

  // A pixel map given with SetPortPix stays the caller's when the port closes.
  PixMapHandle own = port.portPixMap;
  PixMapHandle given = NewPixMap();
  ASSERT_NE(given, nullptr);
  // The port's own map is disposed of here, since after SetPortPix the port no longer refers to
  // it.
  DisposePixMap(own);
  SetPortPix(given);
  EXPECT_EQ(port.portPixMap, given);
  CloseCPort(&port);
  EXPECT_TRUE(IsValidHandle(reinterpret_cast<Handle>(given)));
  DisposePixMap(given);
}

TEST(QdPorts, BasicPortsDrawIntoTheirBitMap) {
  InitGraf();
  uint8_t bits[4 * 8] = {};
  // The bitmap has 4 bytes per row and bounds of 8 rows by 32 pixels, which matches the 32-byte
  // buffer at one bit per pixel.
  BitMap map = {reinterpret_cast<Ptr>(bits), 4, {0, 0, 8, 32}};
  GrafPort port;
  OpenPort(&port);
  SetPortBits(&map);
  RectRgn(port.visRgn, &map.bounds);  // the visible region is the screen's until set
  EXPECT_EQ(port.portVersion, 0);
  Rect r = rect(4, 1, 12, 3);
  PaintRect(&r);
  // Row 1 starts at byte 4; with the most significant bit first, pixels 4 to 7 are the low nibble
  // of byte 4 and pixels 8 to 11 the high nibble of byte 5.
  EXPECT_EQ(bits[4], 0x0F);  // row 1: pixels 4 to 11
  EXPECT_EQ(bits[5], 0xF0);
  EXPECT_EQ(bits[12], 0);  // row 3 is outside
  InvertRect(&r);
  // Inverting the same rectangle flips every painted bit back, so the whole buffer is zero again.
  for (uint8_t b : bits) ASSERT_EQ(b, 0);
  ClosePort(&port);
}

TEST(QdPorts, OffscreenWorldsAndDevices) {
  InitGraf();
  GDHandle main = GetMainDevice();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(GetDeviceList(), main);
  EXPECT_EQ(GetNextDevice(main), nullptr);
  EXPECT_TRUE(TestDeviceAttribute(main, mainScreen));
  // The main device is 32 bits deep, unlike the 8-bit world made below.
  EXPECT_EQ((**(**main).gdPMap).pixelSize, 32);

  GWorldPtr world = nullptr;
  Rect bounds = rect(10, 20, 50, 40);
  ASSERT_EQ(NewGWorld(&world, 8, &bounds, nullptr, nullptr, 0), noErr);
  PixMapHandle pm = GetGWorldPixMap(world);
  EXPECT_TRUE(LockPixels(pm));
  EXPECT_EQ((**pm).pixelSize, 8);
  EXPECT_EQ((**pm).bounds, bounds);
  // The top two bits of rowBytes are flag bits, so they are masked off; 40 pixels at 8 bits each
  // need 40 bytes.
  EXPECT_EQ((**pm).rowBytes & 0x3FFF, 40);
  // The port rectangle keeps the given bounds instead of being moved to the origin.
  EXPECT_EQ(world->portRect, bounds);

  CGrafPtr saved_port = nullptr;
  GDHandle saved_device = nullptr;
  GetGWorld(&saved_port, &saved_device);
  // Passing no device makes the world's own device current, so colour lookups below use its 8-bit
  // table and not the main screen's.
  SetGWorld(world, nullptr);
  EXPECT_NE(GetGDevice(), main);
  RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF}, black = {0, 0, 0}, colour;
  EXPECT_EQ(Color2Index(&white), 0);  // the default 8-bit table starts with white
  Index2Color(Color2Index(&black), &colour);
  EXPECT_EQ(colour.red | colour.green | colour.blue, 0);
  RGBColor orange = {0xFFFF, 0x9999, 0};
  Index2Color(Color2Index(&orange), &colour);
  // Matching the nearest index and reading it back is expected to keep this green component
  // exactly.
  EXPECT_EQ(colour.green, 0x9999);
  SetGWorld(saved_port, saved_device);
  EXPECT_EQ(GetGDevice(), saved_device);
  DisposeGWorld(world);

  Rect empty = rect(0, 0, 0, 5), huge = rect(0, 0, 5000, 5);
  // A zero width, an unsupported depth of 16, and a 5000-pixel row at 4 bytes per pixel (20000
  // bytes) are each rejected before any allocation.
  EXPECT_EQ(NewGWorld(&world, 32, &empty, nullptr, nullptr, 0), paramErr);
  EXPECT_EQ(NewGWorld(&world, 16, &bounds, nullptr, nullptr, 0), paramErr);
  EXPECT_EQ(NewGWorld(&world, 32, &huge, nullptr, nullptr, 0), paramErr);  // rows longer than 16383 bytes
  EXPECT_EQ(world, nullptr);

  Size saved = heap_budget();
  // The budget leaves only 1000 bytes free, while 100 by 100 pixels at 4 bytes need 40000, so the
  // allocation fails; the old budget is restored afterwards for later tests.
  heap_budget_set(heap_bytes_in_use() + 1000);
  Rect big = rect(0, 0, 100, 100);
  EXPECT_EQ(NewGWorld(&world, 32, &big, nullptr, nullptr, 0), memFullErr);
  EXPECT_EQ(world, nullptr);
  heap_budget_set(saved);

  GDHandle device = NewGDevice(-99, -1);
  ASSERT_NE(device, nullptr);
  (**device).gdFlags = int16_t(0xC001);
  EXPECT_TRUE(TestDeviceAttribute(device, screenActive));
  EXPECT_FALSE(TestDeviceAttribute(device, mainScreen));
  EXPECT_EQ((**device).gdRefNum, -99);
  DisposeGDevice(device);

  int32_t seed = GetCTSeed();
  // Each call to GetCTSeed returns a larger value than the one before.
  EXPECT_GT(GetCTSeed(), seed);
}

}  // namespace
