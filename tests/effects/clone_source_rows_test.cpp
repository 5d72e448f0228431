// Rows of the clone source at the clone offset, with and without its wrap setting, and the
// source bytes the effects take from them.
#include "effects/clone_source_rows.h"

#include <vector>

#include "brush/clone_source.h"
#include "effects/effect_sources.h"
#include "tests/imagestore/layers_fixture.h"

namespace {

constexpr uint32_t paper = 0x00F0E0D0;
// Every fetch prefills its buffer with this sentinel, so any entry a row procedure leaves
// unwritten still compares equal to it.
constexpr uint32_t untouched = 0xDEADBEEF;

class CloneSourceRowsTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    // The source is 20 rows high and 30 columns wide. The clone offset is given as {rows, columns}
    // and is added to each requested position.
    source = make_document(20, 30);
    source->paper_colour = paper;
    clone_source_image = source;
    clone_offset = {0, 0};
  }
  void TearDown() override {
    clone_source_image = nullptr;
    clone_offset = {0, 0};
    LayersTest::TearDown();
  }
  std::vector<uint32_t> fetch(void (*proc)(int16_t, int16_t, int16_t, uint32_t*), int16_t row, int16_t column,
                              int16_t count) {
    std::vector<uint32_t> out(size_t(count), untouched);
    proc(row, column, count, out.data());
    return out;
  }
  void wrap(int16_t kind, int16_t offset) {
    source->wrap_on = 1;
    source->wrap_kind = kind;
    source->wrap_offset = offset;
  }
  uint32_t at(int32_t x, int32_t y) { return pixel(source, int16_t(x), int16_t(y)); }

  image_record* source = nullptr;
};

TEST_F(CloneSourceRowsTest, WithoutWrapOutsideReadsZeroOrThePaperColour) {
  // The plain source row gives 0 outside the source, while the tiled and clone rows give the
  // source's paper colour.
  clone_offset = {25, 0};  // wholly below the source
  EXPECT_EQ(fetch(fetch_source_row, 0, 0, 4), std::vector<uint32_t>(4, 0));
  EXPECT_EQ(fetch(fetch_tiled_row, 0, 0, 4), std::vector<uint32_t>(4, paper));
  EXPECT_EQ(fetch(fetch_clone_row, 0, 0, 4), std::vector<uint32_t>(4, paper));

  // From three left of the source to two right of it, through the offset.
  clone_offset = {2, -5};
  // With the offset {2, -5}, row 1 reads source row 3 and column 2 reads source column -3. Entries
  // 3 to 32 therefore cover source columns 0 to 29, and everything before or after them is
  // outside.
  for (auto proc : {fetch_source_row, fetch_tiled_row}) {
    const std::vector<uint32_t> row = fetch(proc, 1, 2, 35);
    const uint32_t outside = proc == fetch_source_row ? 0 : paper;
    EXPECT_EQ(row[0], outside);
    EXPECT_EQ(row[2], outside);
    EXPECT_EQ(row[3], at(0, 3));
    EXPECT_EQ(row[32], at(29, 3));
    EXPECT_EQ(row[33], outside);
    EXPECT_EQ(row[34], outside);
  }
}

TEST_F(CloneSourceRowsTest, KindOneRepeatsBothWays) {
  wrap(1, 0);
  // The request starts at column 29 and runs 90 columns, so it crosses the source's width three
  // times. Position (-1, -31) wraps to row 19 and column 29.
  const std::vector<uint32_t> row = fetch(fetch_source_row, 3, 29, 90);  // one pixel, two widths, 29
  for (int i = 0; i < 90; ++i) ASSERT_EQ(row[size_t(i)], at((29 + i) % 30, 3)) << i;
  EXPECT_EQ(fetch(fetch_source_row, -1, -31, 1)[0], at(29, 19));
}

TEST_F(CloneSourceRowsTest, KindTwoShiftsEachRepetitionDownwardsSideways) {
  // With kind 2, each repetition one height further down is shifted 10 columns. Column 3 one
  // height below reads column (3 - 10 + 30) % 30 = 23. One height above, it reads column 13.
  wrap(2, 10);
  EXPECT_EQ(fetch(fetch_source_row, 4 + 20, 3, 1)[0], at((3 - 10 + 30) % 30, 4));  // one height below
  EXPECT_EQ(fetch(fetch_source_row, 4 - 20, 3, 1)[0], at(13, 4));                  // one height above
  const std::vector<uint32_t> row = fetch(fetch_source_row, 24, 25, 70);
  for (int i = 0; i < 70; ++i) ASSERT_EQ(row[size_t(i)], at((25 + i - 10 + 60) % 30, 4)) << i;
}

