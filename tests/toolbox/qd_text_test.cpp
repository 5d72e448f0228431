/*
 * Tests text measurement and drawing through the current port's font, size, face and transfer
 * mode. The fixture makes a white off-screen world current with 12-point Geneva, and its helpers
 * read pixels back at 1, 8 or 32 bits and find the box of any pixels that differ from a background
 * value. The tests compare drawn pixels against StringWidth and GetFontInfo, so the measure and
 * the drawing must agree. Font state set by one step, such as the face or the clip, stays in
 * effect for later steps of the same test. The last test replaces the port's text procedures with
 * counting and fixed-width versions to show drawing and measuring go through them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/toolbox/quickdraw_test_support.h"
#include "toolbox/quickdraw.h"

namespace {

// Pascal strings in test-sized buffers.
struct pstring {
  unsigned char bytes[256];
  explicit pstring(const char* s) {
    // The first byte holds the length; the characters follow without a terminator.
    bytes[0] = uint8_t(std::strlen(s));
    std::memcpy(bytes + 1, s, bytes[0]);
  }
  operator const unsigned char*() const { return bytes; }
};

// A white off-screen world, current, with 12-point Geneva (crisp: coverage is all or nothing).
class QdText : public ::testing::Test {
 protected:
  void SetUp() override { open(32); }
  void TearDown() override { DisposeGWorld(world_); }
  void open(int16_t depth) {
    // Disposing first lets the depth test reopen the world at another depth within one test.
    if (world_) DisposeGWorld(world_);
    InitGraf();
    ASSERT_EQ(NewGWorld(&world_, depth, &bounds_, nullptr, nullptr, 0), noErr);
    SetGWorld(world_, nullptr);
    // Erasing makes the whole world the background colour, which the tests treat as white.
    EraseRect(&bounds_);
    TextFont(geneva);
    TextSize(12);
  }
  uint32_t at(int x, int y) const {
    const PixMap& pm = **GetGWorldPixMap(world_);
    // The two flag bits of rowBytes are masked off before it is used as a stride.
    const uint8_t* row = reinterpret_cast<const uint8_t*>(pm.baseAddr) + y * (pm.rowBytes & 0x3FFF);
    // At 32 bits the top byte is dropped, so pixels compare as 0x00RRGGBB; at 8 bits the index is
    // returned, and any other depth is read as one bit with the leftmost pixel in the high bit.
    if (pm.pixelSize == 32) return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    if (pm.pixelSize == 8) return row[x];
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  // The box of the pixels that differ from `background`; empty when none do.
  Rect box_of(uint32_t background) const {
    // The box starts inverted so the first differing pixel sets all four sides; if none differs,
    // bottom stays below top and the zero rectangle is returned.
    Rect box = {32767, 32767, -32768, -32768};
    for (int y = 0; y < bounds_.bottom; ++y)
      for (int x = 0; x < bounds_.right; ++x)
        if (at(x, y) != background) {
          box.top = std::min<int16_t>(box.top, int16_t(y));
          box.left = std::min<int16_t>(box.left, int16_t(x));
          box.bottom = std::max<int16_t>(box.bottom, int16_t(y + 1));
          box.right = std::max<int16_t>(box.right, int16_t(x + 1));
        }
    return box.bottom > box.top ? box : Rect{0, 0, 0, 0};
  }
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> all;
    for (int y = 0; y < bounds_.bottom; ++y)
      for (int x = 0; x < bounds_.right; ++x) all.push_back(at(x, y));
    return all;
  }
  // 40 rows by 200 columns, in top, left, bottom, right order.
  Rect bounds_ = {0, 0, 40, 200};
  GWorldPtr world_ = nullptr;
};

TEST_F(QdText, WidthsAddUpAndFollowTheFont) {
  pstring hello("Hello");
  int16_t sum = 0;
  for (int i = 1; i <= hello.bytes[0]; ++i) sum = int16_t(sum + CharWidth(hello.bytes[i]));
  EXPECT_GT(sum, 0);
  EXPECT_EQ(StringWidth(hello), sum);
  // Offset 1 and count 5 pick "Hello" out of the middle.
  EXPECT_EQ(TextWidth("xHellox", 1, 5), sum);
  EXPECT_EQ(TextWidth("Hello", 0, 0), 0);
  EXPECT_EQ(StringWidth(hello), font_string_width({geneva, 12, normal}, hello));

  TextSize(24);
  EXPECT_GT(StringWidth(hello), sum);
  TextSize(12);
  TextFace(bold);
  // Bold widens each of the five characters by one pixel, so the width is sum + 5; the face stays
  // bold for the font info below.
  EXPECT_EQ(StringWidth(hello), sum + hello.bytes[0]);  // a pixel more for each character

  FontInfo info;
  GetFontInfo(&info);
  FontInfo expected;
  font_info({geneva, 12, bold}, &expected);
  EXPECT_EQ(info.ascent, expected.ascent);
  EXPECT_EQ(info.descent, expected.descent);
}

TEST_F(QdText, DrawStringInksItsBoxAndAdvancesThePen) {
  pstring hello("Hello");
  MoveTo(20, 25);
  DrawString(hello);
  Point pen;
  GetPen(&pen);
  // The pen moves right by exactly the measured width and stays on the baseline.
  EXPECT_EQ(pen.h, 20 + StringWidth(hello));
  EXPECT_EQ(pen.v, 25);

  FontInfo info;
  GetFontInfo(&info);
  Rect box = box_of(white_pixel);
  ASSERT_GT(box.right, box.left);
  EXPECT_GE(box.left, 20);
  EXPECT_LE(box.right, 20 + StringWidth(hello));
  EXPECT_GE(box.top, 25 - info.ascent);
  EXPECT_LE(box.bottom, 25 + info.descent);
  // None of these letters descends, so the ink ends on the row just above the baseline.
  EXPECT_EQ(box.bottom, 25);  // "Hello" sits on the baseline
  for (uint32_t p : pixels()) EXPECT_TRUE(p == black_pixel || p == white_pixel);  // crisp

  // The next string continues where the pen stopped.
  DrawChar('!');
  GetPen(&pen);
  EXPECT_EQ(pen.h, 20 + StringWidth(hello) + CharWidth('!'));
}

TEST_F(QdText, TextIsClippedToTheClipAndVisibleRegions) {
  pstring text("MMMMMMMM");
  MoveTo(10, 25);
  DrawString(text);
  std::vector<uint32_t> whole = pixels();
  EraseRect(&bounds_);
  // Columns 0 to 39 lie inside this clip, so the left 40 columns must match the unclipped drawing
  // and every other column must stay white.
  Rect clip = {0, 0, 40, 40};
  ClipRect(&clip);
  MoveTo(10, 25);
  DrawString(text);
  std::vector<uint32_t> clipped = pixels();
  for (int y = 0; y < bounds_.bottom; ++y)
    for (int x = 0; x < bounds_.right; ++x) {
      size_t i = size_t(y * bounds_.right + x);
      EXPECT_EQ(clipped[i], x < 40 ? whole[i] : white_pixel) << x << "," << y;
    }
  // The ink reaches past column 30, so the clip has something to cut.
  EXPECT_GT(box_of(white_pixel).right, 30);

  EraseRect(&bounds_);
  Rect all = bounds_;
  // The clip is reset to the whole world first, so only the visible region limits the next
  // drawing.
  ClipRect(&all);
  RgnHandle vis = world_->visRgn;
  // The visible region keeps rows 0 to 14, all above the baseline at 25.
  SetRectRgn(vis, 0, 0, 200, 15);
  MoveTo(10, 25);
  DrawString(text);
  EXPECT_LE(box_of(white_pixel).bottom, 15);

  // A hidden pen draws nothing but still moves.
  EraseRect(&bounds_);
  HidePen();
  MoveTo(10, 12);
  DrawString(text);
  ShowPen();
  EXPECT_EQ(box_of(white_pixel).right, 0);
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 10 + StringWidth(text));
}

TEST_F(QdText, TransferModesAndColours) {
  pstring text("Wave");
  RGBColor red = {0xFFFF, 0, 0};
  RGBForeColor(&red);
  MoveTo(5, 20);
  DrawString(text);
  // With no other colour in the world, the box found here is the red text's own box, used again
  // for the srcBic check below.
  Rect box = box_of(white_pixel);
  EXPECT_EQ(at(box.left, box.top), 0xFF0000u);  // the foreground colour, and no other
  for (uint32_t p : pixels()) EXPECT_TRUE(p == 0xFF0000u || p == white_pixel);
  ForeColor(blackColor);

  // srcXor twice restores what was there.
  Rect left = {0, 0, 40, 30};
  // Painting the left 30 columns black gives srcXor both black and white pixels to change.
  PaintRect(&left);
  std::vector<uint32_t> before = pixels();
  TextMode(srcXor);
  MoveTo(5, 20);
  DrawString(text);
  EXPECT_NE(pixels(), before);
  MoveTo(5, 20);
  DrawString(text);
  EXPECT_EQ(pixels(), before);

  // srcBic clears the ink to the background; srcCopy fills the whole line box.
  PaintRect(&bounds_);
  TextMode(srcBic);
  MoveTo(5, 20);
  DrawString(text);
  // On an all-black world the letters are cleared to white, so the box of non-black pixels is the
  // same ink box as the red text's.
  EXPECT_EQ(box_of(black_pixel).top, box.top);
  PaintRect(&bounds_);
  TextMode(srcCopy);
  MoveTo(5, 20);
  // srcCopy also paints the background colour between the letters, so the non-black box spans from
  // the pen to its advance and from ascent above the baseline to descent below it.
  DrawString(text);
  FontInfo info;
  GetFontInfo(&info);
  Rect line = box_of(black_pixel);
  EXPECT_EQ(line.left, 5);
  EXPECT_EQ(line.right, 5 + StringWidth(text));
  EXPECT_EQ(line.top, 20 - info.ascent);
  EXPECT_EQ(line.bottom, 20 + info.descent);
}

TEST_F(QdText, DrawsIntoEveryDepth) {
  for (int16_t depth : {1, 8}) {
    open(depth);
    // The erased corner gives the value that white has at this depth.
    uint32_t blank = at(0, 0);
    MoveTo(5, 20);
    DrawString(pstring("Text"));
    Rect box = box_of(blank);
    EXPECT_GE(box.left, 5) << depth;
    EXPECT_GT(box.right, box.left) << depth;
    EXPECT_LE(box.bottom, 20 + 4) << depth;
  }
}

// The bottlenecks: a port's own text procedure is called with the text, and its own measure.
int16_t seen_count = 0;
void counting_text(int16_t byte_count, const void*, Point, Point) { seen_count = byte_count; }
// Each byte measures 7 pixels, so "abcd" measures 28.
int16_t fixed_measure(int16_t byte_count, const void*, Point*, Point*, void*) { return int16_t(byte_count * 7); }

TEST_F(QdText, GoesThroughThePortsBottlenecks) {
  QDProcs procs;
  // SetStdProcs fills every slot with the standard procedure before two are replaced.
  SetStdProcs(&procs);
  procs.textProc = counting_text;
  procs.txMeasProc = fixed_measure;
  world_->grafProcs = &procs;
  DrawString(pstring("abc"));
  EXPECT_EQ(seen_count, 3);
  EXPECT_EQ(box_of(white_pixel).right, 0);
  EXPECT_EQ(StringWidth(pstring("abcd")), 28);
  // The world outlives this local procedure table, so the pointer is cleared before the table goes
  // out of scope.
  world_->grafProcs = nullptr;
}

}  // namespace
