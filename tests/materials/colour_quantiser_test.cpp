// The colour quantiser: the palette of the boxes, the inverse table and the dithered rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "materials/colour_sets/colour_quantiser.h"
#include "toolbox/memory.h"

namespace {

CTabHandle new_colour_table(int16_t entries) {
  // An 8-byte header plus 8 bytes per entry. ctSize holds the count minus one, and each value is
  // set to its index.
  auto table = reinterpret_cast<CTabHandle>(NewHandleClear(8 + 8 * entries));
  (**table).ctSize = int16_t(entries - 1);
  for (int16_t i = 0; i < entries; ++i) (**table).ctTable[i].value = i;
  return table;
}

RGBColor entry(CTabHandle table, int16_t i) { return (**table).ctTable[i].rgb; }

class ColourQuantiser : public ::testing::Test {
 protected:
  // Runs after every test, freeing the histogram, the dither state and any handle still held.
  void TearDown() override {
    quant_free_histogram();
    dither_end();
    if (table_ != nullptr) DisposeHandle(reinterpret_cast<Handle>(table_));
    if (inverse_ != nullptr) DisposeHandle(inverse_);
  }
  // The palette of the pixels: k bits, colours from the first index.
  void make_palette(const std::vector<uint32_t>& pixels, int16_t first, int16_t colours, int16_t k) {
    // A fresh 256-entry table each time. The histogram must exist before pixels are counted, and
    // the counting must come before the palette is made.
    table_ = new_colour_table(256);
    ASSERT_TRUE(quant_new_histogram(k));
    quant_count_pixels(pixels.data(), int32_t(pixels.size()), k);
    ASSERT_TRUE(quant_make_palette(table_, first, colours, k));
  }
  CTabHandle table_ = nullptr;
  Handle inverse_ = nullptr;
};

TEST_F(ColourQuantiser, OneOccupiedCellGivesItsCentre) {
  make_palette(std::vector<uint32_t>(50, 0x00406080), 0, 1, 5);
  // The cell of (0x40, 0x60, 0x80) at 5 bits: 8, 12, 16; its centre is index x 8 + 4.
  const RGBColor c = entry(table_, 0);
  // 0x40 is 64, and 64 >> 3 gives cell 8. Its centre is 8 * 8 + 4 = 68, widened to 16 bits by <<
  // 8.
  EXPECT_EQ(c.red, 68 << 8);
  EXPECT_EQ(c.green, 100 << 8);
  EXPECT_EQ(c.blue, 132 << 8);
}

TEST_F(ColourQuantiser, LeavesAtTheBlackOrWhiteCornerArePure) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 40; ++i) pixels.push_back(0x00101010);  // near black
  for (int i = 0; i < 40; ++i) pixels.push_back(0x00F0F0F0);  // near white
  pixels.push_back(0x00000000);
  pixels.push_back(0x00FFFFFF);
  // Two colours at 4 bits, from two equal clusters. The pure black and white pixels pull the
  // leaves to the corners, and sorting hides which entry got which.
  make_palette(pixels, 0, 2, 4);
  std::vector<uint16_t> reds = {entry(table_, 0).red, entry(table_, 1).red};
  std::sort(reds.begin(), reds.end());
  EXPECT_EQ(reds, (std::vector<uint16_t>{0, 0xFF00}));
}

TEST_F(ColourQuantiser, IndicesRunUpTo127ThenDownFromTheLast) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 4000; ++i) pixels.push_back(uint32_t(std::rand()) & 0x00FFFFFF);
  table_ = new_colour_table(256);
  // Every entry is marked with 1 beforehand, so an entry counts as written only if its red is no
  // longer 1.
  for (int16_t i = 0; i < 256; ++i) (**table_).ctTable[i].rgb = {1, 1, 1};  // untouched marks
  ASSERT_TRUE(quant_new_histogram(5));
  quant_count_pixels(pixels.data(), int32_t(pixels.size()), 5);
  ASSERT_TRUE(quant_make_palette(table_, 100, 60, 5));
  for (int16_t i = 0; i < 256; ++i) {
    const bool written = entry(table_, i).red != 1;
    // Starting at 100 with 60 colours must write exactly entries 100 to 159 and nothing outside
    // them.
    EXPECT_EQ(written, i >= 100 && i <= 159) << i;
  }
}

