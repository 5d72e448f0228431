/*
 * Tests of CopyBits and related calls against pixel maps laid over plain byte vectors. The image
 * helper gives each map its row bytes, bounds and depth, and at depth 8 a grey colour table; it
 * reads and writes single pixels, so every expectation is checked directly in memory. The fixture
 * calls InitGraf and paints an 8 by 8 direct source in which each pixel has a colour of its own.
 * It sits beside a zeroed 24 by 24 destination, so a wrong source pixel or a stray write shows up
 * as a wrong value. The tests cover scaling, mask regions, transfer modes, depth conversion,
 * overlapping copies, colour table bounds, masks, ScrollRect and the port's bitsProc.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolbox/quickdraw_test_support.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

// A pixel map over pixels of its own, of depth 32, 8 (grey: index i is 255 - i) or 1.
struct image {
  // Pixel storage. pm.baseAddr points into it, so it must keep its size after construction.
  std::vector<uint8_t> bytes;
  PixMap pm = {};
  CTabHandle table = nullptr;
  image(int depth, int width, int height) {
    // Depth 1 rounds each row up to whole 16-bit words: width 4 gives (4 + 15) / 16 * 2 = 2 bytes.
    // Width 8 at depth 32 gives 32 bytes.
    int row_bytes = depth == 1 ? (width + 15) / 16 * 2 : width * depth / 8;
    bytes.assign(size_t(row_bytes * height), 0);
    pm.baseAddr = reinterpret_cast<Ptr>(bytes.data());
    // The top bit marks the record as a pixel map rather than a bitmap, and row_bytes() masks it
    // off again.
    pm.rowBytes = int16_t(0x8000 | row_bytes);
    pm.bounds = {0, 0, int16_t(height), int16_t(width)};
    pm.pixelSize = int16_t(depth);
    pm.pixelType = depth == 32 ? RGBDirect : 0;
    if (depth == 8) {
      // Index i gets grey level (255 - i) * 0x101, so index 0 is white (0xFFFF) and index 80 is
      // 0xAFAF, read back as 0xAFAFAF at depth 32.
      table = NewColorTable(256);
      for (int i = 0; i < 256; ++i) {
        uint16_t level = uint16_t((255 - i) * 0x101);
        (**table).ctTable[i].rgb = {level, level, level};
      }
      pm.pmTable = table;
    }
  }
  ~image() { DisposeCTable(table); }
  // CopyBits takes BitMap pointers, and the flagged rowBytes marks this record as a PixMap.
  const BitMap* bits() const { return reinterpret_cast<const BitMap*>(&pm); }
  // 0x3FFF strips the two top flag bits from rowBytes.
  int row_bytes() const { return pm.rowBytes & 0x3FFF; }
  uint32_t get(int x, int y) const {
    const uint8_t* row = bytes.data() + y * row_bytes();
    if (pm.pixelSize == 32) return reinterpret_cast<const uint32_t*>(row)[x];
    if (pm.pixelSize == 8) return row[x];
    // Depth-1 pixels run from the high bit: x = 9 is bit 6 of byte 1.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  void set(int x, int y, uint32_t v) {
    uint8_t* row = bytes.data() + y * row_bytes();
    if (pm.pixelSize == 32) reinterpret_cast<uint32_t*>(row)[x] = v;
    if (pm.pixelSize == 8) row[x] = uint8_t(v);
    // Clears the pixel's bit, then sets it when v is nonzero.
    if (pm.pixelSize == 1) row[x >> 3] = uint8_t((row[x >> 3] & ~(0x80 >> (x & 7))) | (v ? 0x80 >> (x & 7) : 0));
  }
};

// The distinct colour of source pixel (x, y).
uint32_t colour_at(int x, int y) { return uint32_t(0x10 * x) << 16 | uint32_t(0x10 * y) << 8 | 0x80; }

class QdCopyBits : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraf();
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) src.set(x, y, colour_at(x, y));
  }
  image src{32, 8, 8};
  // The destination is 24 square so that a threefold enlargement of the 8 by 8 source still fits.
  image dst{32, 24, 24};
};

TEST_F(QdCopyBits, ScalesUpByTwoAndThreeAndDownByHalf) {
  struct scaling {
    Rect from, to;
    int numerator, denominator;  // destination pixel d takes source pixel d * den / num
  };
  for (const scaling& s : {scaling{rect(0, 0, 8, 8), rect(0, 0, 16, 16), 2, 1},
                           scaling{rect(0, 0, 8, 8), rect(0, 0, 24, 24), 3, 1},
                           scaling{rect(0, 0, 8, 8), rect(0, 0, 4, 4), 1, 2}}) {
    // 0xEE marks the pixels that no copy reached.
    std::fill(dst.bytes.begin(), dst.bytes.end(), 0xEE);
    CopyBits(src.bits(), dst.bits(), &s.from, &s.to, srcCopy, nullptr);
    // Each target rectangle is a square from the origin, so its right edge is its extent in both
    // directions.
    int extent = s.to.right;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        // For 3/1, destination x = 5 takes source 5 * 1 / 3 = 1. For 1/2, x = 3 takes source 6.
        uint32_t expected = x < extent && y < extent
                                ? colour_at(x * s.denominator / s.numerator, y * s.denominator / s.numerator)
                                : 0xEEEEEEEE;
        ASSERT_EQ(dst.get(x, y), expected) << s.numerator << "/" << s.denominator << " at " << x << "," << y;
      }
  }
}

TEST_F(QdCopyBits, AMaskRegionConfinesTheCopy) {
  RgnHandle mask = NewRgn();
  SetRectRgn(mask, 2, 2, 5, 4);
  Rect from = rect(0, 0, 8, 8), to = rect(10, 10, 18, 18);
  OffsetRgn(mask, 10, 10);  // the mask is in destination coordinates
  CopyBits(src.bits(), dst.bits(), &from, &to, srcCopy, mask);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      // The mask (2, 2, 5, 4) moved by 10 covers x 12 to 14 and y 12 to 13. Inside it the copy
      // lands 10 pixels over, so (12, 12) takes source (2, 2); everything else stays 0.
      bool inside = x >= 12 && x < 15 && y >= 12 && y < 14;
      ASSERT_EQ(dst.get(x, y), inside ? colour_at(x - 10, y - 10) : 0u) << x << "," << y;
    }
  DisposeRgn(mask);
}

TEST_F(QdCopyBits, SourceModesOnDirectPixels) {
  struct mode_case {
    int16_t mode;
    uint32_t source, destination, expected;
  };
  // OR adds ink (darkens), BIC removes it, XOR with black inverts; copies carry the top byte.
  const mode_case cases[] = {
      {srcCopy, 0xAA123456, 0x11FFFFFF, 0xAA123456},
      {ditherCopy, 0xAA123456, 0x11FFFFFF, 0xAA123456},
      {srcOr, 0x00000000, 0x11808080, 0x11000000},
      {srcOr, 0x00FFFFFF, 0x11808080, 0x11808080},
      {srcXor, 0x00000000, 0x11123456, 0x11EDCBA9},
      {srcXor, 0x00FFFFFF, 0x11123456, 0x11123456},
      {srcBic, 0x00000000, 0x11123456, 0x11FFFFFF},
      {srcBic, 0x00FFFFFF, 0x11123456, 0x11123456},
      {notSrcCopy, 0x00FFFFFF, 0x11123456, 0x11000000},
      {notSrcOr, 0x00FFFFFF, 0x11123456, 0x11000000},
      {notSrcXor, 0x00FFFFFF, 0x11123456, 0x11EDCBA9},
      {notSrcBic, 0x00000000, 0x11123456, 0x11123456},
      {transparent, 0x00FFFFFF, 0x11123456, 0x11123456},  // the background colour is left out
      {transparent, 0x00123400, 0x11123456, 0x00123400},
  };
  image one(32, 1, 1), target(32, 1, 1);
  Rect r = rect(0, 0, 1, 1);
  for (const mode_case& c : cases) {
    one.set(0, 0, c.source);
    target.set(0, 0, c.destination);
    // Trace for srcXor with the black source 0: the low 24 bits 0x123456 become 0xFFFFFF -
    // 0x123456 = 0xEDCBA9, and the top byte 0x11 is kept.
    CopyBits(one.bits(), target.bits(), &r, &r, c.mode, nullptr);
    EXPECT_EQ(target.get(0, 0), c.expected) << "mode " << c.mode << " source " << std::hex << c.source;
  }
  // Twice XOR restores.
  CopyBits(src.bits(), dst.bits(), &r, &r, srcXor, nullptr);
  uint32_t once = dst.get(0, 0);
  CopyBits(src.bits(), dst.bits(), &r, &r, srcXor, nullptr);
  // dst starts at 0, so the first XOR must change it and the second must bring it back.
  EXPECT_NE(once, 0u);
  EXPECT_EQ(dst.get(0, 0), 0u);

  // A mode that is not handled leaves the destination.
  target.set(0, 0, 0x123456);
  // 50 is not among the handled modes, so CopyBits must leave the pixel as it was and set QDError
  // to paramErr.
  CopyBits(one.bits(), target.bits(), &r, &r, 50, nullptr);
  EXPECT_EQ(target.get(0, 0), 0x123456u);
  EXPECT_EQ(QDError(), paramErr);
}

TEST_F(QdCopyBits, ConvertsBetweenDepths) {
  // 8-bit grey to 32-bit and back gives the same indices.
  image grey(8, 4, 1), wide(32, 4, 1), back(8, 4, 1);
  // Indices 0, 80, 160 and 240 each map to a distinct grey, so the copy back must find the same
  // indices.
  for (int x = 0; x < 4; ++x) grey.set(x, 0, uint32_t(x * 80));
  Rect r = rect(0, 0, 4, 1);
  CopyBits(grey.bits(), wide.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(wide.get(1, 0) & 0xFFFFFF, 0xAFAFAFu);  // index 80 is 255 - 80
  CopyBits(wide.bits(), back.bits(), &r, &r, srcCopy, nullptr);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(back.get(x, 0), uint32_t(x * 80));

  // A 1-bit source takes the port's colours; to 1 bit colours go to the nearer of black and white.
  GWorldPtr world = nullptr;
  Rect bounds = rect(0, 0, 4, 1);
  // The GWorld becomes the current port, which gives RGBForeColor and RGBBackColor a port to set.
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  SetGWorld(world, nullptr);
  image bits(1, 4, 1), colours(32, 4, 1), mono(1, 4, 1);
  bits.set(1, 0, 1);
  RGBColor red = {0xFFFF, 0, 0}, yellow = {0xFFFF, 0xFFFF, 0};
  RGBForeColor(&red);
  RGBBackColor(&yellow);
  // Clear source bit 0 takes the background yellow, and set bit 1 takes the foreground red.
  CopyBits(bits.bits(), colours.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(colours.get(0, 0) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(colours.get(1, 0) & 0xFFFFFF, 0xFF0000u);
  colours.set(2, 0, 0x202020);
  // In the mono copy, yellow is expected to give 0 (white) and the dark 0x202020 to give 1
  // (black).
  CopyBits(colours.bits(), mono.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(mono.get(0, 0), 0u);
  EXPECT_EQ(mono.get(2, 0), 1u);
  DisposeGWorld(world);
}

TEST_F(QdCopyBits, OverlappingCopiesWithinOneMapReadTheOldPixels) {
  Rect from = rect(0, 0, 8, 7), down_right = rect(1, 1, 9, 8);
  // from and down_right overlap, so each destination pixel must take the value its source had
  // before the copy. Thus (2, 2) holds the old (1, 1), not the (0, 0) that a forward pass would
  // push along.
  CopyBits(src.bits(), src.bits(), &from, &down_right, srcCopy, nullptr);
  for (int y = 1; y < 8; ++y)
    for (int x = 1; x < 8; ++x) ASSERT_EQ(src.get(x, y), colour_at(x - 1, y - 1)) << x << "," << y;
  Rect scaled = rect(0, 0, 8, 8), half = rect(0, 0, 4, 4);
  // Destination (7, 7) takes half-size source (3, 3), which after the shift holds colour (2, 2).
  // Likewise (2, 2) takes (1, 1), which holds colour (0, 0).
  CopyBits(src.bits(), src.bits(), &half, &scaled, srcCopy, nullptr);  // scaling up in place
  EXPECT_EQ(src.get(7, 7), colour_at(2, 2));
  EXPECT_EQ(src.get(2, 2), colour_at(0, 0));
}

TEST_F(QdCopyBits, AColourTableIsReadNoFurtherThanItsHandle) {
  image indexed(8, 4, 1), wide(32, 4, 1);
  // 8 header bytes plus two 8-byte entries keep only indices 0 and 1.
  SetHandleSize(reinterpret_cast<Handle>(indexed.table), 8 + 2 * 8);  // two entries, ctSize still says 256
  ASSERT_EQ(MemError(), noErr);
  indexed.set(0, 0, 1);
  indexed.set(1, 0, 200);
  Rect r = rect(0, 0, 4, 1);
  CopyBits(indexed.bits(), wide.bits(), &r, &r, srcCopy, nullptr);
  // Index 1 gives level (255 - 1) * 0x101 = 0xFEFE, read back as 0xFEFEFE.
  EXPECT_EQ(wide.get(0, 0) & 0xFFFFFF, 0xFEFEFEu);
  EXPECT_EQ(wide.get(1, 0) & 0xFFFFFF, 0u);  // past the table: black
}

TEST_F(QdCopyBits, MasksChooseBetweenSourceAndDestination) {
  image mask(1, 8, 8), grey_mask(8, 8, 8);
  mask.set(3, 3, 1);
  Rect r = rect(0, 0, 8, 8);
  // The 1-bit mask has only (3, 3) set, so only that pixel takes the source; (4, 3) keeps dst's 0.
  CopyMask(src.bits(), mask.bits(), dst.bits(), &r, &r, &r);
  EXPECT_EQ(dst.get(3, 3), colour_at(3, 3));
  EXPECT_EQ(dst.get(4, 3), 0u);

  // A grey mask mixes: index 128 of the grey table is about half.
  image white(32, 8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) white.set(x, y, 0xFFFFFF);
  grey_mask.set(1, 1, 255);
  grey_mask.set(2, 1, 128);
  image black(32, 8, 8);
  // In the grey table, index 255 is black and index 0 white. Mask 255 takes the black source
  // fully, untouched index-0 pixels keep the white destination, and 128 (level 127 * 0x101) gives
  // a mix near 0x80.
  CopyDeepMask(black.bits(), grey_mask.bits(), white.bits(), &r, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(white.get(1, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(white.get(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  uint32_t half = white.get(2, 1) & 0xFF;
  EXPECT_GT(half, 0x70u);
  EXPECT_LT(half, 0x90u);
}

TEST_F(QdCopyBits, ScrollRectMovesPixelsAndGivesTheUncoveredPart) {
  GWorldPtr world = nullptr;
  Rect bounds = rect(0, 0, 16, 16);
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  SetGWorld(world, nullptr);
  const BitMap* bits = &world->portBits;
  Rect from = rect(0, 0, 8, 8), to = rect(4, 4, 12, 12);
  // The source lands at x and y 4 to 11 of the 16 by 16 world.
  CopyBits(src.bits(), bits, &from, &to, srcCopy, nullptr);
  RgnHandle update = NewRgn();
  Rect scrolled = rect(4, 4, 12, 12);
  // The content moves 2 right and 3 up within the rectangle.
  ScrollRect(&scrolled, 2, -3, update);

  auto pixel = [&](int x, int y) {
    const PixMap& pm = **GetGWorldPixMap(world);
    return reinterpret_cast<const uint32_t*>(pm.baseAddr + y * (pm.rowBytes & 0x3FFF))[x];
  };
  // The part still inside the rectangle moved right 2 and up 3.
  EXPECT_EQ(pixel(6, 4), colour_at(0, 3));
  // (6, 4) came from (4, 7), which holds source (0, 3). (11, 8) came from (9, 11), which holds
  // source (5, 7).
  EXPECT_EQ(pixel(11, 8), colour_at(5, 7));
  // The uncovered part is erased and is the update region: the left two columns and bottom three rows.
  EXPECT_EQ(pixel(4, 4) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(8, 10) & 0xFFFFFF, 0xFFFFFFu);
  RgnHandle expected = NewRgn(), bottom = NewRgn();
  // The left columns x 4 and 5 over the full height, joined with rows y 9 to 11 across the full
  // width.
  SetRectRgn(expected, 4, 4, 6, 12);
  SetRectRgn(bottom, 4, 9, 12, 12);
  UnionRgn(expected, bottom, expected);
  EXPECT_TRUE(EqualRgn(update, expected));
  // Outside the rectangle nothing changed.
  EXPECT_EQ(pixel(3, 4), 0u);
  EXPECT_EQ(pixel(12, 4), 0u);
  DisposeRgn(update);
  DisposeRgn(expected);
  DisposeRgn(bottom);
  DisposeGWorld(world);
}

TEST_F(QdCopyBits, CopiesIntoThePortGoThroughItsBitsProc) {
  // calls is static so the lambda needs no capture and converts to the function pointer that
  // bitsProc holds.
  static int calls = 0;
  QDProcs procs;
  SetStdCProcs(&procs);
  procs.bitsProc = [](const BitMap* s, const Rect* sr, const Rect* dr, int16_t mode, RgnHandle m) {
    ++calls;
    StdBits(s, sr, dr, mode, m);
  };
  GWorldPtr world = nullptr;
  Rect bounds = rect(0, 0, 8, 8);
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  SetGWorld(world, nullptr);
  world->grafProcs = &procs;
  CopyBits(src.bits(), &world->portBits, &bounds, &bounds, srcCopy, nullptr);
  CopyBits(src.bits(), dst.bits(), &bounds, &bounds, srcCopy, nullptr);  // not into the port
  // Only the copy into the port's portBits went through bitsProc, so calls counts one.
  EXPECT_EQ(calls, 1);
  const PixMap& pm = **GetGWorldPixMap(world);
  // Index 9 of an 8-pixel row is (1, 1), which the hooked StdBits still drew.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(pm.baseAddr)[9], colour_at(1, 1));
  DisposeGWorld(world);
}

}  // namespace
