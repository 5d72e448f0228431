#include "toolbox/cursors.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/toolbox/cursor_fixtures.h"

namespace {

using namespace cursor_fixtures;

class CursorsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitCursor(); }
  void TearDown() override { InitCursor(); }
};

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