TEST_F(ColourQuantiser, EntriesSharingACellAreLinked) {
  table_ = new_colour_table(3);
  (**table_).ctTable[0].rgb = {0x1000, 0x2000, 0x3000};
  (**table_).ctTable[1].rgb = {0x1100, 0x2100, 0x3100};  // the same 4-bit cell
  (**table_).ctTable[2].rgb = {0xF000, 0xF000, 0xF000};
  inverse_ = NewHandle(0);
  ASSERT_TRUE(make_inverse_table(table_, inverse_, 4));
  // 4096 is 16 * 16 * 16, one cell per 4-bit colour, and it comes before 268 bytes more.
  EXPECT_EQ(GetHandleSize(inverse_), 4096 + 268);
  EXPECT_EQ(inverse_shared_count(inverse_), 1);
  EXPECT_EQ(inverse_link(inverse_, 0), 1);
  EXPECT_EQ(inverse_link(inverse_, 1), 0);
  EXPECT_EQ(inverse_link(inverse_, 2), 2);
}

// Every cell takes an entry whose seed is at the least distance in axis steps.
TEST_F(ColourQuantiser, EveryInverseCellIsNearestInSteps) {
  for (int16_t k : {3, 6}) {
    SCOPED_TRACE(k);
    const int16_t entries = 200;  // more than the old work queue could take at k = 6
    table_ = new_colour_table(entries);
    for (int16_t i = 0; i < entries; ++i)
      (**table_).ctTable[i].rgb = {uint16_t(std::rand()), uint16_t(std::rand()), uint16_t(std::rand())};
    inverse_ = NewHandle(0);
    ASSERT_TRUE(make_inverse_table(table_, inverse_, k));
    // n cells lie along each axis, and a 16-bit component becomes a cell index by shifting right
    // by 16 - k.
    const int n = 1 << k, shift = 16 - k;
    const auto* cells = reinterpret_cast<const uint8_t*>(*inverse_) + inverse_cells_at;
    // The distance in cells summed over the three axes.
    const auto steps = [&](int i, int r, int g, int b) {
      const RGBColor& c = (**table_).ctTable[i].rgb;
      return std::abs((c.red >> shift) - r) + std::abs((c.green >> shift) - g) + std::abs((c.blue >> shift) - b);
    };
    for (int r = 0; r < n; ++r)
      for (int g = 0; g < n; ++g)
        for (int b = 0; b < n; ++b) {
          int least = 1 << 20;
          for (int i = 0; i < entries; ++i) least = std::min(least, steps(i, r, g, b));
          // Cells are laid out with r in the high bits, then g, then b. Only distances are
          // compared, so either of two equally near entries passes.
          ASSERT_EQ(steps(cells[(r << 2 * k) | (g << k) | b], r, g, b), least) << r << " " << g << " " << b;
        }
    // Freed and cleared inside the loop, so the next k starts fresh and TearDown finds nothing to
    // free twice.
    DisposeHandle(reinterpret_cast<Handle>(table_));
    DisposeHandle(inverse_);
    table_ = nullptr;
    inverse_ = nullptr;
  }
}

TEST_F(ColourQuantiser, AColourOfTheTableDithersToItsOwnIndex) {
  table_ = new_colour_table(4);
  (**table_).ctTable[0].rgb = {0, 0, 0};
  (**table_).ctTable[1].rgb = {0x8000, 0x4000, 0xC000};
  (**table_).ctTable[2].rgb = {0xFF00, 0xFF00, 0xFF00};
  (**table_).ctTable[3].rgb = {0x2000, 0xA000, 0x6000};
  inverse_ = NewHandle(0);
  ASSERT_TRUE(make_inverse_table(table_, inverse_, 5));
  ASSERT_TRUE(dither_begin(64, table_, inverse_));
  // 0x008040C0 is exactly entry 1, so dithering has no error to spread. Three rows check that
  // nothing builds up from row to row.
  const std::vector<uint32_t> row(64, 0x008040C0);
  // Prefilled with 9 so that every output index must actually be written.
  std::vector<uint8_t> indices(64, 9);
  for (int y = 0; y < 3; ++y) {
    dither_row(row.data(), indices.data(), 64);
    EXPECT_EQ(indices, std::vector<uint8_t>(64, 1));
  }
}

TEST_F(ColourQuantiser, DitheringNeedsAnInverseTableOfFourBitsOrMore) {
  table_ = new_colour_table(2);
  inverse_ = NewHandle(0);
  ASSERT_TRUE(make_inverse_table(table_, inverse_, 3));
  // An inverse table of 3 bits is refused, and so is a missing one. Building one of 7 bits fails
  // too.
  EXPECT_FALSE(dither_begin(10, table_, inverse_));
  EXPECT_FALSE(dither_begin(10, table_, nullptr));
  EXPECT_FALSE(make_inverse_table(table_, inverse_, 7));
}

}  // namespace
