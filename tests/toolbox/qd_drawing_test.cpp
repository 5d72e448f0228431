/*
 * Checks QuickDraw's drawing calls by reading pixels back from a 32 x 32 off-screen world. The
 * fixture makes a fresh world current, erases it to white, and can reopen it at depth 32, 8 or 1.
 * Each test draws through the toolbox and compares stored pixel values against exact positions,
 * pixel counts, symmetries or a snapshot taken before drawing. The last test opens a screen port
 * instead and checks the damage rectangle and the local-to-global conversions it reports.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/toolbox/quickdraw_test_support.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"

namespace {

// An off-screen world of a given depth made current and erased to white.
class QdDrawing : public ::testing::Test {
 protected:
  void SetUp() override { open(32); }
  void TearDown() override { DisposeGWorld(world_); }
  // Disposes any earlier world first, so a test can call this again to switch depth; the ASSERT
  // only returns from this helper, so a failed NewGWorld leaves world_ unusable for the rest of
  // the test.
  void open(int16_t depth) {
    if (world_) DisposeGWorld(world_);
    InitGraf();
    ASSERT_EQ(NewGWorld(&world_, depth, &bounds_, nullptr, nullptr, 0), noErr);
    SetGWorld(world_, nullptr);
    EraseRect(&bounds_);
  }
  const PixMap& map() const { return **GetGWorldPixMap(world_); }
  // The pixel's value as stored: packed for 32 bits, the index or bit otherwise.
  uint32_t at(int x, int y) const {
    const PixMap& pm = map();
    // Masking with 0x3FFF drops the flag bits kept in the top of rowBytes, leaving the byte stride
    // of one row.
    const uint8_t* row = reinterpret_cast<const uint8_t*>(pm.baseAddr) + y * (pm.rowBytes & 0x3FFF);
    // Only the low 24 bits are kept, so 32-bit results compare as 0xRRGGBB whatever the top byte
    // holds.
    if (pm.pixelSize == 32) return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    if (pm.pixelSize == 8) return row[x];
    // One-bit pixels run most significant bit first: x = 10 reads byte 1, shifted right by 7 - 2 =
    // 5.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  std::vector<uint32_t> snapshot() const {
    std::vector<uint32_t> all;
    // The 32 x 32 loop bounds must match bounds_.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) all.push_back(at(x, y));
    return all;
  }
  // Fills the world with varied colours, so that restoring is a real test.
  void scribble() {
    for (int i = 0; i < 12; ++i) {
      RGBColor c = {uint16_t(i * 5000), uint16_t(65535 - i * 3000), uint16_t(i * 7919 % 65536)};
      RGBForeColor(&c);
      Rect r = rect(int16_t(i * 2), int16_t(i), int16_t(i * 2 + 9), int16_t(i + 13));
      PaintOval(&r);
    }
    ForeColor(blackColor);
  }
  Rect bounds_ = {0, 0, 32, 32};
  GWorldPtr world_ = nullptr;
};

TEST_F(QdDrawing, FrameAndPaintStayInsideTheRectangle) {
  Rect r = rect(2, 3, 10, 8);
  FrameRect(&r);
  for (int x = 2; x < 10; ++x) {
    EXPECT_EQ(at(x, 3), black_pixel) << x;
    EXPECT_EQ(at(x, 7), black_pixel) << x;
    // rect takes left, top, right, bottom, so the frame covers x 2..9 and y 3..7.
    EXPECT_EQ(at(x, 8), white_pixel) << x;  // the bottom row is outside
  }
  for (int y = 3; y < 8; ++y) {
    EXPECT_EQ(at(2, y), black_pixel) << y;
    EXPECT_EQ(at(9, y), black_pixel) << y;
    EXPECT_EQ(at(10, y), white_pixel) << y;  // the right column is outside
  }
  EXPECT_EQ(at(5, 5), white_pixel);

  PenSize(2, 2);
  Rect big = rect(12, 12, 20, 20);
  FrameRect(&big);
  // With a 2 x 2 pen the frame is two pixels thick on each side, all inside: x 12..13 and 18..19
  // are black and 20 lies outside.
  EXPECT_EQ(at(13, 13), black_pixel);
  EXPECT_EQ(at(14, 14), white_pixel);
  EXPECT_EQ(at(18, 18), black_pixel);
  EXPECT_EQ(at(20, 19), white_pixel);

  Rect painted = rect(22, 22, 25, 24);
  PaintRect(&painted);
  int black = 0;
  // The window starts at x = 20, where the thick frame has already ended, so only the painted 3 x
  // 2 rectangle is counted.
  for (int y = 20; y < 28; ++y)
    for (int x = 20; x < 28; ++x) black += at(x, y) == black_pixel;
  EXPECT_EQ(black, 3 * 2);
}

TEST_F(QdDrawing, LinesCoverBothEndsAndThePenHangsBelowRight) {
  MoveTo(2, 2);
  LineTo(6, 2);
  for (int x = 2; x <= 6; ++x) EXPECT_EQ(at(x, 2), black_pixel);
  EXPECT_EQ(at(7, 2), white_pixel);
  EXPECT_EQ(at(1, 2), white_pixel);
  Point pen;
  GetPen(&pen);
  // Point holds the vertical coordinate first, so {2, 6} is v = 2, h = 6: the pen ends on the last
  // point of the line.
  EXPECT_EQ(pen, (Point{2, 6}));

  PenSize(2, 3);
  MoveTo(10, 10);
  LineTo(10, 10);  // a dot: the pen's own rectangle
  int black = 0;
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 16; ++x) black += at(x, y) == black_pixel;
  // A 2 x 3 pen dot covers x 10..11 and y 10..12, which is 6 pixels; (11, 12) is its bottom right
  // pixel.
  EXPECT_EQ(black, 6);
  EXPECT_EQ(at(11, 12), black_pixel);

  PenNormal();
  HidePen();
  MoveTo(20, 20);
  LineTo(25, 25);
  // While hidden, LineTo draws nothing but still moves the pen to (25, 25), so the following
  // Line(-5, 0) runs from there to (20, 25).
  EXPECT_EQ(at(22, 22), white_pixel);
  ShowPen();
  Line(-5, 0);
  EXPECT_EQ(at(22, 25), black_pixel);
}

TEST_F(QdDrawing, OvalsArcsAndRoundRectsKeepToTheirRectangle) {
  Rect r = rect(4, 2, 20, 12);
  PaintOval(&r);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (at(x, y) != black_pixel) continue;
      EXPECT_TRUE(x >= 4 && x < 20 && y >= 2 && y < 12) << x << "," << y;
      // For a rectangle from 4 to 20, the mirror image of x is 4 + 19 - x, so x = 4 maps to 19.
      EXPECT_EQ(at(4 + 19 - x, y), black_pixel) << "left-right symmetry at " << x << "," << y;
      EXPECT_EQ(at(x, 2 + 11 - y), black_pixel) << "top-bottom symmetry at " << x << "," << y;
    }
  EXPECT_EQ(at(12, 2), black_pixel);  // touches each side at its middle
  EXPECT_EQ(at(4, 7), black_pixel);
  EXPECT_EQ(at(4, 2), white_pixel);  // not the corners
  EraseRect(&bounds_);

  // A quarter arc from 12 o'clock clockwise lies in the top right quarter.
  Rect a = rect(0, 0, 20, 20);
  PaintArc(&a, 0, 90);
  int black = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (at(x, y) == black_pixel) {
        ++black;
        EXPECT_TRUE(x >= 10 && y < 10) << x << "," << y;
      }
  // A quarter disc of radius 10 has an area of about 78 pixels, so more than 60 rules out an
  // almost empty arc.
  EXPECT_GT(black, 60);
  EraseRect(&bounds_);

  Rect rr = rect(2, 2, 22, 14);
  FrameRoundRect(&rr, 8, 8);
  EXPECT_EQ(at(2, 2), white_pixel);  // the corner is rounded off
  EXPECT_EQ(at(12, 2), black_pixel);
  EXPECT_EQ(at(12, 13), black_pixel);
  EXPECT_EQ(at(12, 14), white_pixel);
  // FrameRoundRect draws only the outline, so the middle stays white.
  EXPECT_EQ(at(12, 8), white_pixel);
}

TEST_F(QdDrawing, PolygonsPaintTheirInside) {
  PolyHandle poly = OpenPoly();
  MoveTo(0, 0);
  LineTo(10, 0);
  LineTo(10, 10);
  LineTo(0, 10);
  LineTo(0, 0);
  ClosePoly();
  // The polygon records five points of 4 bytes each, after a 10-byte header holding the size and
  // the bounding box.
  EXPECT_EQ((**poly).polySize, 10 + 4 * 5);
  EXPECT_EQ((**poly).polyBBox, rect(0, 0, 10, 10));
  EXPECT_EQ(at(5, 0), white_pixel);  // nothing drawn while open
  SetOrigin(-5, -5);  // the polygon lands 5 pixels right and down
  PaintPoly(poly);
  EXPECT_EQ(at(5, 5), black_pixel);
  EXPECT_EQ(at(14, 14), black_pixel);
  // Local 0..10 becomes pixels 5..14 after the origin shift, so pixel 15 lies just outside.
  EXPECT_EQ(at(15, 15), white_pixel);
  EXPECT_EQ(at(4, 5), white_pixel);
  KillPoly(poly);
}

// Each drawing call with XOR twice leaves every pixel as it was, at every depth.
TEST_F(QdDrawing, XorTwiceRestoresEveryPixel) {
  Rect r = rect(3, 4, 27, 21);
  RgnHandle region = NewRgn();
  OpenRgn();
  FrameOval(&r);
  CloseRgn(region);
  std::vector<std::function<void()>> figures = {
      [&] { FrameRect(&r); },
      [&] { PaintOval(&r); },
      [&] { FrameRoundRect(&r, 9, 5); },
      [&] { PaintArc(&r, 30, 200); },
      [&] { PaintRgn(region); },
      [&] {
        MoveTo(1, 30);
        LineTo(29, 2);
      },
      [&] { InvertRect(&r); },
      [&] { FillRect(&r, &qd.gray); },  // fill is patCopy, so only paint and pen honour XOR
  };
  // Each depth reopens world_, so the loop goes through the same figures at 32, 8 and 1 bits; the
  // pen state is set again after every reopen.
  for (int16_t depth : {32, 8, 1}) {
    open(depth);
    scribble();
    PenNormal();
    PenSize(3, 2);
    PenMode(patXor);
    PenPat(&qd.ltGray);
    std::vector<uint32_t> before = snapshot();
    // Stopping one short of the end leaves out the FillRect entry, which would not undo itself.
    for (size_t i = 0; i + 1 < figures.size(); ++i) {
      figures[i]();
      // The first check proves that the figure changes something, so a figure that draws nothing
      // cannot pass the restore check by default.
      EXPECT_NE(snapshot(), before) << "figure " << i << " depth " << depth;
      figures[i]();
      EXPECT_EQ(snapshot(), before) << "figure " << i << " depth " << depth;
    }
  }
  DisposeRgn(region);
}

// Every call stays inside the clip region and the visible region.
TEST_F(QdDrawing, ClipAndVisibleRegionsConfineEveryCall) {
  Rect clip = rect(4, 4, 20, 20);
  RgnHandle vis = world_->visRgn;
  SetRectRgn(vis, 10, 0, 32, 32);
  RgnHandle notch = NewRgn();
  SetRectRgn(notch, 14, 14, 16, 16);
  DiffRgn(vis, notch, vis);
  ClipRect(&clip);
  RgnHandle allowed = NewRgn();
  RectRgn(allowed, &clip);
  // allowed is the clip (x, y 4..20) intersected with the visible region (x from 10, minus the
  // 14..16 notch), leaving x 10..19 and y 4..19 without the notch.
  SectRgn(allowed, vis, allowed);

  Rect all = bounds_;
  RgnHandle everything = NewRgn();
  RectRgn(everything, &all);
  Rect cross = rect(8, 8, 18, 30);  // frames cross the allowed part
  RgnHandle crossing = NewRgn();
  RectRgn(crossing, &cross);
  GWorldPtr source = nullptr;
  ASSERT_EQ(NewGWorld(&source, 32, &bounds_, nullptr, nullptr, 0), noErr);
  const BitMap* source_bits = &source->portBits;
  RgnHandle update = NewRgn();
  std::vector<std::function<void()>> calls = {
      [&] { PaintRect(&all); },
      [&] { FrameRect(&cross); },
      [&] { PaintOval(&all); },
      [&] { FrameOval(&cross); },
      [&] { PaintRoundRect(&all, 6, 6); },
      [&] { PaintArc(&all, 0, 300); },
      [&] { PaintRgn(everything); },
      [&] { FillRgn(everything, &qd.dkGray); },
      [&] { FrameRgn(crossing); },
      [&] { InvertRect(&all); },
      [&] {
        PenSize(4, 4);
        MoveTo(0, 0);
        LineTo(31, 31);
      },
      [&] { CopyBits(source_bits, &world_->portBits, &all, &all, srcCopy, nullptr); },
      [&] { ScrollRect(&all, 3, 2, update); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    // Grey everywhere, so that painting black, erasing white and inverting all show.
    SetClip(everything);
    RectRgn(vis, &all);
    RGBColor grey = {0x8000, 0x8000, 0x8000};
    RGBForeColor(&grey);
    PaintRect(&all);
    ForeColor(blackColor);
    SetRectRgn(vis, 10, 0, 32, 32);
    DiffRgn(vis, notch, vis);
    ClipRect(&clip);
    calls[i]();
    int changed_inside = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        bool inside = PtInRgn({int16_t(y), int16_t(x)}, allowed);
        if (!inside) {
          // ASSERT stops the test at the first pixel outside allowed that was touched; 0x808080 is
          // the grey as it is stored.
          ASSERT_EQ(at(x, y), 0x808080u) << "call " << i << " at " << x << "," << y;
        }
        changed_inside += inside && at(x, y) != 0x808080u;
      }
    EXPECT_GT(changed_inside, 0) << "call " << i;
  }
  DisposeGWorld(source);
  DisposeRgn(update);
  DisposeRgn(everything);
  DisposeRgn(crossing);
  DisposeRgn(allowed);
  DisposeRgn(notch);
}

TEST_F(QdDrawing, PatternsAndColoursOfThePort) {
  PenPat(&qd.gray);
  Rect r = rect(0, 0, 8, 2);
  PaintRect(&r);
  EXPECT_EQ(at(0, 0), black_pixel);  // gray is 0xAA, 0x55: aligned with the map's pixels
  EXPECT_EQ(at(1, 0), white_pixel);
  EXPECT_EQ(at(0, 1), white_pixel);
  EXPECT_EQ(at(1, 1), black_pixel);

  PenNormal();
  RGBColor red = {0xFFFF, 0, 0}, blue = {0, 0, 0xFFFF};
  RGBForeColor(&red);
  RGBBackColor(&blue);
  RGBColor got;
  GetForeColor(&got);
  EXPECT_EQ(got.red, 0xFFFF);
  Rect s = rect(10, 10, 12, 12);
  PaintRect(&s);
  EXPECT_EQ(at(10, 10), 0xFF0000u);
  EraseRect(&s);
  EXPECT_EQ(at(10, 10), 0x0000FFu);
  PenMode(patOr);
  PenPat(&qd.gray);
  PaintRect(&s);
  // The gray pattern alternates 0xAA and 0x55 by row, so row 10 uses 0xAA: bit 2 is set, which
  // paints red at x = 10, and bit 3 is clear, which keeps the blue at x = 11.
  EXPECT_EQ(at(10, 10), 0xFF0000u);
  EXPECT_EQ(at(11, 10), 0x0000FFu);  // patOr leaves the pattern's white alone
}

TEST_F(QdDrawing, ScreenPortsReportTheirDamage) {
  ASSERT_TRUE(screen_open(64, 48));
  InitGraf();
  GrafPort port;
  OpenCPort(&port);
  EXPECT_EQ(port.portRect, rect(0, 0, 64, 48));
  // Clears the damage gathered so far, so the next call reports only the painted rectangle.
  screen_take_damage();
  MovePortTo(10, 5);  // the port's top left is now global (10, 5)
  Rect r = rect(1, 2, 4, 6);
  PaintRect(&r);
  EXPECT_EQ(screen_take_damage(), rect(11, 7, 14, 11));
  // The screen's pixels are indexed row by row, 64 to a row, so this is global (11, 7), the first
  // pixel painted.
  EXPECT_EQ(the_screen().pixels[7 * 64 + 11] & 0xFFFFFF, 0u);
  Point p = {0, 0};
  LocalToGlobal(&p);
  EXPECT_EQ(p, (Point{5, 10}));
  GlobalToLocal(&p);
  EXPECT_EQ(p, (Point{0, 0}));
  SetOrigin(100, 200);  // local coordinates move, the pixels stay
  EXPECT_EQ(port.portRect, rect(100, 200, 164, 248));
  Rect moved = rect(101, 202, 104, 206);
  RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&white);
  PaintRect(&moved);
  // After SetOrigin, local (101, 202) is the same pixel as before, global (11, 7), which now turns
  // white.
  EXPECT_EQ(the_screen().pixels[7 * 64 + 11] & 0xFFFFFF, 0xFFFFFFu);
  CloseCPort(&port);
  screen_close();
  InitGraf();
}

}  // namespace