TEST_F(CloneSourceRowsTest, KindThreeShiftsEachRepetitionRightwardsDownwards) {
  wrap(3, 10);
  // With kind 3, each repetition one width further right moves up by 10 rows. Column 35 has k = 1
  // and reads row (2 - 10) mod 20 = 12.
  const std::vector<uint32_t> row = fetch(fetch_source_row, 2, 20, 75);
  for (int i = 0; i < 75; ++i) {
    const int x = 20 + i, k = x / 30;
    ASSERT_EQ(row[size_t(i)], at(x % 30, ((2 - 10 * k) % 20 + 20) % 20)) << i;
  }
}

TEST_F(CloneSourceRowsTest, NothingIsWrittenWithoutASourceOrWithAnUnknownWrapKind) {
  const std::vector<uint32_t> untouched_row(5, untouched);
  // Kind 4 matches no wrap kind, so the tiled row is left as the sentinel. With no clone source at
  // all, the plain row is left as the sentinel too.
  wrap(4, 0);
  EXPECT_EQ(fetch(fetch_tiled_row, 0, 0, 5), untouched_row);
  clone_source_image = nullptr;
  EXPECT_EQ(fetch(fetch_source_row, 0, 0, 5), untouched_row);
}

TEST_F(CloneSourceRowsTest, SourceBytesComeFromTheRowAsRead) {
  const uint32_t row[] = {0x80FFFFFF, 0x00010203, 0xFF0000FF};
  uint8_t bytes[3];
  uint32_t scratch[3];
  // The mask source takes each pixel's top byte, and the luminance source weights red, green and
  // blue. The uniform source has no row bytes and returns false.
  ASSERT_TRUE(fill_source_row(effect_source::mask, 0, 0, 3, row, scratch, bytes));
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{0x80, 0, 0xFF}));
  ASSERT_TRUE(fill_source_row(effect_source::image_luminance, 0, 0, 3, row, scratch, bytes));
  // 255; (30 + 118 + 33) / 100 = 1, truncated; 11 * 255 / 100 = 28.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{255, 1, 28}));
  EXPECT_FALSE(fill_source_row(effect_source::uniform, 0, 0, 3, row, scratch, bytes));

  clone_offset = {1, 2};
  // The offset {1, 2} moves row 5 to source row 6 and columns 6 to 8 onto source columns 8 to 10.
  ASSERT_TRUE(fill_source_row(effect_source::clone_luminance, 5, 6, 3, row, scratch, bytes));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bytes[i], pixel_luminance(at(8 + i, 6)));
}

TEST_F(CloneSourceRowsTest, ListItemsNameSourcesAndCloneLuminanceNeedsASource) {
  // List items count from 1, and an item past the end of the four-item list falls back to paper
  // grain. Once the clone source is gone, usable_source swaps clone luminance for the source that
  // shows as item 2 in the five-item list and item 1 in the four-item list.
  EXPECT_EQ(source_of_five_item_list(1), effect_source::uniform);
  EXPECT_EQ(source_of_five_item_list(5), effect_source::clone_luminance);
  EXPECT_EQ(source_of_four_item_list(1), effect_source::paper_grain);
  EXPECT_EQ(source_of_four_item_list(4), effect_source::clone_luminance);
  EXPECT_EQ(source_of_four_item_list(9), effect_source::paper_grain);
  EXPECT_EQ(five_item_list_item(effect_source::image_luminance), 4);
  EXPECT_EQ(four_item_list_item(effect_source::image_luminance), 3);
  EXPECT_EQ(usable_source(effect_source::clone_luminance), effect_source::clone_luminance);
  clone_source_image = nullptr;
  EXPECT_EQ(five_item_list_item(usable_source(source_of_five_item_list(5))), 2);
  EXPECT_EQ(four_item_list_item(usable_source(source_of_four_item_list(4))), 1);
}

}  // namespace
