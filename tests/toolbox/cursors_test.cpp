#include "toolbox/cursors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CursorsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitCursor(); }
  void TearDown() override { InitCursor(); }
};

void put16(std::vector<Byte>& d, size_t at, uint16_t v) {
  d[at] = Byte(v >> 8);
  d[at + 1] = Byte(v);
}
void put32(std::vector<Byte>& d, size_t at, uint32_t v) {
  put16(d, at, uint16_t(v >> 16));
  put16(d, at + 2, uint16_t(v));
}

// A CURS: a filled square at the top left (rows 0-3, columns 0-3), black in its top two rows
// and white below; one pixel outside the mask at (5, 5) that inverts; hot spot (2, 3).
std::vector<Byte> curs_fixture() {
  std::vector<Byte> d(68, 0);
  for (int row = 0; row < 4; ++row) put16(d, 32 + size_t(row) * 2, 0xF000);
  put16(d, 0, 0xF000);
  put16(d, 2, 0xF000);
  put16(d, 10, 0x0400);
  put16(d, 64, 2);
  put16(d, 66, 3);
  return d;
}

// A crsr with a 2-bit pixel map whose pixel (row, col) has value col % 4, a device colour
// table of red, green, blue, white, and the mask covering only row 0.
std::vector<Byte> crsr_fixture() {
  const size_t map = 96, pixels = map + 50, table = pixels + 4 * 16;
  std::vector<Byte> d(table + 8 + 4 * 8, 0);
  put16(d, 0, 0x8001);
  put32(d, 2, map);
  put32(d, 6, pixels);
  put16(d, 52, 0xFFFF);  // mask row 0
  put16(d, 84, 7);
  put16(d, 86, 8);
  put32(d, 92, 1234);
  put16(d, map + 4, 0x8000 | 4);  // row bytes
  put16(d, map + 10, 16);         // bounds bottom
  put16(d, map + 12, 16);         // bounds right
  put16(d, map + 32, 2);          // pixel size
  put32(d, map + 42, table);
  for (size_t i = 0; i < 4 * 16; ++i) d[pixels + i] = 0x1B;  // values 0,1,2,3
  put16(d, table + 4, 0x8000);  // device table
  put16(d, table + 6, 3);       // four entries
  const uint16_t rgb[4][3] = {{0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}};
  for (size_t i = 0; i < 4; ++i)
    for (size_t k = 0; k < 3; ++k) put16(d, table + 8 + i * 8 + 2 + k * 2, rgb[i][k]);
  return d;
}

TEST_F(CursorsTest, ArrowShowsUntilHiddenAndHideLevelsNest) {
  cursor_image image{};
  ASSERT_TRUE(current_cursor_image(&image));
  EXPECT_EQ(image.hot_spot, (Point{1, 1}));
  EXPECT_EQ(image.argb[1 * 16 + 1], 0xFF000000u);  // the tip is black
  EXPECT_EQ(image.argb[0], 0xFFFFFFFFu);          // with a white outline
  EXPECT_EQ(image.argb[15 * 16 + 15], 0u);        // and nothing far from it

  HideCursor();
  HideCursor();
  EXPECT_FALSE(current_cursor_image(&image));
  ShowCursor();
  EXPECT_FALSE(current_cursor_image(&image));
  ShowCursor();
  EXPECT_TRUE(current_cursor_image(&image));
  ShowCursor();  // above level 0 has no effect: one HideCursor hides again
  HideCursor();
  EXPECT_FALSE(current_cursor_image(&image));
}

TEST_F(CursorsTest, ObscuredUntilTheMouseMoves) {
  cursor_image image{};
  ObscureCursor();
  EXPECT_FALSE(current_cursor_image(&image));
  cursor_mouse_moved();
  EXPECT_TRUE(current_cursor_image(&image));
}

TEST_F(CursorsTest, CursResourceSetsBlackWhiteTransparentAndInverted) {
  const std::vector<Byte> data = curs_fixture();
  Cursor c{};
  ASSERT_TRUE(cursor_from_curs_data(data.data(), data.size(), &c));
  SetCursor(&c);
  cursor_image image{};
  ASSERT_TRUE(current_cursor_image(&image));
  EXPECT_EQ(image.hot_spot, (Point{2, 3}));
  EXPECT_EQ(image.argb[0 * 16 + 3], 0xFF000000u);
  EXPECT_EQ(image.argb[3 * 16 + 3], 0xFFFFFFFFu);
  EXPECT_EQ(image.argb[3 * 16 + 4], 0u);
  EXPECT_EQ(image.argb[5 * 16 + 5], 0xFF000000u);
  EXPECT_FALSE(cursor_from_curs_data(data.data(), 67, &c));
}

TEST_F(CursorsTest, CrsrResourceShowsItsColours) {
  std::vector<Byte> data = crsr_fixture();
  CCrsr c{};
  ASSERT_TRUE(ccursor_from_crsr_data(data.data(), data.size(), &c));
  EXPECT_EQ(c.crsrID, 1234);
  CCrsrPtr p = &c;
  SetCCursor(&p);
  cursor_image image{};
  ASSERT_TRUE(current_cursor_image(&image));
  EXPECT_EQ(image.hot_spot, (Point{7, 8}));
  EXPECT_EQ(image.argb[0], 0xFFFF0000u);
  EXPECT_EQ(image.argb[1], 0xFF00FF00u);
  EXPECT_EQ(image.argb[2], 0xFF0000FFu);
  EXPECT_EQ(image.argb[3], 0xFFFFFFFFu);
  EXPECT_EQ(image.argb[16], 0u);  // row 1 is outside the mask
  SetCursor(&arrow_cursor);
  ASSERT_TRUE(current_cursor_image(&image));
  EXPECT_EQ(image.hot_spot, (Point{1, 1}));
}

// Damaged crsr data: each is refused, and nothing is read outside the data (the sanitizer
// build checks).
TEST_F(CursorsTest, DamagedCrsrIsRefused) {
  const std::vector<Byte> good = crsr_fixture();
  const size_t map = 96;
  struct Damage {
    size_t at;
    uint32_t value;
    bool wide;
  };
  const Damage damages[] = {
      {2, 0xFFFFFFF0u, true},    // pixel map offset past the end
      {6, uint32_t(good.size() - 10), true},  // pixel data runs past the end
      {map + 42, 0x7FFFFFFFu, true},  // colour table offset past the end
      {map + 32, 3, false},      // unsupported depth
      {map + 12, 32, false},     // not 16 x 16
      {map + 4, 0x8000 | 2, false},  // rows too short for 16 pixels of 2 bits
  };
  for (const Damage& dmg : damages) {
    std::vector<Byte> data = good;
    if (dmg.wide)
      put32(data, dmg.at, dmg.value);
    else
      put16(data, dmg.at, uint16_t(dmg.value));
    CCrsr c{};
    EXPECT_FALSE(ccursor_from_crsr_data(data.data(), data.size(), &c)) << "at " << dmg.at;
  }
  for (size_t cut : {size_t(0), size_t(95), good.size() - 1}) {
    std::vector<Byte> data(good.begin(), good.begin() + long(cut));
    CCrsr c{};
    EXPECT_FALSE(ccursor_from_crsr_data(data.data(), data.size(), &c)) << "cut " << cut;
  }
}

}  // namespace
